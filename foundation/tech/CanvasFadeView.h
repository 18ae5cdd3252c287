#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/tech/SingletonMB.h"

namespace TavrinPackages::Tech
{

// The callback type of a fade view's events.
using StateEvent = engine::Event<>;

// A screen panel that is a scene singleton and fades its canvas group in and out over game time. The events
// are static per derived class T: every listener hears every instance of that class. During either fade the
// group takes no input; it takes input again only when a fade-in ends. A duration <= 0 ends the fade at the
// next frame step with the end values. With no group set the view keeps its state and touches nothing.
//
// A derived class declares ENGINE_TYPE(T, engine::Component) and registers itself.
template <typename T> class View : public SingletonMB<T>
{
public:
    static inline StateEvent OnHide;
    static inline StateEvent OnShow;
    static inline StateEvent OnTransitionFinished;

    float m_FadeInDuration = 0.3f;  // seconds
    float m_FadeOutDuration = 0.3f; // seconds

    // The panel's group; may be empty, and may be destroyed before the view.
    void SetGroup(engine::CanvasGroup* group) { m_Group = group; }
    engine::CanvasGroup* GetGroup() const { return m_Group.Get(); }

    bool IsVisible() const { return m_Visible; }
    bool IsInTransition() const { return m_InTransition; }

    void Awake() override { Init(); }

    // Hidden at once: alpha 0, no input.
    virtual void Init()
    {
        m_Visible = false;
        ApplyToGroup(0.0f, false);
    }

    virtual void Show()
    {
        Transition(true);
        OnShow.Raise();
    }

    // Fades out only when visible; raises OnHide in every case.
    virtual void Hide()
    {
        if (m_Visible)
            Transition(false);
        OnHide.Raise();
    }

    void Update() override
    {
        if (!m_InTransition)
            return;
        const float t = m_Duration > 0.0f ? (Now() - m_StartTime) / m_Duration : 1.0f;
        if (t < 1.0f)
        {
            SetAlpha(m_Visible ? t : 1.0f - t);
            return;
        }
        m_InTransition = false;
        ApplyToGroup(m_Visible ? 1.0f : 0.0f, m_Visible);
        OnTransitionFinished.Raise();
    }

protected:
    // Starts a fade over the full range towards `visible`, whatever the alpha is now.
    void Transition(bool visible)
    {
        m_Visible = visible;
        m_StartTime = Now();
        m_InTransition = true;
        m_Duration = visible ? m_FadeInDuration : m_FadeOutDuration;
        if (engine::CanvasGroup* group = m_Group.Get())
        {
            group->SetInteractable(false);
            group->SetBlocksRaycasts(false);
        }
    }

private:
    static float Now() { return static_cast<float>(engine::Time::GameTime()); }

    void SetAlpha(float alpha)
    {
        if (engine::CanvasGroup* group = m_Group.Get())
            group->SetAlpha(alpha);
    }

    void ApplyToGroup(float alpha, bool takesInput)
    {
        engine::CanvasGroup* group = m_Group.Get();
        if (!group)
            return;
        group->SetAlpha(alpha);
        group->SetInteractable(takesInput);
        group->SetBlocksRaycasts(takesInput);
    }

    engine::Handle<engine::CanvasGroup> m_Group;
    bool m_Visible = false;
    float m_StartTime = 0.0f; // seconds of game time
    float m_Duration = 0.0f;  // seconds
    bool m_InTransition = false;
};

} // namespace TavrinPackages::Tech
