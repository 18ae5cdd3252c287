#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class RectTransform;
}

namespace screens
{

// Sizes its rectangle at its first frame to 7 % of the screen's height, keeping the rectangle's aspect. The
// height is converted from screen pixels to the rectangle's canvas units, so the box is 7 % of the screen
// whatever the canvas's scale factor.
class ScreenRatioFitter : public engine::Component
{
    ENGINE_TYPE(ScreenRatioFitter, engine::Component)
public:
    static constexpr float kScreenHeightShare = 0.07f;

    engine::Handle<engine::RectTransform> m_RectTransform; // found at creation; empty on a plain transform

protected:
    void Awake() override;
    void Start() override;
};

} // namespace screens
