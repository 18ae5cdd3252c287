#include "engine/render/Mesh.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <tuple>

namespace engine
{
namespace
{

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MeshNormals, FrontFaceIsTheSideTheLeftHandedCrossProductPointsTo)
{
    // Seen from a camera at -z looking along +z, (0,0,0) -> (0,1,0) -> (1,0,0) runs clockwise: its front
    // faces the camera, toward -z.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2});
    mesh.RecalculateNormals();
    for (const Vector3& normal : mesh.Normals())
        ExpectNear(normal, Vector3::Back());
}

TEST(MeshNormals, DuplicatedVerticesKeepTheNormalsOfTheirOwnFaces)
{
    // Two faces of a cube corner sharing an edge by position only: vertices 0-2 on the floor (y = 0, facing
    // up), 3-5 on the wall (x = 0, facing -x), with 0/3 and 1/4 at the same positions.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    mesh.SetTriangles({0, 1, 2, 3, 4, 5});
    mesh.RecalculateNormals();
    for (int i = 0; i < 3; ++i)
        ExpectNear(mesh.Normals()[static_cast<size_t>(i)], Vector3::Up());
    for (int i = 3; i < 6; ++i)
        ExpectNear(mesh.Normals()[static_cast<size_t>(i)], Vector3::Left());
}

TEST(MeshNormals, SharedVerticesAverageTheirFacesAndUnusedOnesGetZero)
{
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}});
    mesh.SetTriangles({0, 1, 2, 0, 1, 3});
    mesh.RecalculateNormals();
    const float s = 1.0f / std::sqrt(2.0f);
    ExpectNear(mesh.Normals()[0], {-s, s, 0.0f});
    ExpectNear(mesh.Normals()[2], Vector3::Up());
    ExpectNear(mesh.Normals()[3], Vector3::Left());
    ExpectNear(mesh.Normals()[4], Vector3::Zero());
}

TEST(MeshNormals, ACubeRecalculatedHasOneNormalPerFace)
{
    auto box = Primitives::Box();
    box->RecalculateNormals();
    ASSERT_EQ(box->VertexCount(), 24);
    std::map<std::tuple<float, float, float>, int> perNormal;
    for (const Vector3& normal : box->Normals())
    {
        EXPECT_NEAR(std::fabs(normal.x) + std::fabs(normal.y) + std::fabs(normal.z), 1.0f, 1e-5f);
        ++perNormal[{normal.x, normal.y, normal.z}];
    }
    EXPECT_EQ(perNormal.size(), 6u);
    for (const auto& [normal, count] : perNormal)
        EXPECT_EQ(count, 4);
}

// A strip of quads along x that grows at its end, in two sub-meshes, as a procedural mesh does.
struct GrowingStrip
{
    std::vector<Vector3> vertices;
    std::vector<uint32_t> lower, upper;

    void AddQuad(float height)
    {
        const auto first = static_cast<uint32_t>(vertices.size());
        const float x = static_cast<float>(first / 2);
        vertices.insert(vertices.end(), {{x, height, 0}, {x, 0, 1}});
        if (first < 2)
            return;
        std::vector<uint32_t>& list = first % 4 == 0 ? lower : upper;
        list.insert(list.end(), {first - 2, first, first - 1, first - 1, first, first + 1});
    }
    void Upload(Mesh& mesh) const
    {
        mesh.SetVertices(vertices);
        mesh.SetTriangles(lower, 0);
        mesh.SetTriangles(upper, 1);
    }
};

TEST(MeshNormals, RecalculatedFromAVertexOnTheyMatchAWholeRecalculation)
{
    GrowingStrip strip;
    for (int i = 0; i < 6; ++i)
        strip.AddQuad(0.3f * static_cast<float>(i % 3));
    Mesh grown;
    grown.SetSubMeshCount(2);
    strip.Upload(grown);
    grown.RecalculateNormals();

    // Each new pair changes the normals of the pair before it: only those two are recalculated.
    for (int i = 6; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        const size_t unchanged = strip.vertices.size() - 2;
        strip.AddQuad(0.3f * static_cast<float>(i % 3));
        strip.Upload(grown);
        const uint64_t version = grown.Version();
        grown.RecalculateNormals(unchanged);
        EXPECT_GT(grown.Version(), version);

        Mesh whole;
        whole.SetSubMeshCount(2);
        strip.Upload(whole);
        whole.RecalculateNormals();
        ASSERT_EQ(grown.Normals().size(), whole.Normals().size());
        for (size_t v = 0; v < whole.Normals().size(); ++v)
            EXPECT_TRUE(Vector3::ExactlyEquals(grown.Normals()[v], whole.Normals()[v])) << "vertex " << v;
    }

    // Normals the mesh never had are recalculated whatever the first vertex said.
    Mesh fresh;
    fresh.SetSubMeshCount(2);
    strip.Upload(fresh);
    fresh.RecalculateNormals(strip.vertices.size());
    ASSERT_EQ(fresh.Normals().size(), strip.vertices.size());
    for (size_t v = 0; v < strip.vertices.size(); ++v)
        EXPECT_TRUE(Vector3::ExactlyEquals(fresh.Normals()[v], grown.Normals()[v])) << "vertex " << v;
}

TEST(MeshSubMeshes, HoldSeparateIndexListsIn32Bits)
{
    Mesh mesh;
    std::vector<Vector3> vertices(70000, Vector3::Zero());
    vertices[69999] = {1, 2, 3};
    mesh.SetVertices(vertices);
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({0, 1, 69999}, 0);
    mesh.SetTriangles({3, 4, 5, 6, 7, 8}, 1);
    EXPECT_EQ(mesh.Triangles(0).back(), 69999u);
    EXPECT_EQ(mesh.Triangles(1).size(), 6u);
    EXPECT_EQ(mesh.IndexCount(), 9u);
    EXPECT_EQ(mesh.AllTriangles().size(), 9u);
    EXPECT_TRUE(mesh.Triangles(2).empty());
}

