/*
 * Wraps one canvas group behind calls that tolerate its absence. InitializeView looks the group up
 * and stores its authored alpha and flags, which ShowGroupByDefault writes back later. Fades run
 * in m_FadeTween, which holds one tween at a time, so a new fade replaces the last.
 */
#include "screens/framework/ViewGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>

namespace screens
{

ENGINE_REGISTER_TYPE(ViewGroup, "screens.ViewGroup") {}

ViewGroup::~ViewGroup() = default;

void ViewGroup::InitializeView()
{
    m_CanvasGroup = GetComponentInChildren<engine::CanvasGroup>(true);
    if (const engine::CanvasGroup* group = CanvasGroup())
    {
        // Has to happen before anything changes the group, or a changed state would be recorded as
        // the authored one. Without a group the defaults from the header stay.
        m_AlphaByDefault = group->GetAlpha();
        m_InteractableByDefault = group->IsInteractable();
        m_BlocksRaycastsByDefault = group->GetBlocksRaycasts();
    }
}

bool ViewGroup::IsInteractable() const
{
    const engine::CanvasGroup* group = CanvasGroup();
    return group && group->IsInteractable();
}

void ViewGroup::SetInteractable(bool interactable)
{
    if (engine::CanvasGroup* group = CanvasGroup())
    {
        group->SetInteractable(interactable);
        group->SetBlocksRaycasts(interactable);
    }
}

void ViewGroup::HideGroup()
{
    if (engine::CanvasGroup* group = CanvasGroup())
    {
        group->SetAlpha(0);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
}

void ViewGroup::ShowGroupByDefault()
{
    if (engine::CanvasGroup* group = CanvasGroup())
    {
        group->SetAlpha(m_AlphaByDefault);
        group->SetInteractable(m_InteractableByDefault);
        group->SetBlocksRaycasts(m_BlocksRaycastsByDefault);
    }
}

void ViewGroup::FadeTo(float fromPercent01, float toPercent01, float duration, float delay)
{
    // Stopped before the alpha is written, so the old fade cannot overwrite the starting value.
    m_FadeTween.Kill();
    if (engine::CanvasGroup* group = CanvasGroup())
        group->SetAlpha(std::clamp(fromPercent01, 0.0f, 1.0f));
    // The starting alpha holds during the delay: from 0 to 1 with duration 0.5 and delay 0.2, the
    // group stays at 0 for 0.2 seconds and reaches 1 at 0.7.
    FadeTo(toPercent01, duration, delay);
}

void ViewGroup::FadeTo(float toPercent01, float duration, float delay)
{
    // Comes before the group check, so the old fade ends even when no new one can start.
    m_FadeTween.Kill();
    engine::CanvasGroup* group = CanvasGroup();
    if (!group)
        return;
    m_FadeTween =
        engine::UiTweens::Fade(*group, std::clamp(toPercent01, 0.0f, 1.0f), duration).SetDelay(delay);
}

float ViewGroup::Alpha() const
{
    const engine::CanvasGroup* group = CanvasGroup();
    return group ? group->GetAlpha() : 1.0f;
}

} // namespace screens
