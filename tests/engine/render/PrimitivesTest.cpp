/*
 * Checks the built-in shapes as a caller of Primitives gets them: name, size, centring, winding
 * and normals. One table of cases drives both parameterised tests, so a kind added to the table is
 * measured and has its winding checked as well. Two plain tests then pin which way the flat
 * upright shapes face and how exactly a kind's name must be spelled.
 */
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine
{
namespace
{

// One row of the table. The size is the full extent on x, y and z, not half of it, and a flat
// shape has 0 on its thin axis.
struct PrimitiveCase
{
    PrimitiveType type;
    const char* name;
    Vector3 size;
};

class PrimitivesTest : public ::testing::TestWithParam<PrimitiveCase>
{
};

TEST_P(PrimitivesTest, HasTheDocumentedSizeAroundTheOrigin)
{
    const PrimitiveCase& c = GetParam();
    auto mesh = Primitives::Create(c.type);
    EXPECT_EQ(mesh->GetName(), c.name);
    const Bounds& bounds = mesh->GetBounds();
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(bounds.center[axis], 0.0f, 1e-5f) << "axis " << axis;
        EXPECT_NEAR(bounds.Size()[axis], c.size[axis], 1e-4f) << "axis " << axis;
    }
}

TEST_P(PrimitivesTest, FrontFacesPointTheWayOfTheirNormals)
{
    // Every triangle's winding agrees with the normals of its corners: front faces point outward.
    auto mesh = Primitives::Create(GetParam().type);
    const auto& v = mesh->Vertices();
    const auto& n = mesh->Normals();
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(mesh->UV().size(), v.size());
    const auto& indices = mesh->Triangles(0);
    ASSERT_FALSE(indices.empty());
    // The loop reads three indices at a time, so a count that is not a multiple of 3 would run
    // past the end.
    ASSERT_EQ(indices.size() % 3, 0u);
    for (size_t i = 0; i < indices.size(); i += 3)
    {
        const uint32_t a = indices[i];
        const uint32_t b = indices[i + 1];
        const uint32_t c = indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), v.size());
        // The sum of the corner normals stands for outward. A triangle without area gives a zero
        // cross product, so the strict comparison fails it just like a reversed one.
        const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        EXPECT_GT(Vector3::Dot(face, n[a] + n[b] + n[c]), 0.0f) << "triangle " << i / 3;
    }
    for (const Vector3& normal : n)
        EXPECT_NEAR(Vector3::Dot(normal, normal), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(EachKind, PrimitivesTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Box, "Box", {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Capsule, "Capsule", {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Plane, "Plane", {10, 0, 10}},
                                           PrimitiveCase{PrimitiveType::Quad, "Quad", {1, 1, 0}},
                                           PrimitiveCase{PrimitiveType::Ring, "Ring", {1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, QuadAndRingFaceACameraLookingAlongForward)
{
    for (PrimitiveType type : {PrimitiveType::Quad, PrimitiveType::Ring})
    {
        const auto mesh = Primitives::Create(type);
        for (const Vector3& normal : mesh->Normals())
            EXPECT_EQ(normal, Vector3::Back());
    }
}

TEST(Primitives, NamesParseToTheirKinds)
{
    // Starts as Box so that a later Capsule can only come from the parse.
    PrimitiveType type = PrimitiveType::Box;
    EXPECT_TRUE(Primitives::TryParse("Capsule", type));
    EXPECT_EQ(type, PrimitiveType::Capsule);
    // Case matters, and a failed parse leaves the earlier value in place.
    EXPECT_FALSE(Primitives::TryParse("capsule", type));
    EXPECT_EQ(type, PrimitiveType::Capsule);
}

} // namespace
} // namespace engine
