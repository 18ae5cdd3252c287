#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine
{

// Geometry for a mesh collider, in the collider object's local units: vertices and triangles (three indices
// per triangle into `vertices`). Shared, immutable once handed to a collider.
struct CollisionMesh
{
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;

    size_t TriangleCount() const { return indices.size() / 3; }
};

} // namespace engine
