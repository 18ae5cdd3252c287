#include "course/path/PathScript.h"

#include "course/level/Level.h"
#include "course/path/PathElementScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(PathScript, "course.PathScript")
{
    type.Field("PathLenght", &PathScript::PathLenght);
}

void PathScript::Init(std::shared_ptr<Level> newLevel)
{
    level = std::move(newLevel);
}
PathElementScript* PathScript::AddPathElement(ComingFrom, float, float, float, float)
{
    return nullptr;
}
PathElementScript* PathScript::AddPathElement(const engine::TemplateRef&, ComingFrom, float, float, float,
                                              float)
{
    return nullptr;
}
PathElementScript* PathScript::AddPathElement(const engine::TemplateRef&, const engine::TemplateRef&,
                                              ComingFrom, float, float, float, float)
{
    return nullptr;
}
PathElementScript* PathScript::InsertPathElement(int, const engine::TemplateRef&, const engine::TemplateRef&,
                                                 ComingFrom, float, float, float, float)
{
    return nullptr;
}
PathElementScript* PathScript::InsertPathElement(int, const engine::TemplateRef&, ComingFrom, float, float,
                                                 float, float)
{
    return nullptr;
}
PathElementScript* PathScript::InsertPathElement(int, ComingFrom, float, float, float, float)
{
    return nullptr;
}
PathElementScript* PathScript::AddFinishLine(ComingFrom, float, float, float, float)
{
    return nullptr;
}
engine::TemplateRef PathScript::GetPathElement()
{
    return {};
}
engine::TemplateRef PathScript::GetFinishLine()
{
    return {};
}
PathElementScript* PathScript::GetCurrentPathElement()
{
    return nullptr;
}
int PathScript::GetCurrentPathElementID()
{
    return 0;
}
PathElementScript* PathScript::GetFirstPathElement()
{
    return nullptr;
}
PathElementScript* PathScript::GetLastPathElement()
{
    return nullptr;
}
Section* PathScript::GetFirstSection()
{
    return nullptr;
}
Section* PathScript::GetLastSection()
{
    return nullptr;
}
Section* PathScript::GetFirstSection(int)
{
    return nullptr;
}
Section* PathScript::GetLastSection(int)
{
    return nullptr;
}
void PathScript::RemovePathElement() {}
void PathScript::RemovePathElement(int) {}
void PathScript::Awake() {}
void PathScript::Update() {}

} // namespace course
