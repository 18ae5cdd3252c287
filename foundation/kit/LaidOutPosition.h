#pragma once

#include "engine/math/Vector3.h"

namespace engine
{
class Transform;
}

namespace foundation
{

// Local positions that survive the UI layout. A rectangle's x and y follow its anchored position, so a local
// position set directly would be undone by the next layout pass: these read the position as laid out and
// write it through the anchored position. Plain transforms are read and written as they are.
engine::Vector3 LaidOutLocalPosition(engine::Transform& transform);
void SetLaidOutLocalPosition(engine::Transform& transform, const engine::Vector3& localPosition);

} // namespace foundation
