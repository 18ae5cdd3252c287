/*
 * Checks mesh geometry: computed normals, index lists per sub-mesh, bounds, storage and version
 * numbers. Much of it compares a cheap update with a full one: a strip grows step by step in one
 * mesh, a second mesh is built from the same lists from nothing, and the two must agree exactly.
 * Helper strips generate those lists and keep the changes at their ends, which the partial updates
 * depend on. Vertices are uploaded before triangles, because indices are checked against the
 * current vertex count, and normals come last. Refused input must log an error and leave contents
 * and version as they were.
 */
#include "engine/render/Mesh.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <tuple>
#include <type_traits>

namespace engine
{
namespace
{

// Compares by component with a small tolerance, since normalising a sum of face normals rounds.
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
    // The edges from vertex 0 are (0,1,0) and (1,0,0). Their cross product is (0,0,-1), which is
    // Back; swapping two indices would turn it round.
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
    // Faces are summed by vertex index, not by position. The floor edges (0,0,1) and (1,0,0) cross
    // to (0,1,0), the wall edges (0,0,1) and (0,1,0) to (-1,0,0), and the doubled corners do not
    // mix them.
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
    // The same floor and wall as above, but now both use vertices 0 and 1. No triangle uses vertex
    // 4.
    mesh.SetTriangles({0, 1, 2, 0, 1, 3});
    mesh.RecalculateNormals();
    // Up plus Left is (-1, 1, 0), of length 1.414, so a shared corner gets (-0.707, 0.707, 0).
    // Vertices 2 and 3 lie on one face each and keep its normal. Vertex 4 has a zero sum, which
    // must stay zero and not be divided by its length.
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
    // Six faces with four corners each: corners are not shared between faces, or the edges would
    // be smoothed.
    ASSERT_EQ(box->VertexCount(), 24);
    std::map<std::tuple<float, float, float>, int> perNormal;
    for (const Vector3& normal : box->Normals())
    {
        // For a vector of length 1 the absolute components add up to 1 when it lies along an axis,
        // and to more otherwise.
        EXPECT_NEAR(std::fabs(normal.x) + std::fabs(normal.y) + std::fabs(normal.z), 1.0f, 1e-5f);
        // The key uses exact floats, so the four corners of a face have to come out identical to
        // be counted together. Positive and negative zero compare equal and do not split a group.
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
    // Both lists index the one vertex list. Neighbouring quads go to different lists, so normals
    // at their common pair need faces from both sub-meshes.
    std::vector<uint32_t> lower, upper;

    // Adds two vertices at the next x and joins them to the pair before. The first call has
    // nothing to join, so it leaves the pair without triangles.
    void AddQuad(float height)
    {
        // Index of the new pair's first vertex. Two vertices share each x, so index 6 lies at x =
        // 3.
        const auto first = static_cast<uint32_t>(vertices.size());
        const float x = static_cast<float>(first / 2);
        vertices.insert(vertices.end(), {{x, height, 0}, {x, 0, 1}});
        if (first < 2)
            return;
        // `first` rises by 2, so the remainder switches between 2 and 0: the quad at 2 goes to
        // `upper`, the one at 4 to `lower`. For 4 the triangles are 2, 4, 3 and 3, 4, 5.
        std::vector<uint32_t>& list = first % 4 == 0 ? lower : upper;
        list.insert(list.end(), {first - 2, first, first - 1, first - 1, first, first + 1});
    }
    // Vertices go first, since SetTriangles refuses indices past those the mesh holds.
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
    // Six calls give 12 vertices and five quads. The heights repeat 0, 0.3, 0.6, so neighbouring
    // quads tilt differently and a stale normal would show.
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
        // Read before the new pair is added, so it is the index of the last old pair. With 12
        // vertices it is 10: vertices 10 to 13 are recalculated and 0 to 9 keep their normals,
        // which therefore have to survive the upload.
        const size_t unchanged = strip.vertices.size() - 2;
        strip.AddQuad(0.3f * static_cast<float>(i % 3));
        strip.Upload(grown);
        // Taken after the upload, which changes the version itself, so the rise checked below
        // comes from the normals.
        const uint64_t version = grown.Version();
        grown.RecalculateNormals(unchanged);
        EXPECT_GT(grown.Version(), version);

        Mesh whole;
        whole.SetSubMeshCount(2);
        strip.Upload(whole);
        whole.RecalculateNormals();
        ASSERT_EQ(grown.Normals().size(), whole.Normals().size());
        // No tolerance is allowed. Float sums depend on their order, so the partial path has to
        // add the faces at a vertex in an order that rounds as the full one does.
        for (size_t v = 0; v < whole.Normals().size(); ++v)
            EXPECT_TRUE(Vector3::ExactlyEquals(grown.Normals()[v], whole.Normals()[v])) << "vertex " << v;
    }

