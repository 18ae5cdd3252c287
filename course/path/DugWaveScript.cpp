#include "course/path/DugWaveScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(DugWaveScript, "course.DugWaveScript")
{
    type.Field("DepthMax", &DugWaveScript::DepthMax);
}

void DugWaveScript::Init() {}
void DugWaveScript::AddPortion(float, float) {}

} // namespace course
