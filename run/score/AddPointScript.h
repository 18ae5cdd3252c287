#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class TextMesh;
}

namespace run
{

// One floating score text: it swells, settles, fades out while rising and always faces the main camera,
// and is destroyed 1 s of game time after its first frame.
class AddPointScript : public engine::Component
{
    ENGINE_TYPE(AddPointScript, engine::Component)
public:
    static constexpr double kLifetime = 1;    // seconds of game time after the first frame
    static constexpr float kSwellEnd = 0.1f;  // seconds: the scale swells toward kSwellScale until then
    static constexpr float kFadeStart = 0.6f; // seconds: the alpha fades to 0 from then on
    static constexpr float kSwellScale = 6;
    static constexpr float kRestScale = 1;
    static constexpr float kScaleSmoothTime = 0.1f;   // seconds
    static constexpr float kAppearSmoothTime = 0.08f; // seconds, alpha toward 1
    static constexpr float kFadeSmoothTime = 0.2f;    // seconds, alpha toward 0

    // Data.
    float VitesseMontee = 5; // rising speed, world units per second

    // State.
    engine::Handle<engine::TextMesh> TextPoint; // found at creation on the same object; may be empty
    float Temps = 0;                            // seconds of updates so far
    float Scale = 0;
    float Transparency = 0;
    float Velocity1 = 0; // of Scale, per second
    float Velocity2 = 0; // of Transparency, per second

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Ease(float scaleTarget, float alphaTarget, float alphaSmoothTime, float deltaTime);
    void Apply(float deltaTime);
};

} // namespace run
