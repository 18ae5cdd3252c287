#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"

#include <memory>

namespace engine
{
class Material;
class MeshRenderer;
class Transform;
} // namespace engine

namespace course
{

// Keeps the wood texture of one piece of a turning log continuous with the rest of the log: the texture turns
// with the log (u offset from the piece's angle about the log's axis) and runs on along its length (v offset
// from the piece's distance to the log's origin, v scale from the piece's length). At creation it gives its
// renderer a material of its own, copied from the one in slot MainMaterialID, and refreshes against its
// parent.
class TurningLogTextureTiling : public engine::Component
{
    ENGINE_TYPE(TurningLogTextureTiling, engine::Component)
public:
    int MainMaterialID = 0; // data: the renderer's material slot to tile
    engine::Handle<engine::MeshRenderer> MR;
    std::shared_ptr<engine::Material> MainMaterial; // this piece's own copy; null without a usable slot
    engine::Vector2 InitTextureScale = engine::Vector2(1, 1);
    engine::Vector2 InitTextureOffset = engine::Vector2(0, 0);

    // Against the log's rotating part, whose up axis is the log's axis. Nothing without a material.
    void RefreshTexture(const engine::Transform& rotatingPart);
    // Against the parent; nothing for a root object.
    void RefreshTexture();

protected:
    void Awake() override;
};

} // namespace course
