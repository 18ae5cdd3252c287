/*
 * Keeps three independent quantities of a line-drawn circle, each with a value, a target, a
 * velocity and a flag that says whether it is easing. The Set methods store a value and push it to
 * the line; the Change methods record a target and raise the flag. Update then advances the
 * flagged quantities by one step per frame and passes the result through the same Set methods, so
 * stored and drawn values agree.
 */
#include "run/gameplay/CircleScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Smoothing.h"
#include "engine/render/LineRenderer.h"

#include <cmath>
#include <numbers>

namespace run
{

// The easing state is registered too, so data can start a circle with an easing already under way,
// for instance with DoRadius true and a RadiusTarget.
ENGINE_REGISTER_TYPE(CircleScript, "run.CircleScript")
{
    type.Field("Line", &CircleScript::Line)
        .Field("DoRadius", &CircleScript::DoRadius)
        .Field("Radius", &CircleScript::Radius)
        .Field("RadiusTarget", &CircleScript::RadiusTarget)
        .Field("SmoothTimeRadius", &CircleScript::SmoothTimeRadius)
        .Field("RadiusVelocity", &CircleScript::RadiusVelocity)
        .Field("DoWidth", &CircleScript::DoWidth)
        .Field("Width", &CircleScript::Width)
        .Field("WidthTarget", &CircleScript::WidthTarget)
        .Field("SmoothTimeWidth", &CircleScript::SmoothTimeWidth)
        .Field("WidthVelocity", &CircleScript::WidthVelocity)
        .Field("DoTransparency", &CircleScript::DoTransparency)
        .Field("Transparency", &CircleScript::Transparency)
        .Field("TransparencyTarget", &CircleScript::TransparencyTarget)
        .Field("SmoothTimeTransparency", &CircleScript::SmoothTimeTransparency)
        .Field("TransparencyVelocity", &CircleScript::TransparencyVelocity);
}

void CircleScript::Awake()
{
    // Replaces whatever the data put in Line. A line that already has points keeps its count,
    // which sets how smooth the circle looks.
    Line = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = Line.Get(); line && line->GetPositionCount() == 0)
        line->SetPositionCount(kDefaultPointCount);
}

void CircleScript::SetRadius(float newRadius)
{
    // Stored even when there is no line, so an easing still advances and ends without one. A
    // running easing is not cancelled: its next step starts from this value.
    Radius = newRadius;
    engine::LineRenderer* line = Line.Get();
    if (!line)
        return;
    const int count = line->GetPositionCount();
    for (int i = 0; i < count; ++i)
    {
        // With 4 points and radius 2 this gives (2, 0), (0, 2), (-2, 0), (0, -2). The last point
        // stops one step short of the first, so closing the ring is left to the line. A count of 0
        // never reaches the division.
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        line->SetPosition(i, {newRadius * std::cos(angle), newRadius * std::sin(angle), 0});
    }
}

void CircleScript::SetWidth(float newWidth)
{
    Width = newWidth;
    if (engine::LineRenderer* line = Line.Get())
        line->SetWidthMultiplier(newWidth);
}

void CircleScript::SetTransparency(float newTransparency)
{
    Transparency = newTransparency;
    engine::LineRenderer* line = Line.Get();
    if (!line)
        return;
    engine::Color color = line->GetStartColor();
    color.a = newTransparency;
    line->SetStartColor(color);
    line->SetEndColor(color);
}

void CircleScript::ChangeRadius(float newRadius, float smoothTime)
{
    // The velocity is left alone, so a new target given in mid-easing bends the motion without a
    // jerk.
    DoRadius = true;
    RadiusTarget = newRadius;
    SmoothTimeRadius = smoothTime;
}

void CircleScript::ChangeWidth(float newWidth, float smoothTime)
{
    DoWidth = true;
    WidthTarget = newWidth;
    SmoothTimeWidth = smoothTime;
}

void CircleScript::ChangeTransparency(float newTransparency, float smoothTime)
{
    DoTransparency = true;
    TransparencyTarget = newTransparency;
    SmoothTimeTransparency = smoothTime;
}

void CircleScript::Update()
{
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    if (DoRadius)
    {
        // The flag was tested before the step, so SetRadius also runs in the frame that clears it
        // and the exact target gets drawn. Width and transparency follow the same pattern.
        EaseStep(DoRadius, Radius, RadiusTarget, RadiusVelocity, SmoothTimeRadius, deltaTime);
        SetRadius(Radius);
    }
    if (DoWidth)
    {
        EaseStep(DoWidth, Width, WidthTarget, WidthVelocity, SmoothTimeWidth, deltaTime);
        SetWidth(Width);
    }
    if (DoTransparency)
    {
        EaseStep(DoTransparency, Transparency, TransparencyTarget, TransparencyVelocity,
                 SmoothTimeTransparency, deltaTime);
        SetTransparency(Transparency);
    }
}

void CircleScript::EaseStep(bool& easing, float& current, float target, float& velocity, float smoothTime,
                            float deltaTime)
{
    // Arrival is tested before stepping: at 4.9995 with target 5 the gap of 0.0005 is within
    // tolerance, so the value becomes exactly 5. The spring alone would creep toward the target
    // and keep the easing running.
    if (std::abs(current - target) > kArrivalTolerance)
    {
        // The velocity carries the spring's speed from one frame to the next, which is why each
        // quantity needs its own.
        current = engine::SmoothDamp(current, target, velocity, smoothTime, deltaTime);
        return;
    }
    current = target;
    easing = false;
}

} // namespace run
