#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine
{

// Holds the mesh that the MeshRenderer on the same object draws (and that a mesh collider may read).
class MeshFilter final : public Component
{
    ENGINE_TYPE(MeshFilter, Component)
public:
    // May be null. Shared: changing the mesh changes it for everyone who holds it.
    const std::shared_ptr<Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_Mesh = std::move(mesh); }

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<MeshFilter>& type);

private:
    std::shared_ptr<Mesh> m_Mesh;
};

} // namespace engine
