/*
 * Links an object to the path element above it in the hierarchy, looked up once in Awake; EndPos
 * then reads that stored handle at each call, so a derived Awake that skips the base leaves it at
 * 0.
 */
#include "course/obstacles/PathObjectScript.h"

#include "course/path/PathElementScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(PathObjectScript, "course.PathObjectScript") {}

void PathObjectScript::Awake()
{
    path = GetComponentInParent<PathElementScript>();
}

float PathObjectScript::EndPos() const
{
    const PathElementScript* element = path.Get();
    return element ? element->EndWorldZ() : 0.0f;
}

} // namespace course
