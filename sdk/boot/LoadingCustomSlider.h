#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

namespace sdk
{

// The loading scene's progress bar: a left part and a right part scaled to the shown value, and a centre mark
// anchored at it. The shown value climbs towards the target by small steps and resting up to 0.1 below it,
// and jumps back at once when the target falls.
class LoadingCustomSlider : public engine::Component
{
    ENGINE_TYPE(LoadingCustomSlider, engine::Component)
public:
    static constexpr float c_Min = 0.23f;
    static constexpr float c_Max = 0.95f;
    // The shown value climbs by this each frame while the target is at least kClimbGap above it.
    static constexpr float kClimbStep = 0.01f;
    static constexpr float kClimbGap = 0.1f;
    // The shown value jumps to the target once the target is this far below it.
    static constexpr float kDropGap = -0.01f;

    engine::Handle<engine::RectTransform> m_LoadingRight;
    engine::Handle<engine::RectTransform> m_LoadingLeft;
    engine::Handle<engine::RectTransform> m_LoadingCenter;

    // The target becomes `_Percent01` clamped to [c_Min, c_Max].
    void SetProgressAt(float _Percent01);
    // Draws `_Percent01`, clamped to [c_Min, c_Max].
    void SetLoadingBarAt(float _Percent01);

    float CurrentProgress() const { return m_CurrentProgress; }
    float DesiredProgress() const { return m_DesiredProgress; }

    void Update() override;

private:
    float m_CurrentProgress = c_Min;
    float m_DesiredProgress = c_Min;
};

} // namespace sdk
