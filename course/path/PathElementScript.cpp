#include "course/path/PathElementScript.h"

#include "course/path/Section.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(PathElementScript, "course.PathElementScript")
{
    type.Implements<ITypedPathElement>()
        .Field("ElementTypes", &PathElementScript::ElementTypes)
        .Field("RemoveAfterSpawn", &PathElementScript::RemoveAfterSpawn);
}

bool PathElementScript::IsValide(const std::vector<PathElementType>&) const
{
    return true;
}
void PathElementScript::ReplaceMarkers(const engine::TemplateRef&) {}
Section* PathElementScript::GetFirstSection()
{
    return nullptr;
}
Section* PathElementScript::GetLastSection()
{
    return nullptr;
}
void PathElementScript::RemoveFirstExtremity() {}
void PathElementScript::RemoveLastExtremity() {}
float PathElementScript::GetMinPositionZ()
{
    return 0;
}
float PathElementScript::GetMaxPositionZ()
{
    return 0;
}
void PathElementScript::DisplayName() {}
void PathElementScript::Awake() {}

} // namespace course
