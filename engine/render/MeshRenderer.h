#pragma once

#include "engine/render/RendererComponent.h"

namespace engine
{

// Draws the mesh of the MeshFilter on the same object: sub-mesh i with material slot i. Sub-meshes without
// a material (or with a null one) and slots past the sub-meshes draw nothing.
class MeshRenderer final : public RendererComponent
{
    ENGINE_TYPE(MeshRenderer, RendererComponent)
public:
    // The mesh's local bounds moved to the world; a box of size 0 at the object's position without a mesh.
    Bounds GetBounds() const override;
    void CollectDraws(DrawList& list) const override;

private:
    const Mesh* DrawnMesh() const;
};

} // namespace engine
