/*
 * Turns the glove on and off as one unit: level, scale animation, trigger collider and speed wave
 * change together in Activate and Deactivate. Awake records the resting scale and then runs
 * Deactivate, so a new glove starts in the off state by the same path as later ones. While the
 * trigger is enabled, breakable objects that enter it are handed to the Breaker base. Both
 * switches share one scale sequence and one speed wave handle, which keeps repeated calls from
 * stacking up animations or waves.
 */
#include "run/gameplay/BoxingGlove.h"

#include "course/level/LvlPremade.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "run/breaking/IBreakable.h"
#include "run/fx/SpeedWaveScript.h"

namespace run
{

namespace
{
// The grow-and-settle of Activate and the swell-and-vanish of Deactivate, seconds at factor 1.
constexpr float kActivatePopSeconds = 0.25f;
constexpr float kActivateSettleSeconds = 0.15f;
constexpr float kDeactivatePopSeconds = 0.15f;
constexpr float kDeactivateShrinkSeconds = 0.25f;
} // namespace

ENGINE_REGISTER_TYPE(BoxingGlove, "run.BoxingGlove")
{
    type.Implements<engine::CollisionListener>()
        .Field("BoxingGloveCollider", &BoxingGlove::BoxingGloveCollider)
        .Field("SpeedWaveRef", &BoxingGlove::SpeedWaveRef)
        .Field("BoxingGlovePremadeLevel", &BoxingGlove::BoxingGlovePremadeLevel);
}

void BoxingGlove::Awake()
{
    s_Instance = this;
    SetStrength(kStrength);
    // Must be read before Deactivate, whose sequence multiplies InitScale and then takes the
    // transform to zero; read later, the resting scale would be lost.
    InitScale = GetTransform().GetLocalScale();
    Deactivate(0);
}

void BoxingGlove::OnDestroy(engine::DestroyReason)
{
    m_ScaleSequence.Kill();
}

void BoxingGlove::Activate(float animTimeFactor)
{
    // Built anew for each activation. Deactivate merely drops the glove's own reference, so
    // another holder of the shared pointer keeps its level alive.
    BoxingGloveLevel = std::make_shared<course::LvlPremade>(BoxingGlovePremadeLevel.Get());
    BoxingGloveLevel->DefineLevelContent();
    PlayScaleSequence(kActivatePopSeconds * animTimeFactor, InitScale,
                      kActivateSettleSeconds * animTimeFactor);
    SetColliderEnabled(true);
    // A second Activate without a Deactivate between them replaces the level and replays the pop,
    // but keeps the running wave.
    if (!CurrentSpeedWave)
        LoadSpeedWave();
}

void BoxingGlove::Deactivate(float animTimeFactor)
{
    BoxingGloveLevel = nullptr;
    PlayScaleSequence(kDeactivatePopSeconds * animTimeFactor, engine::Vector3::Zero(),
                      kDeactivateShrinkSeconds * animTimeFactor);
    SetColliderEnabled(false);
    if (CurrentSpeedWave)
        UnloadSpeedWave();
}

void BoxingGlove::PlayScaleSequence(float popSeconds, const engine::Vector3& endScale, float endSeconds)
{
    // A sequence still running would keep scaling against the new one.
    m_ScaleSequence.Kill();
    engine::Transform& transform = GetTransform();
    // With InitScale 2 and factor 1, Activate goes from the current scale to 3, then back to 2, in
    // 0.4 s together. As the ease spans the whole sequence, the turn comes early, after about
    // 0.155 s instead of 0.25 s.
    m_ScaleSequence = engine::Tweens::NewSequence();
    m_ScaleSequence.Append(engine::Tweens::Scale(transform, InitScale * kPopScale, popSeconds))
        .Append(engine::Tweens::Scale(transform, endScale, endSeconds))
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(this);
}

void BoxingGlove::SetColliderEnabled(bool enabled)
{
    if (engine::Collider* collider = BoxingGloveCollider.Get())
        collider->SetEnabled(enabled);
}

void BoxingGlove::LoadSpeedWave()
{
    engine::GameObject* wave = SpeedWaveRef.Instantiate(&GetTransform());
    if (!wave)
        return;
    CurrentSpeedWave = wave->GetComponent<SpeedWaveScript>();
    if (SpeedWaveScript* script = CurrentSpeedWave.Get())
        script->Load(nullptr);
    else
    {
        engine::Log::Error("BoxingGlove: the speed wave template '{}' has no SpeedWaveScript",
                           SpeedWaveRef.Path());
        // The handle stayed empty, so nothing could unload this instance later; it is destroyed
        // here.
        engine::Runtime::Destroy(wave);
    }
}

// Needs a live CurrentSpeedWave, which Deactivate checks before the call. The handle is emptied at
// once though the object lingers 2 s, so an Activate within that time starts a fresh wave.
void BoxingGlove::UnloadSpeedWave()
{
    SpeedWaveScript* wave = CurrentSpeedWave.Get();
    wave->UnLoad();
    engine::Runtime::Destroy(&wave->GetGameObject(), kSpeedWaveLifeAfterUnload);
    CurrentSpeedWave = {};
}

void BoxingGlove::OnTriggerEnter(engine::Collider& other)
{
    if (IBreakable* breakable = other.GetGameObject().GetComponent<IBreakable>())
        TryBreak(*breakable);
}

} // namespace run
