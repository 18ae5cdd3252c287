#pragma once

#include "screens/framework/Anchors.h"
#include "screens/framework/ViewGroup.h"

#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

namespace screens
{

// One part of a screen (a counter, a button, a panel). At creation it takes its own rectangle and records
// its authored anchors mapped into the safe area as InitAnchors, the box a screen's show sequence moves it
// to; the rectangle itself is left where it was authored until a slide moves it.
class ViewComponent : public ViewGroup
{
    ENGINE_TYPE(ViewComponent, ViewGroup)
public:
    ~ViewComponent() override = 0;

    // The part's rectangle; nullptr when its object has no rectangle transform.
    engine::RectTransform* Rect() const { return m_Rect.Get(); }
    void SetRect(engine::RectTransform* rect) { m_Rect = rect; }

    const Tavrin::Helper::Anchors& InitAnchors() const { return m_InitAnchors; }
    void SetInitAnchors(const Tavrin::Helper::Anchors& anchors) { m_InitAnchors = anchors; }

protected:
    void InitializeView() override;

private:
    engine::Handle<engine::RectTransform> m_Rect;
    Tavrin::Helper::Anchors m_InitAnchors;
};

} // namespace screens
