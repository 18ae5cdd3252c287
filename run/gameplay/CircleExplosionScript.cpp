/*
 * Plays a single ring expansion by driving a CircleScript once, in Start. After that the circle's
 * own Update carries the easing and this component has no further part in it.
 */
#include "run/gameplay/CircleExplosionScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"
#include "run/gameplay/CircleScript.h"

namespace run
{

ENGINE_REGISTER_TYPE(CircleExplosionScript, "run.CircleExplosionScript")
{
    type.Field("Circle", &CircleExplosionScript::Circle)
        .Field("StartWidth", &CircleExplosionScript::StartWidth)
        .Field("StartRadius", &CircleExplosionScript::StartRadius)
        .Field("EndWidth", &CircleExplosionScript::EndWidth)
        .Field("EndRadius", &CircleExplosionScript::EndRadius)
        .Field("SmoothTime", &CircleExplosionScript::SmoothTime);
}

void CircleExplosionScript::Start()
{
    CircleScript* circle = Circle.Get();
    if (!circle)
        return;
    // Each start value is set before its easing begins, because the Change methods record just a
    // target and ease from whatever value the circle holds.
    circle->SetWidth(StartWidth);
    circle->ChangeWidth(EndWidth, SmoothTime);
    circle->SetRadius(StartRadius);
    circle->ChangeRadius(EndRadius, SmoothTime);
}

} // namespace run
