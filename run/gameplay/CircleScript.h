#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class LineRenderer;
}

namespace run
{

// A circle drawn by the line renderer of its object, in the line's own x-y plane. Radius, line width and
// transparency are each set at once or eased toward a target with the critically damped spring (no speed
// limit); an easing snaps to its target and ends once within 0.001 of it.
class CircleScript : public engine::Component
{
    ENGINE_TYPE(CircleScript, engine::Component)
public:
    static constexpr float kArrivalTolerance = 0.001f;
    // Points given to a line that has none at creation.
    static constexpr int kDefaultPointCount = 64;

    engine::Handle<engine::LineRenderer> Line; // the object's own, found at creation; may be empty

    bool DoRadius = false;
    float Radius = 0;
    float RadiusTarget = 0;
    float SmoothTimeRadius = 0; // s
    float RadiusVelocity = 0;   // units/s
    bool DoWidth = false;
    float Width = 0; // the line's width multiplier
    float WidthTarget = 0;
    float SmoothTimeWidth = 0; // s
    float WidthVelocity = 0;   // per s
    bool DoTransparency = false;
    float Transparency = 0; // the line colours' alpha
    float TransparencyTarget = 0;
    float SmoothTimeTransparency = 0; // s
    float TransparencyVelocity = 0;   // per s

    // At once: the line's points on the circle of radius `newRadius`, point i at angle 2π i / n.
    void SetRadius(float newRadius);
    void SetWidth(float newWidth);
    // The line's start and end colours take the start colour's red, green and blue with this alpha.
    void SetTransparency(float newTransparency);
    // Eased over `smoothTime` seconds, from the next frame on.
    void ChangeRadius(float newRadius, float smoothTime);
    void ChangeWidth(float newWidth, float smoothTime);
    void ChangeTransparency(float newTransparency, float smoothTime);

protected:
    void Awake() override;
    void Update() override;

private:
    // One spring step of `current` toward `target`; at arrival it snaps and clears `easing`.
    static void EaseStep(bool& easing, float& current, float target, float& velocity, float smoothTime,
                         float deltaTime);
};

} // namespace run
