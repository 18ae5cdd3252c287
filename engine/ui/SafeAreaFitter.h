#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine
{

// Keeps its rectangle on the screen's safe area (Screen::SafeArea): the anchors follow the safe area as
// fractions of the screen, with no size delta or offset. Meant for a child of a root canvas (whose rectangle
// is the whole screen); content placed inside it avoids notches and gesture bars. Refreshed by every layout
// pass, so a change of insets or screen size shows at the next draw or ray cast.
class SafeAreaFitter : public LayoutSelfController
{
    ENGINE_TYPE(SafeAreaFitter, LayoutSelfController)
public:
    void FitSelf() override;
};

} // namespace engine
