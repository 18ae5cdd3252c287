/*
 * Collects the broken model's bodies at creation, then spends them in a single break that pays,
 * plays confetti, swaps the models and throws the pieces. Disabling the trigger is both the first
 * step and the guard: when it reports failure, Break ends before paying anything. Sound and
 * vibration come last and are skipped if their manager is absent.
 */
#include "course/obstacles/Pinata.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/ambience/SoundManager.h"

namespace course
{

ENGINE_REGISTER_TYPE(Pinata, "course.Pinata")
{
    type.Field("m_ConteffiExplosion", &Pinata::m_ConteffiExplosion)
        .Field("m_PinataToDestroy", &Pinata::m_PinataToDestroy)
        .Field("m_Trigger", &Pinata::m_Trigger)
        .Field("m_BrokenPinata", &Pinata::m_BrokenPinata)
        .Implements<run::IBreakable>();
}

namespace
{

constexpr int kResistance = 1;
constexpr float kConfettiDrop = 5;
constexpr double kConfettiLifetime = 2;
constexpr float kSoundPitch = 0.8f;

} // namespace

void Pinata::Awake()
{
    PathObjectScript::Awake();
    m_RigidbodiesBroken = BrokenModel::BodiesOf(m_BrokenPinata.Get());
    SetResistance(kResistance);
}

void Pinata::Break(run::Breaker&)
{
    if (!BrokenModel::DisableTrigger(m_Trigger))
        return;
    const engine::Vector3 position = GetTransform().GetPosition();
    BrokenModel::PayCoins(GetTransform());
    // The confetti starts 5 units below the pinata: with the pinata at y = 6 it appears at y = 1.
    PlayConfetti(position - engine::Vector3::Up() * kConfettiDrop);
    BrokenModel::ShowBroken(m_PinataToDestroy, m_BrokenPinata);
    // The bodies thrown are those gathered in Awake, so a model assigned to m_BrokenPinata later
    // would be shown but not thrown.
    BrokenModel::ThrowPieces(m_RigidbodiesBroken);
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->HeavyImpact();
    if (run::SoundManager* sounds = run::SoundManager::Instance())
        sounds->PlaySound(run::Sounds::LOOTBOX, position, 1, kSoundPitch);
}

void Pinata::PlayConfetti(const engine::Vector3& position) const
{
    // If the template gives no object, only the confetti is lost and the rest of the break goes
    // on.
    engine::GameObject* confetti = m_ConteffiExplosion.Instantiate();
    if (!confetti)
        return;
    confetti->GetTransform().SetPositionAndRotation(position, engine::Quaternion::Identity());
    engine::Runtime::Destroy(confetti, kConfettiLifetime);
}

} // namespace course
