#pragma once

#include "engine/core/Component.h"
#include "engine/core/DataEvent.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine
{
class RectTransform;
class UiImage;
} // namespace engine

namespace run
{

// The HUD's fever gauge on the left edge of its parent rectangle: off screen while hidden, half in while it
// fills, all in when full, with its logo pulsing. The fill is a bar whose height is the value times its
// frame's height. A click on the full gauge fires FeverClickEvent. Slides, colours and the bar ease with the
// timed animations of MyLib, in the parent's space; y and z stay where the data puts them.
class FeverScript : public engine::Component
{
    ENGINE_TYPE(FeverScript, engine::Component)
public:
    static constexpr float kLogoPulseFrequency = 1; // per s
    static constexpr float kLogoPulseAmplitude = 0.08f;

    // The gauge, set at creation; nullptr when none lives.
    static FeverScript* Instance() { return s_Instance.Get(); }

    engine::Color MinimiseColor = engine::Color::White(); // the background while filling
    engine::Color MaximiseColor = engine::Color::White(); // the background when full
    float SmoothTimePosition = 0;                         // s
    float SmoothTimeColor = 0;                            // s
    float SmoothTimeLoadingBar = 0;                       // s
    engine::Handle<engine::UiImage> LogoImage;            // may be empty
    engine::Handle<engine::UiImage> LoadingBarBackground; // the bar's frame; may be empty
    engine::Handle<engine::UiImage> LoadingBar;           // the fill; may be empty
    std::vector<engine::Handle<engine::UiImage>> BackGroundImages;
    engine::DataEvent FeverClickEvent;
    bool IsHidden = true; // the gauge starts off screen
    float FeverValue = 0; // 0 to 1

    // Off the left edge; only when shown.
    void HideFever();
    // Half in while filling, all in when full; only when hidden.
    void ShowFever();
    void AddToFever(float value);
    // The value clamped to [0, 1]; a full gauge that is shown maximises. The bar follows over
    // SmoothTimeLoadingBar seconds, or over `smoothTime` (0: at once).
    void SetFeverValue(float value);
    void SetFeverValue(float value, float smoothTime);
    float GetFeverValue() const { return FeverValue; }
    // The gauge's button: fires FeverClickEvent when full, else nothing.
    void OnFeverClick();

protected:
    void Awake() override;
    void Start() override;

private:
    // The filling look at `place`: the minimise colour, an opaque bar, no pulse (hidden or minimised).
    void ShowFilling(float place);
    void Maximise();
    // Slides to x = −W / 2 + `gaugeWidths` × w (W the parent's width, w the gauge's).
    void SlideTo(float gaugeWidths);
    void TintBackgrounds(const engine::Color& color);
    void SetBarTransparency(float transparency);
    void SetBar(float value, float smoothTime);

    static inline engine::Handle<FeverScript> s_Instance;
};

} // namespace run
