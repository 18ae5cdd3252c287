#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace screens
{

// One segment of a progress bar: its visual part stretches along x with an InBack easing.
class ProgressUnit : public engine::Component
{
    ENGINE_TYPE(ProgressUnit, engine::Component)
public:
    // Tweens the visual's local x scale to `endValue` over `duration` seconds of game time and calls
    // `callback` (may be empty) when the tween completes; a duration of 0 completes at the tween step of this
    // frame. Without a visual it logs an error and nothing is called. The tween stops silently, without the
    // callback, if the visual is destroyed first.
    engine::Tween SetProgressTo(float endValue, float duration, std::function<void()> callback = {});

    engine::Handle<engine::Transform> m_ProgressVisual; // the stretched part
};

} // namespace screens
