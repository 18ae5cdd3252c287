#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <memory>

namespace engine
{
class LineRenderer;
class Material;
struct Shader;
} // namespace engine

namespace course
{

// An expanding, fading square outline drawn around a bonus plate: after `Retard` seconds its half-size
// grows from ScaleInit towards ScaleCible (plus `Shape`, the plate's half size) and its width eases from
// WidthInit to WidthCible; after `TransparencyRetard` its alpha eases towards TransparencyCible and the
// object destroys itself once the alpha is 0.05 or less. The square lies in the object's x-y plane.
class SquareLineScript : public engine::Component
{
    ENGINE_TYPE(SquareLineScript, engine::Component)
public:
    // The unlit, fog-free, alpha-blended shader the outline is drawn with, looked up once.
    static constexpr const char* kLineShaderName = "Sprite";
    static constexpr float kDestroyAlpha = 0.05f;
    static inline const engine::Shader* LineShader = nullptr;

    engine::Color LineColor = engine::Color::White();
    engine::Handle<engine::LineRenderer> Line; // the object's own line renderer when the template sets none
    float Retard = 0;                          // seconds before the outline grows
    engine::Vector2 Shape;                     // half size of the framed plate, added to the scale
    float ScaleInit = 0;
    float ScaleCible = 1;
    float SmoothTimeScale = 0.3f;
    float WidthInit = 0.1f;
    float WidthCible = 0.1f;
    float SmoothTimeWidth = 0.3f;
    float TransparencyRetard = 0; // seconds before the outline fades
    float TransparencyInit = 1;
    float TransparencyCible = 0;
    float SmoothTimeTransparency = 0.3f;
    std::shared_ptr<engine::Material> LineMaterial;
    float Temps = 0; // seconds since the first frame
    float Scale = 0;
    float Width = 0;
    float Transparency = 0;
    float ScaleVelocity = 0;
    float WidthVelocity = 0;
    float TransparencyVelocity = 0;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Grow(float deltaTime);
    void Fade(float deltaTime);
};

} // namespace course
