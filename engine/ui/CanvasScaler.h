#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine
{

// Scales a root canvas to the screen from a reference resolution. With match = 1 (the default) the canvas is
// always referenceResolution.y units high and as wide as the screen's aspect gives (1440 x 1920 pixels keep a
// 1440-unit-wide canvas at scale 1); match = 0 keeps the width instead, and values between blend the two
// in log space. Sits on the canvas's object.
class CanvasScaler : public Component
{
    ENGINE_TYPE(CanvasScaler, Component)
public:
    static constexpr Vector2 kDefaultReferenceResolution = {1080.0f, 1920.0f};

    Vector2 GetReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(const Vector2& resolution) { m_ReferenceResolution = resolution; }
    float GetMatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { m_MatchWidthOrHeight = match; }

    // Pixels per canvas unit for a screen of this many pixels; 1 for a degenerate screen or reference.
    float ScaleFactorFor(float screenWidth, float screenHeight) const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<CanvasScaler>& type);

private:
    Vector2 m_ReferenceResolution = kDefaultReferenceResolution;
    float m_MatchWidthOrHeight = 1.0f;
};

} // namespace engine