    // Normals the mesh never had are recalculated whatever the first vertex said.
    Mesh fresh;
    fresh.SetSubMeshCount(2);
    strip.Upload(fresh);
    // The first vertex equals the vertex count, 24, which would leave nothing to do if the mesh
    // already had normals.
    fresh.RecalculateNormals(strip.vertices.size());
    ASSERT_EQ(fresh.Normals().size(), strip.vertices.size());
    for (size_t v = 0; v < strip.vertices.size(); ++v)
        EXPECT_TRUE(Vector3::ExactlyEquals(fresh.Normals()[v], grown.Normals()[v])) << "vertex " << v;
}

// A strip of quads along x in two sub-meshes, closed by an end pair far above it that every added quad
// replaces, as the roll replaces its end cap: the lists change only at their ends.
struct CappedStrip
{
    // The opening pair is there from the start, so AddQuad can join to it even on its first call.
    // `uv` runs parallel to the vertices and must be cut and extended with them.
    std::vector<Vector3> vertices{{0, 0, 0}, {0, 0, 1}};
    std::vector<Vector2> uv{{0, 0}, {1, 0}};
    std::vector<int> lower, upper;

    // Index of the first cap vertex. Before the first quad there is no cap and the result is 0, so
    // a caller using it as a kept count keeps nothing. The two opening vertices keep the
    // subtraction from going below zero.
    size_t CapStart() const { return vertices.size() - 2; }
    // Replaces the cap by a pair at the end of the strip, a quad joining it, and a new cap of one triangle
    // at `capHeight` (in `lower`, its last entry).
    void AddQuad(float height, float capHeight)
    {
        // The first call finds just the opening pair and has no cap to remove. Later the last two
        // vertices, their uv and the last three entries of `lower` are the cap.
        if (vertices.size() > 2)
        {
            const size_t cap = CapStart();
            vertices.resize(cap);
            uv.resize(cap);
            lower.resize(lower.size() - 3);
        }
        // With the cap gone this is where the new pair starts. On the second call six vertices are
        // cut to four, so the pair is 4 and 5 at x = 2, the new cap is 6 and 7 at x = 3, and the
        // quad 2, 4, 3, 3, 4, 5 goes to `lower`.
        const int first = static_cast<int>(vertices.size());
        const float x = static_cast<float>(first / 2);
        vertices.insert(vertices.end(),
                        {{x, height, 0}, {x, 0, 1}, {x + 1, capHeight, 0}, {x + 1, capHeight, 1}});
        uv.insert(uv.end(), {{0, x}, {1, x}, {0, 0}, {0, 0}});
        std::vector<int>& list = first % 4 == 0 ? lower : upper;
        list.insert(list.end(), {first - 2, first, first - 1, first - 1, first, first + 1});
        // Added after the quad, which may have gone to `lower` too. The next call cuts three
        // entries off the end and would remove part of a quad if the order were reversed.
        lower.insert(lower.end(), {first, first + 2, first + 3});
    }
    // The reference for the partial updates: every list is set in full and the normals are
    // computed from all the triangles.
    void UploadWhole(Mesh& mesh) const
    {
        mesh.SetVertices(vertices);
        mesh.SetTriangles(std::span<const int>(lower), 0);
        mesh.SetTriangles(std::span<const int>(upper), 1);
        mesh.SetUV(uv);
        mesh.RecalculateNormals();
    }
};

void ExpectSameMesh(const Mesh& actual, const Mesh& expected)
{
    // A size mismatch ends this lambda before it can index past the shorter list, but the caller
    // goes on to compare the other lists. The element type picks the Vector2 or Vector3
    // comparison.
    auto same = [](const auto& a, const auto& b, const char* what)
    {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(std::remove_cvref_t<decltype(a[i])>::ExactlyEquals(a[i], b[i])) << what << " " << i;
    };
    same(actual.Vertices(), expected.Vertices(), "vertex");
    same(actual.Normals(), expected.Normals(), "normal");
    same(actual.UV(), expected.UV(), "uv");
    EXPECT_EQ(actual.Triangles(0), expected.Triangles(0));
    EXPECT_EQ(actual.Triangles(1), expected.Triangles(1));
    EXPECT_TRUE(actual.GetBounds() == expected.GetBounds());
}

// Long enough for the saved runs of vertices and triangles to matter; the cap is the highest point, so the
// bounds must shrink back when it is replaced lower.
TEST(MeshTail, EachReplacedTailLeavesWhatAWholeRebuildGives)
{
    CappedStrip strip;
    Mesh grown;
    grown.SetSubMeshCount(2);
    for (int i = 0; i < 150; ++i)
    {
        SCOPED_TRACE(i);
        // The kept counts describe the strip without its cap, so they are read before AddQuad
        // replaces it. At i = 2 there are 8 vertices of which 6 are kept, and 9 entries in `lower`
        // of which 6 are kept.
        const size_t keptVertices = strip.CapStart();
        const size_t keptLower = strip.lower.empty() ? 0 : strip.lower.size() - 3;
        const size_t keptUpper = strip.upper.size();
        // The cap climbs slowly from 5, but at i = 39, 79 and 119 it drops to 1. That is below the
        // strip's own top of 0.3 * 4 = 1.2, so at i = 39 the highest point falls from 5.38 to 1.2.
        strip.AddQuad(0.3f * static_cast<float>(i % 5),
                      i % 40 == 39 ? 1.0f : 5.0f + 0.01f * static_cast<float>(i));
        const uint64_t version = grown.Version();
        // Each entry holds the complete new list and how many of its leading indices the mesh
        // already has.
        const SubMeshTail tails[] = {{strip.lower, keptLower}, {strip.upper, keptUpper}};
        // This one call replaces the uploads of vertices, triangles and uv and the recalculation
        // of normals, so no other setter is called on `grown` after its sub-meshes are set up.
        grown.ReplaceTail(keptVertices, strip.vertices, strip.uv, tails);
        EXPECT_GT(grown.Version(), version);

        Mesh whole;
        whole.SetSubMeshCount(2);
        strip.UploadWhole(whole);
        ExpectSameMesh(grown, whole);
        // Each step builds on the mesh of the step before, so one difference would be reported
        // again by all that follow.
        if (HasFailure())
            return;
    }
}

// The mesh takes no more than it holds and the given lists hold; normals it did not recalculate itself are
// recalculated whole.
TEST(MeshTail, KeptCountsBeyondTheListsAndForeignNormalsFallBackToAWholeRebuild)
{
    CappedStrip strip;
    for (int i = 0; i < 4; ++i)
        strip.AddQuad(0.5f * static_cast<float>(i), 2);
    Mesh whole;
    whole.SetSubMeshCount(2);
    strip.UploadWhole(whole);

    // Far more than the strip has: 12 vertices, 15 entries in `lower` and 12 in `upper`.
    constexpr size_t kTooMany = 1000;
    const SubMeshTail tails[] = {{strip.lower, kTooMany}, {strip.upper, kTooMany}};
    Mesh fresh;
    fresh.SetSubMeshCount(2);
    // An empty mesh has nothing to keep, so the counts come down to 0 and everything is taken from
    // the lists.
    fresh.ReplaceTail(kTooMany, strip.vertices, strip.uv, tails);
    ExpectSameMesh(fresh, whole);

    // Kept prefixes longer than the given lists, which begin as the mesh does: the mesh is cut to them.
    Mesh shrunk;
    shrunk.SetSubMeshCount(2);
    strip.UploadWhole(shrunk);
    CappedStrip shorter;
    // The first four vertices and the first quad, 0, 2, 1, 1, 2, 3, which is the start of `upper`.
    // `lower` stays empty, so its sub-mesh loses all its triangles.
    shorter.vertices.assign(strip.vertices.begin(), strip.vertices.begin() + 4);
    shorter.uv.assign(strip.uv.begin(), strip.uv.begin() + 4);
    shorter.upper.assign(strip.upper.begin(), strip.upper.begin() + 6);
    const SubMeshTail shorterTails[] = {{shorter.lower, kTooMany}, {shorter.upper, kTooMany}};
    // Kept counts come down to 4 vertices, 0 and 6 indices. Nothing new is added, yet vertices 2
    // and 3 lose the faces of the removed triangles, so their normals must change.
    shrunk.ReplaceTail(kTooMany, shorter.vertices, shorter.uv, shorterTails);
    Mesh shorterWhole;
    shorterWhole.SetSubMeshCount(2);
    shorter.UploadWhole(shorterWhole);
    ExpectSameMesh(shrunk, shorterWhole);

    Mesh foreign;
    foreign.SetSubMeshCount(2);
    strip.UploadWhole(foreign);
    // These are not the strip's own normals. The call below claims that everything is kept, and
    // the mesh must still replace them instead of trusting them.
    foreign.SetNormals(std::vector<Vector3>(strip.vertices.size(), Vector3::Up()));
    foreign.ReplaceTail(kTooMany, strip.vertices, strip.uv, tails);
    ExpectSameMesh(foreign, whole);
}

// Moving a replaced vertex turns the kept triangles that use it, and with them their kept corners' normals.
TEST(MeshTail, AReplacedCornerOfAKeptTriangleRecalculatesItsOtherCorners)
{
    CappedStrip strip;
    // One quad gives six vertices: the opening pair 0 and 1, the pair 2 and 3, and the cap 4 and
    // 5. `lower` is the cap triangle 2, 4, 5.
    strip.AddQuad(0, 2);
    Mesh grown;
    grown.SetSubMeshCount(2);
    strip.UploadWhole(grown);
    // Raising vertex 5 from 2 to 4 tilts that triangle though none of its indices change.
    strip.vertices[5].y = 4;
    const SubMeshTail tails[] = {{strip.lower, strip.lower.size()}, {strip.upper, strip.upper.size()}};
    // Five vertices and all indices count as kept. Vertices 2 and 4 lie below the kept count but
    // need new normals, and the one at 2 also has to add the quad's two faces again.
    grown.ReplaceTail(5, strip.vertices, strip.uv, tails);
    Mesh whole;
    whole.SetSubMeshCount(2);
    strip.UploadWhole(whole);
    ExpectSameMesh(grown, whole);
}

TEST(MeshTail, BadNewIndicesAreRefusedLikeSetTrianglesRefusesThem)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3> vertices;
        std::vector<int> lower;
        // Leading entries of `lower` claimed as already in the mesh. The checks must cover these
        // as well when the vertex count falls.
        size_t keptLower;
        // How many of the three tails below are passed. With 1, sub-mesh 1 is not mentioned and
        // keeps its triangles; with 3, the last tail has no sub-mesh to go to.
        int lists;
        const char* message;
    };
    const std::vector<Vector3> four{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    // Each case starts from a mesh of four vertices with triangles 2, 1, 0 and 1, 2, 3. In the two
    // cases with fewer vertices the indices themselves are old: index 2 no longer fits two
    // vertices, and index 3 in the unmentioned sub-mesh no longer fits three.
    const std::vector<Case> cases = {
        {"new index past the vertices", four, {2, 1, 0, 1, 2, 4}, 3, 2, "index 4 is past the 4 vertices"},
        {"negative new index", four, {2, 1, 0, 1, -1, 3}, 3, 2, "index -1 is past the 4 vertices"},
        {"not whole triangles", four, {2, 1, 0, 1, 2}, 3, 2, "whole number of triangles"},
        {"kept index past fewer vertices",
         {four.begin(), four.begin() + 2},
         {2, 1, 0},
         3,
         2,
         "index 2 is past the 2 vertices"},
        {"unchanged sub-mesh past fewer vertices",
         {four.begin(), four.begin() + 3},
         {2, 1, 0},
         3,
         1,
         "index 3 is past the 3 vertices"},
        {"more lists than sub-meshes", four, {2, 1, 0}, 3, 3, "sub-mesh 2 does not exist"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh mesh("Roll");
        mesh.SetSubMeshCount(2);
        mesh.SetVertices(four);
        mesh.SetTriangles({2, 1, 0}, 0);
        mesh.SetTriangles({1, 2, 3}, 1);
        mesh.RecalculateNormals();
        const uint64_t version = mesh.Version();
        const std::vector<int> upper{1, 2, 3};
        const SubMeshTail tails[] = {{c.lower, c.keptLower}, {upper, 3}, {upper, 0}};
        LogCapture capture;
        mesh.ReplaceTail(2, c.vertices, {},
                         std::span<const SubMeshTail>(tails, static_cast<size_t>(c.lists)));
        EXPECT_EQ(capture.Count(LogLevel::Error, c.message), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, "Mesh.ReplaceTail \"Roll\""), 1);
        // A refusal must change nothing at all. The whole input has to be checked before the first
        // write, or a bad index would leave new vertices with old triangles.
        EXPECT_EQ(mesh.Version(), version);
        EXPECT_EQ(mesh.VertexCount(), 4);
        EXPECT_EQ(mesh.Triangles(0), (std::vector<uint32_t>{2, 1, 0}));
        EXPECT_EQ(mesh.Triangles(1), (std::vector<uint32_t>{1, 2, 3}));
    }
}