TEST(MeshSubMeshes, BadTrianglesAreLoggedAndLeaveTheMeshAlone)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> indices;
        int subMesh;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not whole triangles", {0, 1}, 0, "whole number of triangles"},
        {"index past the vertices", {0, 1, 3}, 0, "past the 3 vertices"},
        {"missing sub-mesh", {0, 1, 2}, 1, "sub-mesh 1 does not exist"},
        {"negative sub-mesh", {0, 1, 2}, -1, "sub-mesh -1 does not exist"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh mesh("Groove");
        mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        mesh.SetTriangles({2, 1, 0});
        const uint64_t version = mesh.Version();
        LogCapture capture;
        mesh.SetTriangles(c.indices, c.subMesh);
        EXPECT_EQ(capture.Count(LogLevel::Error, c.message), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, "Groove"), 1);
        EXPECT_EQ(mesh.Triangles(0), (std::vector<uint32_t>{2, 1, 0}));
        EXPECT_EQ(mesh.Version(), version);
    }
}

TEST(MeshSubMeshes, IntIndicesAreCheckedThenConverted)
{
    Mesh mesh("Roll");
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    const std::vector<int> good{2, 1, 0};
    mesh.SetTriangles(std::span<const int>(good));
    EXPECT_EQ(mesh.Triangles(0), (std::vector<uint32_t>{2, 1, 0}));

    for (const std::vector<int>& bad : {std::vector<int>{0, -1, 2}, std::vector<int>{0, 1, 3}})
    {
        LogCapture capture;
        mesh.SetTriangles(std::span<const int>(bad));
        EXPECT_EQ(capture.Count(LogLevel::Error, "past the 3 vertices"), 1);
        EXPECT_EQ(mesh.Triangles(0), (std::vector<uint32_t>{2, 1, 0}));
    }
}

// A mesh rebuilt each frame from lists its owner keeps: copies land in the mesh's own storage, which is
// reused, and the owner's lists stay as they are.
TEST(MeshStorage, CopiedListsRefillTheStorageTheMeshAlreadyHas)
{
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> indices;
    auto fill = [&](float offset, int count = 30)
    {
        vertices.clear();
        uvs.clear();
        indices.clear();
        for (int i = 0; i < count; ++i)
        {
            const float f = static_cast<float>(i);
            vertices.emplace_back(f, f * f, offset * f);
            uvs.emplace_back(offset, f);
            indices.push_back(i);
        }
    };
    Mesh mesh;
    auto upload = [&]
    {
        mesh.SetVertices(std::span<const Vector3>(vertices));
        mesh.SetTriangles(std::span<const int>(indices));
        mesh.SetUV(std::span<const Vector2>(uvs));
        mesh.RecalculateNormals();
    };
    // Where the mesh keeps each list.
    struct Storage
    {
        const void* vertices;
        const void* normals;
        const void* uvs;
        const void* indices;
        bool operator==(const Storage&) const = default;
    };
    auto storage = [&]
    {
        return Storage{mesh.Vertices().data(), mesh.Normals().data(), mesh.UV().data(),
                       mesh.Triangles(0).data()};
    };

    fill(0);
    upload();
    Storage before = storage();
    const std::vector<Vector3> firstNormals = mesh.Normals();
    fill(5);
    upload();
    EXPECT_TRUE(storage() == before);
    EXPECT_EQ(mesh.Vertices(), vertices);
    EXPECT_EQ(mesh.UV(), uvs);
    EXPECT_EQ(vertices.size(), 30u) << "the owner's lists are copied, not taken";
    EXPECT_NE(mesh.Normals(), firstNormals) << "normals of the new positions";

    // A list that grows by a triangle at each rebuild moves to larger storage now and then, not each time.
    fill(5, 33);
    upload();
    before = storage();
    fill(5, 36);
    upload();
    EXPECT_TRUE(storage() == before);
    EXPECT_EQ(mesh.VertexCount(), 36);
}

TEST(MeshBounds, FollowTheVertices)
{
    Mesh mesh;
    EXPECT_EQ(mesh.GetBounds(), Bounds{});
    mesh.SetVertices({{-1, 0, 2}, {3, 4, 2}, {1, -2, 6}});
    ExpectNear(mesh.GetBounds().center, {1, 1, 4});
    ExpectNear(mesh.GetBounds().extents, {2, 3, 2});
    mesh.SetVertices({{0.5f, 0.5f, 0.5f}});
    ExpectNear(mesh.GetBounds().center, {0.5f, 0.5f, 0.5f});
    ExpectNear(mesh.GetBounds().extents, Vector3::Zero());
}

TEST(MeshLifetime, ChangesBumpTheVersionAndReleaseDropsTheData)
{
    Mesh mesh;
    Mesh other;
    EXPECT_NE(mesh.Serial(), other.Serial());
    uint64_t version = mesh.Version();
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_GT(mesh.Version(), version);
    version = mesh.Version();
    mesh.SetTriangles({0, 1, 2});
    EXPECT_GT(mesh.Version(), version);
    version = mesh.Version();
    mesh.RecalculateNormals();
    EXPECT_GT(mesh.Version(), version);

    mesh.SetSubMeshCount(2);
    mesh.Release();
    EXPECT_TRUE(mesh.IsReleased());
    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_EQ(mesh.IndexCount(), 0u);
    EXPECT_EQ(mesh.SubMeshCount(), 1);
    EXPECT_TRUE(mesh.Normals().empty());
}

} // namespace
} // namespace engine
