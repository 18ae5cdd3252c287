/*
 * Holds a value from 0 to 1 and shows it as a gauge with three looks: hidden, filling and full.
 * Value changes go through SetFeverValue, which clamps, switches to the full look if the gauge is
 * shown, and resizes the bar. HideFever and ShowFever change IsHidden and choose the look from the
 * value, which hiding leaves as it is. ShowFilling and Maximise set the same properties to
 * opposite ends, so either can follow the other, and the motion itself is left to MyLib's timed
 * animations.
 */
#include "run/gameplay/FeverScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "foundation/kit/ChangeSizeComponent.h"
#include "foundation/kit/LaidOutPosition.h"
#include "foundation/kit/MyLib.h"

#include <algorithm>

namespace run
{

namespace
{

// Where the gauge sits, in gauge widths right of x = -W / 2.
constexpr float kHiddenPlace = -1;
constexpr float kMinimisedPlace = 0;
constexpr float kMaximisedPlace = 1;

engine::RectTransform* RectOf(engine::Transform* transform)
{
    return engine::GameObject::Cast<engine::RectTransform>(transform);
}

} // namespace

ENGINE_REGISTER_TYPE(FeverScript, "run.FeverScript")
{
    type.Field("MinimiseColor", &FeverScript::MinimiseColor)
        .Field("MaximiseColor", &FeverScript::MaximiseColor)
        .Field("SmoothTimePosition", &FeverScript::SmoothTimePosition)
        .Field("SmoothTimeColor", &FeverScript::SmoothTimeColor)
        .Field("SmoothTimeLoadingBar", &FeverScript::SmoothTimeLoadingBar)
        .Field("LogoImage", &FeverScript::LogoImage)
        .Field("LoadingBarBackground", &FeverScript::LoadingBarBackground)
        .Field("LoadingBar", &FeverScript::LoadingBar)
        .Field("BackGroundImages", &FeverScript::BackGroundImages)
        .Field("FeverClickEvent", &FeverScript::FeverClickEvent)
        .Field("IsHidden", &FeverScript::IsHidden)
        .Field("FeverValue", &FeverScript::FeverValue);
    type.Method("HideFever", &FeverScript::HideFever)
        .Method("ShowFever", &FeverScript::ShowFever)
        .Method("OnFeverClick", &FeverScript::OnFeverClick);
}

void FeverScript::Awake()
{
    s_Instance = this;
}

void FeverScript::Start()
{
    // Has an effect only if the data marks the gauge as shown, because HideFever returns at once
    // when IsHidden is already true.
    HideFever();
    SetBar(0, 0);
    // The listener holds a handle instead of a bare pointer, so a click that arrives after the
    // gauge is gone does nothing.
    if (engine::Button* button = GetComponentInChildren<engine::Button>())
        button->OnClick().AddListener(
            [self = engine::Handle<FeverScript>(this)]
            {
                if (FeverScript* gauge = self.Get())
                    gauge->OnFeverClick();
            });
}

void FeverScript::HideFever()
{
    // Without this test a repeated call would start the slide and colour animations again.
    if (IsHidden)
        return;
    IsHidden = true;
    ShowFilling(kHiddenPlace);
}

void FeverScript::ShowFever()
{
    if (!IsHidden)
        return;
    IsHidden = false;
    // A gauge that filled up while hidden was not maximised by SetFeverValue, so the full look is
    // chosen here.
    if (FeverValue >= 1)
        Maximise();
    else
        ShowFilling(kMinimisedPlace);
}

// Undoes each part of Maximise: place, background colour, bar transparency and logo pulse. Hiding
// a full gauge therefore also stops its pulse and brings the bar back.
void FeverScript::ShowFilling(float place)
{
    SlideTo(place);
    TintBackgrounds(MinimiseColor);
    SetBarTransparency(1);
    if (engine::UiImage* logo = LogoImage.Get())
        foundation::MyLib::StopSizeOscillations(logo->GetTransform());
}

void FeverScript::Maximise()
{
    SlideTo(kMaximisedPlace);
    TintBackgrounds(MaximiseColor);
    // Fades the bar and its frame out, as the value passed is an alpha; a full gauge shows its
    // background and logo alone.
    SetBarTransparency(0);
    if (engine::UiImage* logo = LogoImage.Get())
        foundation::MyLib::StartSizeOscillations(logo->GetTransform(), kLogoPulseFrequency,
                                                 kLogoPulseAmplitude, 0);
}

void FeverScript::SlideTo(float gaugeWidths)
{
    engine::Transform& transform = GetTransform();
    engine::RectTransform* own = RectOf(&transform);
    engine::RectTransform* parent = RectOf(transform.GetParent());
    if (!own || !parent)
        return;
    // Starts from the laid-out position and replaces x alone, so y and z do not depend on where a
    // running slide has got to.
    engine::Vector3 destination = foundation::LaidOutLocalPosition(transform);
    // With a parent 1000 wide and a gauge 200 wide, places -1, 0 and 1 give x = -700, -500 and
    // -300. Measured from the parent's centre to the gauge's centre, that is just outside the left
    // edge, halfway across it and just inside. Both widths are read at the call, so a later resize
    // has no effect until the next slide.
    destination.x = -parent->GetRect().width / 2 + gaugeWidths * own->GetRect().width;
    foundation::MyLib::MoveObject(transform, destination, parent, SmoothTimePosition, 0);
}

void FeverScript::TintBackgrounds(const engine::Color& color)
{
    for (const engine::Handle<engine::UiImage>& handle : BackGroundImages)
        if (engine::UiImage* image = handle.Get())
            foundation::MyLib::ChangeColor(*image, color, SmoothTimeColor, 0);
}

void FeverScript::SetBarTransparency(float transparency)
{
    for (engine::UiImage* image : {LoadingBar.Get(), LoadingBarBackground.Get()})
        if (image)
            foundation::MyLib::ChangeTransparency(*image, transparency, SmoothTimeColor, 0);
}

void FeverScript::AddToFever(float value)
{
    // The sum is clamped further on: 0.9 plus 0.3 ends at 1, and a negative amount stops at 0.
    SetFeverValue(FeverValue + value);
}

void FeverScript::SetFeverValue(float value)
{
    SetFeverValue(value, SmoothTimeLoadingBar);
}

void FeverScript::SetFeverValue(float value, float smoothTime)
{
    FeverValue = std::clamp(value, 0.0f, 1.0f);
    // The exact comparison holds because the clamp returns precisely 1 for anything at or above
    // it; 0.999 is still filling. While hidden, the value and bar are updated but the gauge stays
    // off screen.
    if (FeverValue == 1 && !IsHidden)
        Maximise();
    SetBar(FeverValue, smoothTime);
}

void FeverScript::SetBar(float value, float smoothTime)
{
    engine::UiImage* bar = LoadingBar.Get();
    engine::UiImage* frame = LoadingBarBackground.Get();
    engine::RectTransform* barRect = bar ? bar->GetRectTransform() : nullptr;
    engine::RectTransform* frameRect = frame ? frame->GetRectTransform() : nullptr;
    if (!barRect || !frameRect)
        return;
    // A value of 0.25 in a frame 80 high makes a bar 20 high.
    const engine::Vector2 size{0, value * frameRect->GetRect().height};
    if (smoothTime != 0)
    {
        foundation::MyLib::ChangeSize(*barRect, size, smoothTime, 0);
        return;
    }
    // An easing still running would go on resizing the bar and overwrite the size set below, so
    // those components are destroyed first.
    for (foundation::ChangeSizeComponent* easing :
         bar->GetGameObject().GetComponents<foundation::ChangeSizeComponent>())
        engine::Runtime::Destroy(easing);
    barRect->SetSizeDelta(size);
}

void FeverScript::OnFeverClick()
{
    // Firing does not lower the value, so further clicks fire again until something empties the
    // gauge.
    if (FeverValue >= 1)
        FeverClickEvent.Invoke();
}

} // namespace run