TEST(MeshSubMeshes, HoldSeparateIndexListsIn32Bits)
{
    Mesh mesh;
    // More than the 65536 vertices that 16-bit indices can address. Cut to 16 bits, 69999 would
    // come back as 4463.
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
    // Reading a sub-mesh that does not exist gives an empty list.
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
    // The mesh has three vertices, so 2 is the highest valid index, and one sub-mesh, so 0 is the
    // only valid number.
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
        // The order 2, 1, 0 appears in none of the cases, so a partly written list could not pass
        // for the old one.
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

    // A negative index gets the same message as one that is too large, and the good list set
    // before stays in place for both.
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
    // Refills the lists with points (i, i * i, offset * i). Offset 0 keeps them in the plane z = 0
    // and offset 5 tilts them, so the normals differ. Each index is used once, so `count` must be
    // a multiple of three.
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
        // Addresses are compared and not followed, so it does not matter that a list which has
        // moved leaves its old address invalid.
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
    // A copy, because the next upload writes into the same storage and a reference would show the
    // new normals.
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
    // Growing from 30 to 33 may move the lists, so the addresses are taken afresh. Going on to 36
    // must then fit in the spare room, which storage grown to the exact size would not have.
    before = storage();
    fill(5, 36);
    upload();
    EXPECT_TRUE(storage() == before);
    EXPECT_EQ(mesh.VertexCount(), 36);
}

