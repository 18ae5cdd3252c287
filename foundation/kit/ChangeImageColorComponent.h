#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/UiImage.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases a UI image's colour.
class ChangeImageColorComponent : public ColorAnimationComponent
{
    ENGINE_TYPE(ChangeImageColorComponent, engine::Component)
public:
    engine::Handle<engine::UiImage>
        ImageComponent; // may be empty or destroyed: the animation then ends without writing

protected:
    bool HasTarget() const override { return static_cast<bool>(ImageComponent); }
    engine::Color ReadColor() const override;
    void WriteColor(const engine::Color& color) override;
};

} // namespace foundation
