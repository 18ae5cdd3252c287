/*
 * Animates one outline through three eased values: scale, width and alpha. Awake loads their
 * starting values and finds the renderer, Start gives the renderer its material, and Update
 * advances the Temps clock that opens first Grow and then Fade. Each value has its own velocity
 * field, which must survive from frame to frame for the easing to stay smooth.
 */
#include "course/finish/SquareLineScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Smoothing.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

#include <vector>

namespace course
{

ENGINE_REGISTER_TYPE(SquareLineScript, "course.SquareLineScript")
{
    type.Field("LineColor", &SquareLineScript::LineColor)
        .Field("Line", &SquareLineScript::Line)
        .Field("Retard", &SquareLineScript::Retard)
        .Field("Shape", &SquareLineScript::Shape)
        .Field("ScaleInit", &SquareLineScript::ScaleInit)
        .Field("ScaleCible", &SquareLineScript::ScaleCible)
        .Field("SmoothTimeScale", &SquareLineScript::SmoothTimeScale)
        .Field("WidthInit", &SquareLineScript::WidthInit)
        .Field("WidthCible", &SquareLineScript::WidthCible)
        .Field("SmoothTimeWidth", &SquareLineScript::SmoothTimeWidth)
        .Field("TransparencyRetard", &SquareLineScript::TransparencyRetard)
        .Field("TransparencyInit", &SquareLineScript::TransparencyInit)
        .Field("TransparencyCible", &SquareLineScript::TransparencyCible)
        .Field("SmoothTimeTransparency", &SquareLineScript::SmoothTimeTransparency);
}

void SquareLineScript::Awake()
{
    // The shader pointer is static, so the first outline to find it spares the later ones the
    // lookup.
    if (!LineShader)
        LineShader = engine::Shader::Find(kLineShaderName);
    Width = WidthInit;
    Transparency = TransparencyInit;
    Scale = ScaleInit;
    if (!Line)
        Line = GetComponent<engine::LineRenderer>();
}

void SquareLineScript::Start()
{
    engine::LineRenderer* line = Line.Get();
    if (!line)
        return;
    LineMaterial = engine::Material::Create(LineShader ? LineShader->name : kLineShaderName, "SquareLine");
    LineMaterial->SetColor(LineColor);
    line->SetSharedMaterial(LineMaterial);
}

void SquareLineScript::Update()
{
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    Temps += deltaTime;
    // This gate covers the fade as well: with Retard 2 and TransparencyRetard 1, both growth and
    // fade begin at 2 seconds.
    if (Temps < Retard)
        return;
    Grow(deltaTime);
    if (Temps >= TransparencyRetard)
        Fade(deltaTime);
}

void SquareLineScript::Grow(float deltaTime)
{
    // SmoothDamp updates the velocity it is given, so each eased value needs a separate one; the
    // easing goes on even when there is no renderer to show it.
    Scale = engine::SmoothDamp(Scale, ScaleCible, ScaleVelocity, SmoothTimeScale, deltaTime);
    Width = engine::SmoothDamp(Width, WidthCible, WidthVelocity, SmoothTimeWidth, deltaTime);
    engine::LineRenderer* line = Line.Get();
    if (!line)
        return;
    // With Scale 0.5 and Shape (2, 1) the corners lie at x = ±2.5 and y = ±1.5, so the margin
    // around the plate is the same on both axes.
    const float x = Scale + Shape.x;
    const float y = Scale + Shape.y;
    // The corners run from lower left up and around; the first one is not repeated at the end.
    line->SetPositions({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    line->SetStartWidth(Width);
    line->SetEndWidth(Width);
}

void SquareLineScript::Fade(float deltaTime)
{
    Transparency = engine::SmoothDamp(Transparency, TransparencyCible, TransparencyVelocity,
                                      SmoothTimeTransparency, deltaTime);
    if (engine::LineRenderer* line = Line.Get())
    {
        // The vertex colour stays white and carries only the alpha, because LineColor is already
        // set on the material.
        const engine::Color color(1, 1, 1, Transparency);
        line->SetStartColor(color);
        line->SetEndColor(color);
    }
    // Easing towards 0 slows down as it gets near, so a small threshold ends it. This test stands
    // outside the renderer check, so an object without a line is destroyed too.
    if (Transparency <= kDestroyAlpha)
        engine::Runtime::Destroy(&GetGameObject());
}

} // namespace course
