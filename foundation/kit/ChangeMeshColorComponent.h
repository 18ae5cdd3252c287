#pragma once

#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases the main colour of every material of a mesh renderer (the renderer's own copies); the colour is read
// from the first material (white when it has none). At the end the target is also written to each material's
// "_TintColor".
class ChangeMeshColorComponent : public ColorAnimationComponent
{
    ENGINE_TYPE(ChangeMeshColorComponent, engine::Component)
public:
    engine::Handle<engine::MeshRenderer>
        MeshRendererComponent; // may be empty or destroyed: the animation then ends without writing

protected:
    bool HasTarget() const override { return static_cast<bool>(MeshRendererComponent); }
    engine::Color ReadColor() const override;
    void WriteColor(const engine::Color& color) override;
    void OnReachedTarget() override;
};

} // namespace foundation
