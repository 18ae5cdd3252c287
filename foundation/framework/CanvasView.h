#pragma once

#include "engine/core/Handle.h"
#include "foundation/framework/View.h"

namespace engine
{
class CanvasGroup;
}

namespace TavrinPackages::Tech::Structure
{

// A framework view over a canvas group: its alpha is the group's alpha (the group is found on the object on
// first use, or added), and a change of visibility first switches the group's ray-cast blocking. Subclasses
// (the currency and skin helpers, shop buttons, rewarded-video views) give DisposeManaged.
class CanvasView : public View
{
    ENGINE_TYPE(CanvasView, View)
public:
    float Alpha() const override;
    void SetAlpha(float alpha) override;
    void SetVisibility(bool show) override;

    engine::CanvasGroup& Group() const;

protected:
    void OnInitialization(FabricRetailer&) override {}
    void OnViewModelsReady() override {}

private:
    mutable engine::Handle<engine::CanvasGroup> canvasGroup;
};

} // namespace TavrinPackages::Tech::Structure
