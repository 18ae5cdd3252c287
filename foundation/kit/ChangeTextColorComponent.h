#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases a UI text's colour.
class ChangeTextColorComponent : public ColorAnimationComponent
{
    ENGINE_TYPE(ChangeTextColorComponent, engine::Component)
public:
    engine::Handle<engine::Text>
        TextComponent; // may be empty or destroyed: the animation then ends without writing

protected:
    bool HasTarget() const override { return static_cast<bool>(TextComponent); }
    engine::Color ReadColor() const override;
    void WriteColor(const engine::Color& color) override;
};

} // namespace foundation
