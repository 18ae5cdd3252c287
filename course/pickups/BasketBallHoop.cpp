/*
 * Turns a roll's entry into the trigger into a celebration and one coin payment. Awake gathers the
 * child animators and particle systems, which StartAllAnimations and StopAllAnimations then drive
 * together. AnimationRuning is the shared gate: while it is set, another start is ignored and
 * FixedUpdate applies no pull. Stopping clears it, so the hoop can celebrate and attract again,
 * but m_Paid stays set and keeps the coins from being paid twice.
 */
#include "course/pickups/BasketBallHoop.h"

#include "course/pickups/WOFManagerLinks.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SystemInfo.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/ambience/SoundManager.h"
#include "run/flow/GameScript.h"
#include "run/roll/SpiralScrit.h"

#include <string>

namespace course
{

ENGINE_REGISTER_TYPE(BasketBallHoop, "course.BasketBallHoop")
{
    type.Implements<engine::CollisionListener>()
        .Field("SignText", &BasketBallHoop::SignText)
        .Field("CoinsInside", &BasketBallHoop::CoinsInside)
        .Field("spiralLayers", &BasketBallHoop::spiralLayers);
}

namespace
{

constexpr float kHapticWait = 0.25f;

} // namespace

void BasketBallHoop::Awake()
{
    // The sign is written once, at creation: a later change of CoinsInside does not show on it,
    // though Pay would use the new value.
    if (engine::TextMesh* sign = SignText.Get())
        sign->SetText(std::to_string(CoinsInside));
    for (engine::Animator* animator : GetGameObject().GetComponentsInChildren<engine::Animator>(true))
        Animators.emplace_back(animator);
    for (engine::ParticleSystem* particles :
         GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        Particles.emplace_back(particles);
}

void BasketBallHoop::OnTriggerEnter(engine::Collider& other)
{
    // The roll's script is looked up through the collider's parents, so a hit by a child collider
    // of the roll counts too.
    if (other.GetComponentInParent<run::SpiralScrit>())
        StartAllAnimations();
}

void BasketBallHoop::StartAllAnimations()
{
    if (AnimationRuning)
        return;
    AnimationRuning = true;
    for (const engine::Handle<engine::Animator>& animator : Animators)
        if (animator)
            animator->SetTrigger("StartMainAnimation");
    for (const engine::Handle<engine::ParticleSystem>& particles : Particles)
        if (particles)
            particles->Play();
    if (!m_Paid)
        Pay();
}

void BasketBallHoop::Pay()
{
    m_Paid = true;
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->Vibrate(foundation::HapticTypes::MediumImpact, kHapticWait);
    if (run::SoundManager* sounds = run::SoundManager::Instance())
        sounds->PlaySound(run::Sounds::LOOTBOX, GetTransform().GetPosition(), 1, 1);
    if (run::GameScript* game = run::GameScript::Instance())
        game->SetCredits(game->Credits() + CoinsInside);
}

void BasketBallHoop::StopAllAnimations()
{
    if (!AnimationRuning)
        return;
    AnimationRuning = false;
    for (const engine::Handle<engine::Animator>& animator : Animators)
        if (animator)
            animator->SetTrigger("ResetAnimation");
    for (const engine::Handle<engine::ParticleSystem>& particles : Particles)
        if (particles)
            particles->Stop();
}

void BasketBallHoop::Update()
{
    // The keys work in debug builds only. Space takes the same path as a roll, so it also pays if
    // nothing has been paid yet.
    if (!engine::SystemInfo::IsDebugBuild())
        return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Space))
        StartAllAnimations();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
        StopAllAnimations();
}

void BasketBallHoop::FixedUpdate()
{
    if (!AnimationRuning && WOFManagerLinks::IsMagnetActive())
        PullRolls();
}

void BasketBallHoop::PullRolls()
{
    const engine::Vector3 hoop = GetTransform().GetPosition();
    for (engine::Collider* collider : engine::Physics::OverlapSphere(hoop, kMagnetRadius, spiralLayers))
    {
        engine::Rigidbody* body = collider->GetAttachedRigidbody();
        if (!body)
            continue;
        // The direction is normalised, so the force is 50 whether the collider is 1 or 5 units
        // away. It is applied per collider: a body with two colliders in the sphere gets two
        // pushes in the same step.
        const engine::Vector3 toHoop = (hoop - collider->GetTransform().GetPosition()).Normalized();
        body->AddForce(toHoop * kMagnetForce);
    }
}

} // namespace course
