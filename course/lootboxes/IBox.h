#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Transform;
}

namespace course
{

// The contract of a loot box on the track: the active box with a lid and the flat passive box. Implemented by
// scene components (list it with `type.Implements<IBox>()`). Rolls make an animable box react (open when
// openable, refuse otherwise); a chest part opens its box; the finish-line effects open the box under a roll.
class IBox
{
    ENGINE_INTERFACE(IBox)
public:
    virtual ~IBox() = default;

    // In a finish-line pattern the stored flags count only while the state is FINISH.
    virtual bool Openable() const = 0;
    virtual void SetOpenable(bool openable) = 0;
    virtual bool Animable() const = 0;
    virtual void SetAnimable(bool animable) = 0;
    virtual bool Jackpot() const = 0;
    virtual void SetJackpot(bool jackpot) = 0;
    virtual bool Deadly() const = 0;
    virtual void SetDeadly(bool deadly) = 0;
    // Length of the box along the track.
    virtual float Depth() const = 0;
    virtual void SetDepth(float depth) = 0;

    virtual engine::Transform& BoxTransform() = 0;
    // Local points where the box begins and ends along the track.
    virtual engine::Vector3 StartPosition() const = 0;
    virtual engine::Vector3 EndPosition() const = 0;

    virtual void PlayOpenable() = 0;
    virtual void PlayUnopenable() = 0;
    virtual void SetVisible(float smoothTime, float delay) = 0;
    virtual void SetInvisible() = 0;
    // Stops reacting: clears both the openable and the animable flag.
    virtual void LockBox() = 0;
};

} // namespace course
