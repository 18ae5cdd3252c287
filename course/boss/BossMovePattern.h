#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine
{
class Transform;
}

namespace course
{

// The boss's looping movements, in its parent's space (the chisel's): each call builds a new sequence of
// local moves of the transform that loops forever; the caller keeps it and kills it.
class BossMovePattern
{
public:
    static constexpr float kReturnSeconds = 1;   // the move back to the loop position
    static constexpr float kMinWeaveSeconds = 1; // each weaving move lasts a uniform draw in [min, max]
    static constexpr float kMaxWeaveSeconds = 2;
    static constexpr float kSideMinX = 2.5f; // |x| of a weaving position, either side
    static constexpr float kSideMaxX = 3.5f;
    static constexpr float kMinY = 3;
    static constexpr float kMaxY = 5;
    static constexpr engine::Vector3 kLeftNear{-4, 6, 3}; // the attack's back-and-forth, on the left
    static constexpr engine::Vector3 kLeftFar{-4, 6, 5};
    static constexpr float kLeftSideSeconds = 1;

    BossMovePattern() = default;
    explicit BossMovePattern(engine::Transform& transform) : m_Transform(&transform) {}

    // `nbPosition` weaving moves (move i to GetRandomPosition(loopPos.z, i odd), InOutExpo), then back to
    // `loopPos`; looping forever. The first move goes right, the next left, and so on.
    engine::Sequence GenerateRandomPattern(const engine::Vector3& loopPos, int nbPosition) const;
    // Back and forth between kLeftNear and kLeftFar, forever.
    engine::Sequence SafeOnLeftSide() const;
    // A point at `distanceFromPlayer` ahead: x uniform in [-3.5, -2.5] on the left side, in [2.5, 3.5]
    // otherwise, y uniform in [3, 5].
    static engine::Vector3 GetRandomPosition(float distanceFromPlayer, bool isLeftSide);

private:
    engine::Transform* m_Transform = nullptr; // the boss's; outlives the pattern (both belong to the boss)
};

} // namespace course
