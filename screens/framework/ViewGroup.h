#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace screens
{

// Base of screens and their parts: a wrapper of the first canvas group on its object or below it. The
// group's alpha and flags as authored are recorded at creation and can be restored. Without a canvas group
// every operation does nothing and the group reads as not interactable.
class ViewGroup : public engine::Component
{
    ENGINE_TYPE(ViewGroup, engine::Component)
public:
    ~ViewGroup() override = 0;

    // Reads the group's interactable flag; setting writes both the interactable and the ray-cast flags, so a
    // group that is not interactable catches no touches either.
    bool IsInteractable() const;
    void SetInteractable(bool interactable);

    // Alpha 0, not interactable, no ray casts, at once.
    void HideGroup();
    // Alpha and both flags back to their authored values, at once.
    void ShowGroupByDefault();

    // Kills the running fade, sets the alpha to `fromPercent01` at once, then fades to `toPercent01` over
    // `duration` seconds after `delay` seconds; both alphas clamped to [0, 1]. The fade is a tween of its
    // own, outside any screen sequence.
    void FadeTo(float fromPercent01, float toPercent01, float duration, float delay);
    // The same from the current alpha.
    void FadeTo(float toPercent01, float duration, float delay);

    // The group's alpha (1 without a group).
    float Alpha() const;

protected:
    // The start-up at creation: finds the canvas group and records its authored state. Overrides call the
    // base first.
    virtual void InitializeView();

    engine::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
    void SetCanvasGroup(engine::CanvasGroup* group) { m_CanvasGroup = group; }

private:
    void Awake() final { InitializeView(); }

    engine::Tween m_FadeTween;
    bool m_InteractableByDefault = true;
    bool m_BlocksRaycastsByDefault = true;
    float m_AlphaByDefault = 1;
    engine::Handle<engine::CanvasGroup> m_CanvasGroup;
};

} // namespace screens
