/*
 * Places the saw on a sine each frame and measures the speed this gives it, since no physics
 * velocity exists for a body moved by its transform. Break uses that last measured speed to throw
 * the pieces of a broken copy, then reports the break and destroys the saw. The pieces are
 * detached first, so they outlive it.
 */
#include "course/obstacles/SawScript.h"

#include "course/obstacles/ObstacleReactions.h"
#include "course/pickups/MagnetCollectable.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "run/breaking/Breaker.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace course
{

ENGINE_REGISTER_TYPE(SawScript, "course.SawScript")
{
    type.Implements<run::IBreakable>()
        .Field("SawExplosionRef", &SawScript::SawExplosionRef)
        .Field("BrokenSawRef", &SawScript::BrokenSawRef)
        .Field("Amplitude", &SawScript::Amplitude)
        .Field("Frequence", &SawScript::Frequence);
}

namespace
{

constexpr int kResistance = 2;
constexpr float kMaxPhase = 360;
constexpr float kTurnAround = 180;
constexpr float kMagnetDelay = 1;
constexpr double kPieceLifetime = 5;

} // namespace

void SawScript::Awake()
{
    PathObjectScript::Awake();
    m_Resistance = kResistance;
}

void SawScript::Start()
{
    Dephasage = engine::Random::Range(0.0f, kMaxPhase);
    // Gives the first Update a real position to measure from instead of the zero vector.
    PreviousPos = GetTransform().GetPosition();
    // About half the saws face the other way. The path is unaffected, because Update writes the
    // world x directly.
    if (engine::Random::Value() < 0.5f)
        GetTransform().Rotate(engine::Vector3(0, kTurnAround, 0));
}

void SawScript::Update()
{
    // A frame that takes no time moves nothing and measures no speed (no division by zero).
    const double deltaTime = engine::Time::DeltaTime();
    if (deltaTime <= 0)
        return;
    engine::Transform& transform = GetTransform();
    engine::Vector3 position = transform.GetPosition();
    // Computed from the total game time rather than added up, so uneven frames cause no drift.
    // With Amplitude 3, Frequence 0.5 and no Dephasage, at 0.5 s the phase is π/2 and x is 3; at 1
    // s it is π and x is back to 0.
    const double phase = 2 * std::numbers::pi * Frequence * engine::Time::GameTime() + Dephasage;
    position.x = Amplitude * static_cast<float>(std::sin(phase));
    transform.SetPosition(position);
    // A move of 0.1 units in a frame of 0.02 s gives 5 units/s. The value is kept until the next
    // measured frame, and Break reads it as it stands.
    Speed = (position - PreviousPos) / static_cast<float>(deltaTime);
    PreviousPos = position;
}

void SawScript::Break(run::Breaker& breaker)
{
    if (IsBroke)
        return;
    // Set before the event is raised, so a listener that leads back to Break finds the saw already
    // broken.
    IsBroke = true;
    engine::Transform& transform = GetTransform();
    // The first child serves as the pose to copy. Without a child or a broken template there are
    // no pieces, but the effect, the event and the destruction still take place.
    if (const engine::Transform* model = transform.ChildCount() > 0 ? transform.GetChild(0) : nullptr)
        if (engine::GameObject* brokenSaw = BrokenSawRef.Instantiate(&transform))
        {
            engine::Transform& broken = brokenSaw->GetTransform();
            broken.SetPosition(model->GetPosition());
            broken.SetEulerAngles(model->GetEulerAngles());
            // Local scales can be copied directly because both models are children of the saw.
            broken.SetLocalScale(model->GetLocalScale());
            ReleasePieces(*brokenSaw);
        }
    ObstacleReactions::BreakHaptic();
    ObstacleReactions::BreakEffect(transform, SawExplosionRef);
    run::Breaker::OnBreak.Raise(breaker, *this);
    engine::Runtime::Destroy(&GetGameObject());
    ObstacleReactions::BreakSound(transform.GetPosition());
}

void SawScript::ReleasePieces(engine::GameObject& brokenSaw) const
{
    const std::vector<engine::Rigidbody*> pieces = brokenSaw.GetComponentsInChildren<engine::Rigidbody>();
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        engine::GameObject& piece = pieces[i]->GetGameObject();
        // Leaves the piece without a parent, at its world pose; still under the saw, it would be
        // destroyed with it.
        piece.GetTransform().SetParent(nullptr, true);
        if (const engine::Collider* collider = piece.GetComponent<engine::Collider>())
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                if (const engine::Collider* other = pieces[j]->GetComponent<engine::Collider>())
                    engine::Physics::IgnoreCollision(*collider, *other);
        pieces[i]->AddForce(Speed, engine::ForceMode::VelocityChange);
        if (MagnetCollectable* magnet = piece.GetComponentInChildren<MagnetCollectable>())
            magnet->StartMagnet(kMagnetDelay, nullptr);
        // Once detached, a piece no longer goes with its element, so it needs its own end.
        engine::Runtime::Destroy(&piece, kPieceLifetime);
    }
}

} // namespace course
