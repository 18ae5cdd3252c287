/*
 * Builds tween sequences that move the boss's transform without end: a weave through random points
 * that comes back to a given position, and a fixed shuttle on the left. Targets and durations are
 * drawn while the sequence is built, so its loops replay the same weave. Both builders dereference
 * the transform, which a default-constructed pattern lacks.
 */
#include "course/boss/BossMovePattern.h"

#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweens.h"

namespace course
{

engine::Sequence BossMovePattern::GenerateRandomPattern(const engine::Vector3& loopPos, int nbPosition) const
{
    engine::Sequence sequence = engine::Tweens::NewSequence();
    for (int i = 0; i < nbPosition; ++i)
    {
        const engine::Vector3 position = GetRandomPosition(loopPos.z, i % 2 == 1);
        const float seconds = engine::Random::Range(kMinWeaveSeconds, kMaxWeaveSeconds);
        sequence.Append(
            engine::Tweens::LocalMove(*m_Transform, position, seconds).SetEase(engine::Ease::InOutExpo));
    }
    sequence.Append(engine::Tweens::LocalMove(*m_Transform, loopPos, kReturnSeconds));
    sequence.SetLoops(-1, engine::LoopType::Restart);
    return sequence;
}

engine::Sequence BossMovePattern::SafeOnLeftSide() const
{
    engine::Sequence sequence = engine::Tweens::NewSequence();
    sequence.Append(engine::Tweens::LocalMove(*m_Transform, kLeftNear, kLeftSideSeconds))
        .Append(engine::Tweens::LocalMove(*m_Transform, kLeftFar, kLeftSideSeconds))
        .SetLoops(-1, engine::LoopType::Restart);
    return sequence;
}

engine::Vector3 BossMovePattern::GetRandomPosition(float distanceFromPlayer, bool isLeftSide)
{
    // The bounds swap as they change sign, keeping the lower one first: [2.5, 3.5] mirrors to
    // [-3.5, -2.5].
    const float x = isLeftSide ? engine::Random::Range(-kSideMaxX, -kSideMinX)
                               : engine::Random::Range(kSideMinX, kSideMaxX);
    const float y = engine::Random::Range(kMinY, kMaxY);
    return {x, y, distanceFromPlayer};
}

} // namespace course
