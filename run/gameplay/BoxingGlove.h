#pragma once

#include "course/level/PremadeLevel.h"
#include "engine/core/Handle.h"
#include "engine/core/RecordRef.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CollisionListener.h"
#include "engine/tween/Tween.h"
#include "run/breaking/Breaker.h"

#include <memory>

namespace engine
{
class Collider;
}

namespace course
{
class Level;
}

namespace run
{

class SpeedWaveScript;

// The glove that replaces the fever in the cohort "BoxingGlove": a breaker of strength 1000 that punches
// through whatever enters its trigger, with a short level of its own that the path draws from while the
// glove is on. Hidden from creation (scale 0, trigger off, no level); Activate pops it up to its scale at
// creation, Deactivate shrinks it away. Each scaling is one tween sequence eased as a whole; a new one
// replaces a running one.
class BoxingGlove final : public Breaker, public engine::CollisionListener
{
    ENGINE_TYPE(BoxingGlove, Breaker)
public:
    static constexpr int kStrength = 1000;
    static constexpr float kPopScale = 1.5f; // of InitScale, at the turn of each sequence

    // The live glove; nullptr when none.
    static BoxingGlove* Instance() { return s_Instance.Get(); }

    engine::Handle<engine::Collider> BoxingGloveCollider; // data: enabled only while active; may be empty
    engine::TemplateRef SpeedWaveRef;                     // data: shown while active; may be empty
    engine::RecordRef<course::PremadeLevel> BoxingGlovePremadeLevel; // data: the glove level's content
    std::shared_ptr<course::Level> BoxingGloveLevel;                 // while active; null otherwise
    engine::Handle<SpeedWaveScript> CurrentSpeedWave;   // the running speed wave; empty when none
    engine::Vector3 InitScale = engine::Vector3::One(); // local scale at creation

    // Seconds of each scaling are multiplied by `animTimeFactor` (0: at the next tween step).
    void Activate(float animTimeFactor);
    void Deactivate(float animTimeFactor);
    // The running scaling sequence; inactive once it has ended.
    const engine::Sequence& ScaleSequence() const { return m_ScaleSequence; }

    // A speed wave that is unloaded lives this long before it is destroyed.
    static constexpr float kSpeedWaveLifeAfterUnload = 2; // s

protected:
    void Awake() override;
    void OnDestroy(engine::DestroyReason reason) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Scales to kPopScale x InitScale in `popSeconds`, then to `endScale` in `endSeconds`.
    void PlayScaleSequence(float popSeconds, const engine::Vector3& endScale, float endSeconds);
    void SetColliderEnabled(bool enabled);
    void LoadSpeedWave();
    void UnloadSpeedWave();

    static inline engine::Handle<BoxingGlove> s_Instance;
    engine::Sequence m_ScaleSequence;
};

} // namespace run
