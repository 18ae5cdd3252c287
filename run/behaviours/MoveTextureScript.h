#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"

#include <memory>

namespace engine
{
class Material;
class MeshRenderer;
} // namespace engine

namespace run
{

// Scrolls the main texture of its object's mesh along v. At its first frame it gives the renderer a material
// of its own, copied from the shared one, so that the scrolling shows on this object only, and stretches the
// texture's v tiling by Tiling.
class MoveTextureScript : public engine::Component
{
    ENGINE_TYPE(MoveTextureScript, engine::Component)
public:
    // Moves the texture by `lengh` tilings along v (the copy's v offset grows by its initial v scale times
    // `lengh`, wrapped back by 100 once past 100). Nothing before the first frame or without a material.
    void MoveTexture(float lengh);

    float Tiling = 1;                               // times the material's v tiling
    std::shared_ptr<engine::Material> MaterialCopy; // this object's own; null until the first frame
    engine::Handle<engine::MeshRenderer> ObjectMeshRenderer;
    engine::Vector2 InitTiling = engine::Vector2(1, 1); // the shared material's texture scale

protected:
    void Start() override;
};

} // namespace run
