#pragma once

#include "engine/render/Mesh.h"

#include <memory>

namespace engine
{

// The built-in meshes, centred on the origin with front faces outward and per-vertex normals and UVs:
//   Box       1 x 1 x 1, 24 vertices (one normal per face)
//   Cylinder  radius 0.5, height 2 along y, flat caps
//   Sphere    radius 0.5
//   Capsule   radius 0.5, height 2 along y (hemispheres included)
//   Plane     10 x 10 in the xz plane, facing +y, 10 x 10 cells
//   Quad      1 x 1 in the xy plane, facing -z (toward a camera that looks along +z)
//   Ring      a flat annulus in the xy plane, facing -z
enum class PrimitiveType
{
    Box,
    Cylinder,
    Sphere,
    Capsule,
    Plane,
    Quad,
    Ring,
};

// Options of the round primitives.
struct RoundPrimitiveDef
{
    float radius = 0.5f;
    // Full height along y (cylinder and capsule; at least 2 x radius for a capsule).
    float height = 2.0f;
    // Divisions around y (at least 3).
    int segments = 24;
    // Divisions from pole to pole (sphere and capsule; at least 2, rounded up to even for a capsule).
    int rings = 12;
};

struct RingDef
{
    float innerRadius = 0.25f;
    float outerRadius = 0.5f;
    int segments = 32;
};

class Primitives
{
public:
    // A new mesh of the given kind with its default size; the caller owns it.
    static std::shared_ptr<Mesh> Create(PrimitiveType type);

    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::One());
    static std::shared_ptr<Mesh> Cylinder(const RoundPrimitiveDef& def = {});
    static std::shared_ptr<Mesh> Sphere(const RoundPrimitiveDef& def = {});
    static std::shared_ptr<Mesh> Capsule(const RoundPrimitiveDef& def = {});
    static std::shared_ptr<Mesh> Plane(float size = 10.0f, int cells = 10);
    static std::shared_ptr<Mesh> Quad();
    static std::shared_ptr<Mesh> Ring(const RingDef& def = {});

    // The kind named "Box", "Cylinder", ... (exact case); false for another name.
    static bool TryParse(std::string_view name, PrimitiveType& out);
};

} // namespace engine