TEST(MeshBounds, FollowTheVertices)
{
    Mesh mesh;
    // A mesh without vertices has default bounds, not ones stretched from some starting extreme.
    EXPECT_EQ(mesh.GetBounds(), Bounds{});
    mesh.SetVertices({{-1, 0, 2}, {3, 4, 2}, {1, -2, 6}});
    // The lowest corner is (-1, -2, 2) and the highest (3, 4, 6). Half their sum is (1, 1, 4) and
    // half their difference (2, 3, 2).
    ExpectNear(mesh.GetBounds().center, {1, 1, 4});
    ExpectNear(mesh.GetBounds().extents, {2, 3, 2});
    // New vertices replace the old bounds instead of widening them, and a single point has no
    // extent.
    mesh.SetVertices({{0.5f, 0.5f, 0.5f}});
    ExpectNear(mesh.GetBounds().center, {0.5f, 0.5f, 0.5f});
    ExpectNear(mesh.GetBounds().extents, Vector3::Zero());
}

TEST(MeshLifetime, ChangesBumpTheVersionAndReleaseDropsTheData)
{
    Mesh mesh;
    Mesh other;
    EXPECT_NE(mesh.Serial(), other.Serial());
    // The version is read again before each change, so every setter has to raise it by itself.
    uint64_t version = mesh.Version();
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_GT(mesh.Version(), version);
    version = mesh.Version();
    mesh.SetTriangles({0, 1, 2});
    EXPECT_GT(mesh.Version(), version);
    version = mesh.Version();
    mesh.RecalculateNormals();
    EXPECT_GT(mesh.Version(), version);

    // A second sub-mesh is added first, so that the return to one after Release can be seen.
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
