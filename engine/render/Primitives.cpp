/*
 * Generates the vertices, normals, texture coordinates and triangles of simple shapes and hands
 * them over as new meshes. Each shape function fills a local MeshBuilder: vertices go in first,
 * because triangles refer to them by index and get their winding from the stored positions, and
 * Build comes last. Round shapes close by repeating their first vertices at the full turn, so
 * neighbour indices need no wrap-around. Create picks a shape by kind with its default arguments,
 * and TryParse turns a name into such a kind.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace engine
{

namespace
{

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Collects vertices and triangles; triangles are wound so that their front faces point along a given outward
// direction, which keeps every primitive's winding right by construction.
class MeshBuilder
{
public:
    // Vertices are stored as given and never merged, so the three lists stay parallel and one
    // index addresses position, normal and texture coordinate alike.
    uint32_t AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv)
    {
        m_Positions.push_back(position);
        m_Normals.push_back(normal);
        m_UV.push_back(uv);
        return static_cast<uint32_t>(m_Positions.size() - 1);
    }

    // Adds (a, b, c), or (a, c, b) when that is the order whose front faces `outward`; skips degenerate ones.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward)
    {
        // The cross product is perpendicular to the triangle and as long as twice its area, so the
        // test below drops triangles whose doubled area is under 1e-8, such as those with two
        // corners on the same pole.
        const Vector3 face = Vector3::Cross(m_Positions[b] - m_Positions[a], m_Positions[c] - m_Positions[a]);
        if (Vector3::Dot(face, face) < 1e-16f)
            return;
        // Only the sign matters, so `outward` need not have unit length. In Quad the first three
        // corners give a face of (0, 0, 1) against the normal (0, 0, -1): the dot product is -1
        // and a-b-c is stored as a-c-b.
        if (Vector3::Dot(face, outward) < 0.0f)
            std::swap(b, c);
        m_Indices.insert(m_Indices.end(), {a, b, c});
    }

    // The quad a-b-c-d (corners in order around it) as two triangles.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vector3& outward)
    {
        AddTriangle(a, b, c, outward);
        AddTriangle(a, c, d, outward);
    }

    // The reference points into the list, so it must not be kept across an AddVertex, which may
    // move the elements.
    const Vector3& NormalOf(uint32_t index) const { return m_Normals[index]; }
    // The index the next vertex will get.
    uint32_t NextIndex() const { return static_cast<uint32_t>(m_Positions.size()); }

    // Gives the collected lists away, so it must be the last call on a builder.
    std::shared_ptr<Mesh> Build(std::string name)
    {
        auto mesh = Mesh::Create(std::move(name));
        mesh->SetVertices(std::move(m_Positions));
        mesh->SetNormals(std::move(m_Normals));
        mesh->SetUV(std::move(m_UV));
        mesh->SetTriangles(std::move(m_Indices));
        return mesh;
    }

private:
    std::vector<Vector3> m_Positions;
    std::vector<Vector3> m_Normals;
    std::vector<Vector2> m_UV;
    std::vector<uint32_t> m_Indices;
};

Vector3 AroundY(float angle, float radius, float y)
{
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A flat disc of `segments` wedges at height y, facing `normal` (+y or -y).
void AddDisc(MeshBuilder& builder, float radius, float y, int segments, const Vector3& normal)
{
    // The disc adds its own vertices even where a cylinder's side already has some at the same
    // places, because the flat cap normal differs from the side's radial one.
    const uint32_t center = builder.AddVertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    const uint32_t first = center + 1;
    // One rim vertex more than there are wedges: the last wedge ends at first + segments, which
    // lies where the rim began.
    for (int i = 0; i <= segments; ++i)
    {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        builder.AddVertex(AroundY(angle, radius, y), normal,
                          {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (int i = 0; i < segments; ++i)
        builder.AddTriangle(center, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1),
                            normal);
}

// A latitude-longitude surface: `rowCount` + 1 rows of `segments` + 1 vertices; row r lies at polar angle
// polar(r) and is lifted by lift(r) along y. Used by the sphere and the capsule.
template <typename Polar, typename Lift>
void AddLatLong(MeshBuilder& builder, float radius, int segments, int rowCount, Polar polar, Lift lift,
                float totalHeight)
{
    const auto columns = static_cast<uint32_t>(segments + 1);
    const uint32_t first = builder.NextIndex();
    for (int row = 0; row <= rowCount; ++row)
    {
        const float theta = polar(row);
        const float y = std::cos(theta);
        const float ringRadius = std::sin(theta);
        // The last column repeats the first one's positions with u = 1 instead of 0. With shared
        // vertices and 24 segments, the last strip would run the texture back from 23/24 to 0.
        for (int column = 0; column <= segments; ++column)
        {
            const float angle = kTwoPi * static_cast<float>(column) / static_cast<float>(segments);
            // The sine and cosine of theta make this unit length. The lift is added to the
            // position only, so a moved hemisphere keeps the normals of a sphere.
            const Vector3 normal = AroundY(angle, ringRadius, y);
            const Vector3 position = normal * radius + Vector3(0.0f, lift(row), 0.0f);
            // Height maps linearly to v, from 0 at the bottom to 1 at the top. In the default
            // capsule, 2 high, the upper equator at y = 0.5 gets 0.5 + 0.5 / 2 = 0.75.
            const float v = 0.5f + position.y / totalHeight;
            builder.AddVertex(position, normal,
                              {static_cast<float>(column) / static_cast<float>(segments), v});
        }
    }
    for (int row = 0; row < rowCount; ++row)
    {
        for (uint32_t column = 0; column < static_cast<uint32_t>(segments); ++column)
        {
            const uint32_t a = first + static_cast<uint32_t>(row) * columns + column;
            const uint32_t b = a + 1;
            const uint32_t c = b + columns;
            const uint32_t d = a + columns;
            // The sum of the corner normals points away from the surface at the quad's middle. In
            // the top row a and b coincide on the pole, so AddTriangle skips a-b-c and keeps
            // a-c-d, leaving one triangle per column there.
            const Vector3 outward =
                builder.NormalOf(a) + builder.NormalOf(b) + builder.NormalOf(c) + builder.NormalOf(d);
            builder.AddQuad(a, b, c, d, outward);
        }
    }
}

} // namespace

std::shared_ptr<Mesh> Primitives::Create(PrimitiveType type)
{
    switch (type)
    {
    case PrimitiveType::Box:
        return Box();
    case PrimitiveType::Cylinder:
        return Cylinder();
    case PrimitiveType::Sphere:
        return Sphere();
    case PrimitiveType::Capsule:
        return Capsule();
    case PrimitiveType::Plane:
        return Plane();
    case PrimitiveType::Quad:
        return Quad();
    case PrimitiveType::Ring:
        return Ring();
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return Box();
}

// Leaves `out` untouched when no name matches.
bool Primitives::TryParse(std::string_view name, PrimitiveType& out)
{
    static constexpr std::array<std::pair<std::string_view, PrimitiveType>, 7> kNames = {{
        {"Box", PrimitiveType::Box},
        {"Cylinder", PrimitiveType::Cylinder},
        {"Sphere", PrimitiveType::Sphere},
        {"Capsule", PrimitiveType::Capsule},
        {"Plane", PrimitiveType::Plane},
        {"Quad", PrimitiveType::Quad},
        {"Ring", PrimitiveType::Ring},
    }};
    for (const auto& [primitiveName, type] : kNames)
    {
        if (primitiveName == name)
        {
            out = type;
            return true;
        }
    }
    return false;
}

std::shared_ptr<Mesh> Primitives::Box(const Vector3& size)
{
    MeshBuilder builder;
    const Vector3 half = size * 0.5f;
    // Each face: its normal and two in-plane axes; corners at normal +- u +- v.
    const std::array<std::array<Vector3, 3>, 6> faces = {{
        {Vector3::Right(), Vector3::Forward(), Vector3::Up()},
        {Vector3::Left(), Vector3::Back(), Vector3::Up()},
        {Vector3::Up(), Vector3::Right(), Vector3::Forward()},
        {Vector3::Down(), Vector3::Right(), Vector3::Back()},
        {Vector3::Forward(), Vector3::Left(), Vector3::Up()},
        {Vector3::Back(), Vector3::Right(), Vector3::Up()},
    }};
    auto scaled = [&](const Vector3& v) { return Vector3(v.x * half.x, v.y * half.y, v.z * half.z); };
    // The axes are scaled by the half extents while the stored normal stays unit length. For size
    // (2, 4, 6) the upper face has its centre at (0, 2, 0) and its corners a and c at (-1, 2, -3)
    // and (1, 2, 3). The order of u and v does not matter for winding, since AddQuad corrects it.
    for (const auto& [normal, u, v] : faces)
    {
        const Vector3 center = scaled(normal);
        const uint32_t a = builder.AddVertex(center - scaled(u) - scaled(v), normal, {0.0f, 0.0f});
        const uint32_t b = builder.AddVertex(center + scaled(u) - scaled(v), normal, {1.0f, 0.0f});
        const uint32_t c = builder.AddVertex(center + scaled(u) + scaled(v), normal, {1.0f, 1.0f});
        const uint32_t d = builder.AddVertex(center - scaled(u) + scaled(v), normal, {0.0f, 1.0f});
        builder.AddQuad(a, b, c, d, normal);
    }
    return builder.Build("Box");
}

std::shared_ptr<Mesh> Primitives::Cylinder(const RoundPrimitiveDef& def)
{
    MeshBuilder builder;
    // With two segments the side would collapse into a flat sheet and neighbouring normals would
    // cancel out, leaving no outward direction for the quads.
    const int segments = std::max(def.segments, 3);
    const float halfHeight = def.height * 0.5f;
    const uint32_t first = builder.NextIndex();
    for (int i = 0; i <= segments; ++i)
    {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 normal = AroundY(angle, 1.0f, 0.0f);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        // Vertices alternate bottom and top, so step i owns indices first + 2i and first + 2i + 1,
        // which the quads below rely on.
        builder.AddVertex(AroundY(angle, def.radius, -halfHeight), normal, {u, 0.0f});
        builder.AddVertex(AroundY(angle, def.radius, halfHeight), normal, {u, 1.0f});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
    {
        const uint32_t bottom = first + 2 * i;
        builder.AddQuad(bottom, bottom + 2, bottom + 3, bottom + 1,
                        builder.NormalOf(bottom) + builder.NormalOf(bottom + 2));
    }
    AddDisc(builder, def.radius, halfHeight, segments, Vector3::Up());
    AddDisc(builder, def.radius, -halfHeight, segments, Vector3::Down());
    return builder.Build("Cylinder");
}

std::shared_ptr<Mesh> Primitives::Sphere(const RoundPrimitiveDef& def)
{
    MeshBuilder builder;
    // Two rings are the least that leave a row between the poles; with one, both rows would be
    // poles and enclose nothing.
    const int rings = std::max(def.rings, 2);
    AddLatLong(
        builder, def.radius, std::max(def.segments, 3), rings,
        [rings](int row)
        { return std::numbers::pi_v<float> * static_cast<float>(row) / static_cast<float>(rings); },
        [](int) { return 0.0f; }, 2.0f * def.radius);
    return builder.Build("Sphere");
}

std::shared_ptr<Mesh> Primitives::Capsule(const RoundPrimitiveDef& def)
{
    MeshBuilder builder;
    // Rounds an odd ring count up to even: 7 rings give 4 per hemisphere, 12 give 6.
    const int half = std::max((def.rings + 1) / 2, 1);
    // How far each hemisphere moves from the origin: 0.5 for height 2 and radius 0.5. A height
    // below the diameter gives 0, so the shape becomes a sphere and the band's triangles have no
    // area and are skipped.
    const float offset = std::max(def.height * 0.5f - def.radius, 0.0f);
    // Rows 0..half are the top hemisphere, rows half+1..2*half+1 the bottom one: the cylinder between them
    // is the band joining rows half and half+1, which share the equator's polar angle.
    const float step = std::numbers::pi_v<float> * 0.5f / static_cast<float>(half);
    // With half = 6 the step is 15 degrees: rows 6 and 7 both come out at 90 degrees, lifted by
    // +offset and -offset, and row 13 reaches the lower pole at 12 x 15 = 180.
    AddLatLong(
        builder, def.radius, std::max(def.segments, 3), 2 * half + 1,
        [half, step](int row) { return step * static_cast<float>(row <= half ? row : row - 1); },
        [half, offset](int row) { return row <= half ? offset : -offset; }, 2.0f * (def.radius + offset));
    return builder.Build("Capsule");
}

std::shared_ptr<Mesh> Primitives::Plane(float size, int cells)
{
    MeshBuilder builder;
    cells = std::max(cells, 1);
    const auto columns = static_cast<uint32_t>(cells + 1);
    for (int row = 0; row <= cells; ++row)
    {
        for (int column = 0; column <= cells; ++column)
        {
            const float u = static_cast<float>(column) / static_cast<float>(cells);
            const float v = static_cast<float>(row) / static_cast<float>(cells);
            builder.AddVertex({(u - 0.5f) * size, 0.0f, (v - 0.5f) * size}, Vector3::Up(), {u, v});
        }
    }
    for (uint32_t row = 0; row < static_cast<uint32_t>(cells); ++row)
    {
        for (uint32_t column = 0; column < static_cast<uint32_t>(cells); ++column)
        {
            // Rows are cells + 1 vertices long, so the stride is `columns`, not `cells`. With 10
            // cells, row 2 and column 3 give a = 25 with the other corners at 26, 37 and 36; for
            // size 10, vertex 25 lies at (-2, 0, -3).
            const uint32_t a = row * columns + column;
            builder.AddQuad(a, a + 1, a + 1 + columns, a + columns, Vector3::Up());
        }
    }
    return builder.Build("Plane");
}

std::shared_ptr<Mesh> Primitives::Quad()
{
    MeshBuilder builder;
    const uint32_t a = builder.AddVertex({-0.5f, -0.5f, 0.0f}, Vector3::Back(), {0.0f, 0.0f});
    const uint32_t b = builder.AddVertex({0.5f, -0.5f, 0.0f}, Vector3::Back(), {1.0f, 0.0f});
    const uint32_t c = builder.AddVertex({0.5f, 0.5f, 0.0f}, Vector3::Back(), {1.0f, 1.0f});
    const uint32_t d = builder.AddVertex({-0.5f, 0.5f, 0.0f}, Vector3::Back(), {0.0f, 1.0f});
    builder.AddQuad(a, b, c, d, Vector3::Back());
    return builder.Build("Quad");
}

std::shared_ptr<Mesh> Primitives::Ring(const RingDef& def)
{
    MeshBuilder builder;
    const int segments = std::max(def.segments, 3);
    for (int i = 0; i <= segments; ++i)
    {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 direction(std::cos(angle), std::sin(angle), 0.0f);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        // Inner and outer vertices alternate, with u running around the ring and v across it. An
        // inner radius of 0 puts the inner vertices on one point, so half of the triangles are
        // skipped and a full disc remains.
        builder.AddVertex(direction * def.innerRadius, Vector3::Back(), {u, 0.0f});
        builder.AddVertex(direction * def.outerRadius, Vector3::Back(), {u, 1.0f});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
    {
        const uint32_t inner = 2 * i;
        builder.AddQuad(inner, inner + 1, inner + 3, inner + 2, Vector3::Back());
    }
    return builder.Build("Ring");
}

} // namespace engine
