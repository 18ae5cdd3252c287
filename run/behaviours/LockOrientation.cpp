/*
 * Records the world angles in Awake and writes them back in each Update, undoing turns made in
 * between.
 */
#include "run/behaviours/LockOrientation.h"

#include "engine/core/Transform.h"

namespace run
{

ENGINE_REGISTER_TYPE(LockOrientation, "run.LockOrientation") {}

void LockOrientation::Awake()
{
    InitEulerAngles = GetTransform().GetEulerAngles();
}

void LockOrientation::Update()
{
    GetTransform().SetEulerAngles(InitEulerAngles);
}

} // namespace run
