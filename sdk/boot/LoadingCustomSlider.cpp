/*
 * Moves a progress bar towards a target in steps. SetProgressAt only stores the target, and Update
 * moves the shown value and draws it. Frames without a move draw nothing.
 */
#include "sdk/boot/LoadingCustomSlider.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace sdk
{

ENGINE_REGISTER_TYPE(LoadingCustomSlider, "sdk.LoadingCustomSlider")
{
    type.Field("m_LoadingRight", &LoadingCustomSlider::m_LoadingRight)
        .Field("m_LoadingLeft", &LoadingCustomSlider::m_LoadingLeft)
        .Field("m_LoadingCenter", &LoadingCustomSlider::m_LoadingCenter);
}

namespace
{
float ClampToBar(float value)
{
    return std::clamp(value, LoadingCustomSlider::c_Min, LoadingCustomSlider::c_Max);
}
} // namespace

void LoadingCustomSlider::SetProgressAt(float _Percent01)
{
    m_DesiredProgress = ClampToBar(_Percent01);
}

void LoadingCustomSlider::Update()
{
    const float gap = m_DesiredProgress - m_CurrentProgress;
    // From 0.23 with a target of 0.5 the value climbs 0.01 a frame and rests near 0.4, where the
    // gap falls below 0.1. A drop of less than 0.01 is ignored.
    if (gap >= kClimbGap)
        m_CurrentProgress += kClimbStep;
    else if (gap <= kDropGap)
        m_CurrentProgress = m_DesiredProgress;
    else
        return;
    SetLoadingBarAt(m_CurrentProgress);
}

void LoadingCustomSlider::SetLoadingBarAt(float _Percent01)
{
    const float shown = ClampToBar(_Percent01);
    if (engine::RectTransform* left = m_LoadingLeft.Get())
        left->SetLocalScale({shown, 1, 1});
    if (engine::RectTransform* right = m_LoadingRight.Get())
        right->SetLocalScale({1 - shown, 1, 1});
    if (engine::RectTransform* centre = m_LoadingCenter.Get())
    {
        // Both anchors get the same x, so the mark moves without stretching sideways, and each
        // keeps its own y.
        centre->SetAnchorMin({shown, centre->GetAnchorMin().y});
        centre->SetAnchorMax({shown, centre->GetAnchorMax().y});
    }
}

} // namespace sdk
