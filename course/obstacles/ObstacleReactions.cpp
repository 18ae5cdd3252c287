/*
 * Feedback for a breaking obstacle: an effect, a sound, a vibration and flying pieces. The
 * functions share no state and do not call one another, so a caller can combine them freely. The
 * effect, sound and vibration are each skipped when their template copy or manager is absent.
 */
#include "course/obstacles/ObstacleReactions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/ambience/SoundManager.h"

namespace course::ObstacleReactions
{

namespace
{

constexpr float kEffectRise = 0.5f;
constexpr float kEffectTilt = 90;
constexpr double kEffectLifetime = 2;
constexpr float kSoundPitchSpread = 0.2f;
constexpr float kHapticWait = 0.1f;
constexpr float kPieceSpread = 0.5f;
constexpr float kPieceMinPush = 5;
constexpr float kPieceMaxPush = 10;
constexpr float kPieceSpinSpread = 0.5f;
constexpr float kPieceMaxSpin = 10;

} // namespace

void BreakEffect(const engine::Transform& object, const engine::TemplateRef& effect)
{
    engine::GameObject* copy = effect.Instantiate();
    if (!copy)
        return;
    engine::Transform& transform = copy->GetTransform();
    transform.SetPosition(object.GetPosition() + engine::Vector3::Up() * kEffectRise);
    transform.SetEulerAngles(object.GetEulerAngles());
    // The tilt is added on top of the object's rotation, so it has to follow SetEulerAngles, which
    // would overwrite it.
    transform.Rotate(engine::Vector3(kEffectTilt, 0, 0));
    engine::Runtime::Destroy(copy, kEffectLifetime);
}

void BreakSound(const engine::Vector3& position)
{
    // The pitch falls between 0.8 and 1.2, so breaks in quick succession do not sound identical.
    if (run::SoundManager* sounds = run::SoundManager::Instance())
        sounds->PlaySound(run::Sounds::WALL_DESTRUCTION, position, 1,
                          1 + engine::Random::Range(-kSoundPitchSpread, kSoundPitchSpread));
}

void BreakHaptic()
{
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->Vibrate(foundation::HapticTypes::MediumImpact, kHapticWait);
}

// Every pointer must be non-null; BrokenModel::ThrowPieces filters its handles before calling.
void ThrowPieces(const std::vector<engine::Rigidbody*>& pieces)
{
    const engine::Vector3 forward = engine::Vector3::Forward();
    for (engine::Rigidbody* piece : pieces)
    {
        const float spread = engine::Random::Range(-kPieceSpread, kPieceSpread);
        const float push = engine::Random::Range(kPieceMinPush, kPieceMaxPush);
        // The sideways part is at most half the forward one: spread 0.5 with push 10 gives an
        // impulse of (5, 0, 10). Heavier pieces fly more slowly, as an impulse is divided by mass.
        piece->AddForce((forward + engine::Vector3::Right() * spread) * push, engine::ForceMode::Impulse);
        const float spinSpread = engine::Random::Range(-kPieceSpinSpread, kPieceSpinSpread);
        // The range spans zero, so pieces tumble either way and some hardly turn. The axis is
        // world forward, leaning up or down by at most half its length.
        const float spin = engine::Random::Range(-kPieceMaxSpin, kPieceMaxSpin);
        piece->AddTorque((forward + engine::Vector3::Up() * spinSpread) * spin, engine::ForceMode::Impulse);
    }
}

} // namespace course::ObstacleReactions
