#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"

namespace screens
{

// A UI button drawn over a shadow: pressed, it sinks 60 % of the way onto the shadow, and released it goes
// back to its rest offset. The shadow is the first child of the button's parent. The button's own behaviour
// (tint, click) runs first in each case.
class MyButtonUI : public engine::Button
{
    ENGINE_TYPE(MyButtonUI, engine::Button)
public:
    static constexpr float kPressedOffsetShare = 0.4f; // of the rest offset kept while pressed

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

    engine::Handle<engine::Transform> shadow; // empty when the button has no parent
    engine::Vector3 initOffsetPosition;       // the button's rest position relative to the shadow, local

protected:
    void Awake() override;

private:
    void PlaceOverShadow(float offsetShare);
};

} // namespace screens
