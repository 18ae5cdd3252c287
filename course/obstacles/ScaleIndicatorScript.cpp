#include "course/obstacles/ScaleIndicatorScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(ScaleIndicatorScript, "course.ScaleIndicatorScript")
{
    type.Field("Reference", &ScaleIndicatorScript::Reference).Field("Factor", &ScaleIndicatorScript::Factor);
}

namespace
{

// A line each frame: kept below the default print level, so that it never floods a player's log.
void LogHeight(float height)
{
    engine::Log::Info("Scale needle height {}", height);
}

} // namespace

float ScaleIndicatorScript::Height() const
{
    const engine::Transform* reference = Reference.Get();
    return GetTransform().GetPosition().y - (reference ? reference->GetPosition().y : 0.0f);
}

void ScaleIndicatorScript::Awake()
{
    PreviousPosY = Height();
    LogHeight(PreviousPosY);
}

void ScaleIndicatorScript::Update()
{
    const float height = Height();
    GetTransform().Rotate(engine::Vector3((height - PreviousPosY) * Factor, 0, 0));
    PreviousPosY = height;
    LogHeight(height);
}

} // namespace course
