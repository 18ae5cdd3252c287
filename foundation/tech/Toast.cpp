/*
 * Plays a message box's whole life as one routine. Init stores the parts and starts Fade, which
 * raises the alpha to 1, waits, lowers it to 0, then announces the end and destroys the object.
 * Without Init nothing is shown or cleaned up.
 */
#include "foundation/tech/Toast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace TavrinPackages::Tech
{

ENGINE_REGISTER_TYPE(Toast, "TavrinPackages.Tech.Toast") {}

namespace
{
// Alpha change per unscaled second while fading (a fade lasts about 0.1 s).
constexpr float kFadeSpeed = 10.0f;
} // namespace

void Toast::Init(engine::CanvasGroup& canvasGroup, engine::Text& text, float duration)
{
    m_CanvasGroup = &canvasGroup;
    m_MessageTxt = &text;
    m_Duration = duration;
    // Set before the routine starts, since the fade-in climbs from the current alpha.
    canvasGroup.SetAlpha(0);
    StartRoutine(Fade());
}

std::string Toast::Message() const
{
    return m_MessageTxt ? m_MessageTxt->GetText() : std::string();
}

void Toast::SetMessage(std::string message)
{
    if (m_MessageTxt)
        m_MessageTxt->SetText(std::move(message));
}

engine::Routine Toast::Fade()
{
    // Evaluated again at each step: a 0.02 s frame gives 0.2, so about five steps fade the box in.
    auto step = [] { return kFadeSpeed * static_cast<float>(engine::Time::UnscaledDeltaTime()); };
    // If the canvas group is gone the loop ends, and the routine still reaches the hide event.
    while (m_CanvasGroup && m_CanvasGroup->GetAlpha() < 1.0f)
    {
        m_CanvasGroup->SetAlpha(std::min(1.0f, m_CanvasGroup->GetAlpha() + step()));
        co_await engine::WaitForSecondsRealtime(engine::Time::UnscaledDeltaTime() / 2.0);
    }
    co_await engine::WaitForSecondsRealtime(m_Duration);
    while (m_CanvasGroup && m_CanvasGroup->GetAlpha() > 0.0f)
    {
        m_CanvasGroup->SetAlpha(std::max(0.0f, m_CanvasGroup->GetAlpha() - step()));
        co_await engine::WaitForSecondsRealtime(engine::Time::UnscaledDeltaTime() / 2.0);
    }
    // Raised before the destruction, so listeners receive a toast that still exists.
    OnToastHide.Raise(*this);
    engine::Runtime::Destroy(&GetGameObject());
}

} // namespace TavrinPackages::Tech
