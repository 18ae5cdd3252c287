#pragma once

#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases a sprite renderer's colour.
class ChangeSpriteRendererColorComponent : public ColorAnimationComponent
{
    ENGINE_TYPE(ChangeSpriteRendererColorComponent, engine::Component)
public:
    engine::Handle<engine::SpriteRenderer>
        SpriteRendererComponent; // may be empty or destroyed: the animation then ends without writing

protected:
    bool HasTarget() const override { return static_cast<bool>(SpriteRendererComponent); }
    engine::Color ReadColor() const override;
    void WriteColor(const engine::Color& color) override;
};

} // namespace foundation
