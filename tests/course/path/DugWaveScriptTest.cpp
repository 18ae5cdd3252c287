/*
 * Feeds depth and length points to a component that builds the mesh of a log being cut, and
 * compares its lists and mesh with worked results. Vertices 0 to 3 are the front face, 4 to 7 the
 * end face, and from 8 on comes the top strip of left/right pairs, whose last two pairs are the
 * tail. Init builds the flat log and comes before any point. Outer wood is gathered in
 * TrianglesMat1 and cut wood in TrianglesMat2, but the mesh holds them the other way round, cut
 * wood first.
 */
#include "course/path/DugWaveScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/course/path/GeometryExpectations.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <utility>

namespace course
{
namespace
{

using engine::Vector2;
using engine::Vector3;
using testing::ExpectPoints;

// A log 2 wide (h = 1), 1 deep and 10 long.
constexpr float kWidth = 2;
// The uncut top lies at y 0 and the underside at y -1; a cut of depth d puts its vertices at y -d.
constexpr float kDepth = 1;
constexpr float kLength = 10;

// A strip of left (x -1) / right (x 1) pairs at the given (y, z).
std::vector<Vector3> Strip(std::initializer_list<Vector2> pairs)
{
    // A pair's x field holds the height and its y field the distance along z: {-0.2f, 3} becomes
    // (-1, -0.2, 3) and (1, -0.2, 3).
    std::vector<Vector3> strip;
    for (const Vector2& pair : pairs)
    {
        strip.emplace_back(-1, pair.x, pair.y);
        strip.emplace_back(1, pair.x, pair.y);
    }
    return strip;
}

// The flat strip's tail before any dig point.
const std::vector<Vector3> kFlatStrip = Strip({{0, 0}, {0, 10}});

class DugWaveScriptTest : public engine::testing::RuntimeFixture
{
protected:
    // Leaves Init to the caller, so a test can first put another mesh in the filter. Either
    // drawing component can be left out to test the error path.
    DugWaveScript& MakeWave(bool withFilter = true, bool withRenderer = true)
    {
        engine::GameObject& object = engine::GameObject::Create("DugWave");
        if (withFilter)
            m_Filter = object.AddComponent<engine::MeshFilter>();
        if (withRenderer)
            object.AddComponent<engine::MeshRenderer>();
        auto* wave = object.AddComponent<DugWaveScript>();
        wave->DepthMax = kDepth;
        wave->Width = kWidth;
        wave->LenghtMax = kLength;
        return *wave;
    }

    DugWaveScript& InitWave()
    {
        DugWaveScript& wave = MakeWave();
        wave.Init();
        return wave;
    }

    // Points are depth first, then length. Their order matters, because a point shorter than the
    // one before it is dropped.
    static void Dig(DugWaveScript& wave, std::initializer_list<std::pair<float, float>> points)
    {
        for (const auto& [depth, length] : points)
            wave.AddPortion(depth, length);
    }

    // The strip as it stands in the combined vertex list, after the two faces.
    static std::vector<Vector3> StripOf(const DugWaveScript& wave)
    {
        // Skips the two faces of four vertices each.
        return {wave.Vertices().begin() + 8, wave.Vertices().end()};
    }
    static std::vector<Vector3> FaceTop(const DugWaveScript& wave, int face)
    {
        // A face's two top vertices follow its two bottom ones, so face 0 has its top at 2 and 3,
        // and face 1 at 6 and 7.
        const auto top = wave.Vertices().begin() + 4 * face + 2;
        return {top, top + 2};
    }

    // The filter of the wave made last; stays null when the wave is made without one.
    engine::MeshFilter* m_Filter = nullptr;
};

// The component keeps its triangles as int and the mesh as uint32_t, so they need the same type
// before they can be compared.
std::vector<uint32_t> AsIndices(const std::vector<int>& triangles)
{
    return {triangles.begin(), triangles.end()};
}

TEST_F(DugWaveScriptTest, AFixedSequenceOfPointsBuildsTheGoldenMesh)
{
    DugWaveScript& wave = InitWave();
    // Flat start to z 3; deeper; above the surface; behind the cut (ignored); equal length; the last point.
    Dig(wave, {{0.2f, 3}, {0.4f, 4}, {-0.1f, 5}, {0.3f, 4.5f}, {0.3f, 5}, {0.5f, 9.995f}});

    // The first point lies beyond 5 × 0.2 = 1, so it adds two pairs at z 3, one at y 0 and one at
    // -0.2. Depth -0.1 is held at y 0, length 4.5 is dropped for being behind 5, and 9.995 counts
    // as the end. That makes 8 strip pairs: 16 vertices after the 8 of the faces.
    ExpectPoints(wave.Vertices(),
                 {// front face
                  {-1, -1, 0},
                  {1, -1, 0},
                  {-1, 0, 0},
                  {1, 0, 0},
                  // end face, its top down to the last depth
                  {1, -1, 10},
                  {-1, -1, 10},
                  {1, -0.5f, 10},
                  {-1, -0.5f, 10},
                  // strip
                  {-1, 0, 0},
                  {1, 0, 0},
                  {-1, 0, 3},
                  {1, 0, 3},
                  {-1, -0.2f, 3},
                  {1, -0.2f, 3},
                  {-1, -0.4f, 4},
                  {1, -0.4f, 4},
                  {-1, 0, 5},
                  {1, 0, 5},
                  {-1, -0.3f, 5},
                  {1, -0.3f, 5},
                  // tail, dropped to the last depth at the far end
                  {-1, -0.5f, 10},
                  {1, -0.5f, 10},
                  {-1, -0.5f, 10},
                  {1, -0.5f, 10}},
                 "vertex");
    // The second coordinate is the vertex's z. The first runs from left 0 to right 1 on the front
    // face, but from left 1 to right 0 on the end face and the strip.
    ExpectPoints(wave.UVs(), {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 10}, {1, 10}, {0, 10}, {1, 10},
                              {1, 0}, {0, 0}, {1, 3}, {0, 3}, {1, 3},  {0, 3},  {1, 4},  {0, 4},
                              {1, 5}, {0, 5}, {1, 5}, {0, 5}, {1, 10}, {0, 10}, {1, 10}, {0, 10}},
                 "uv");
    // The first twelve indices are the faces. A strip triangle is outer wood when its first vertex
    // has y 0, so the vertical step at z 3, which starts at vertices 10 and 11, belongs here.
    const std::vector<int> uncut = {0, 2,  1,  1,  2,  3,  4,  6,  5,  5,  6,  7,  8,  10, 9,
                                    9, 10, 11, 10, 12, 11, 11, 12, 13, 16, 18, 17, 17, 18, 19};
    // Starts at vertices 12 to 15 and 18 to 21, all below y 0. Vertices 22 and 23 start no
    // triangle, as a strip triangle needs two more vertices after its first.
    const std::vector<int> cut = {12, 14, 13, 13, 14, 15, 14, 16, 15, 15, 16, 17,
                                  18, 20, 19, 19, 20, 21, 20, 22, 21, 21, 22, 23};
    EXPECT_EQ(wave.TrianglesMat1(), uncut);
    EXPECT_EQ(wave.TrianglesMat2(), cut);
    EXPECT_TRUE(wave.FirstPointAdded());
    EXPECT_TRUE(wave.LastPointAdded());

    const std::shared_ptr<engine::Mesh>& mesh = m_Filter->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetName(), "Wave");
    ASSERT_EQ(mesh->SubMeshCount(), 2);
    EXPECT_EQ(mesh->Triangles(0), AsIndices(cut)) << "sub-mesh 0 is the cut wood";
    EXPECT_EQ(mesh->Triangles(1), AsIndices(uncut));
    ExpectPoints(mesh->Vertices(), wave.Vertices(), "mesh vertex");
    ExpectPoints(mesh->UV(), wave.UVs(), "mesh uv");
    // Only the number of normals is checked here; their values are compared in the whole-rebuild
    // test.
    EXPECT_EQ(mesh->Normals().size(), wave.Vertices().size()) << "normals are recalculated";
}

TEST_F(DugWaveScriptTest, BeforeAnyPointTheTopIsFlatOuterWood)
{
    DugWaveScript& wave = InitWave();

    ExpectPoints(wave.Wave(), kFlatStrip, "strip");
    EXPECT_EQ(wave.TrianglesMat1(),
              (std::vector<int>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7, 8, 10, 9, 9, 10, 11}));
    EXPECT_TRUE(wave.TrianglesMat2().empty());
    EXPECT_TRUE(m_Filter->GetMesh()->Triangles(0).empty());
    // Starts at 8 to pass over the upright faces. Normals pointing up also show that the strip is
    // wound to face outwards.
    for (size_t i = 8; i < wave.Vertices().size(); ++i)
        testing::ExpectNear(m_Filter->GetMesh()->Normals()[i], Vector3::Up(), "strip normal faces up");
}

struct FirstPointCase
{
    const char* name;
    float depth;
    float length;
    float frontTop; // y of the front face's top
    std::vector<Vector3> strip;
};

class DugWaveFirstPointTest : public DugWaveScriptTest, public ::testing::WithParamInterface<FirstPointCase>
{
};

TEST_P(DugWaveFirstPointTest, StartsTheCutAtTheFrontOrWithAStep)
{
    const FirstPointCase& c = GetParam();
    DugWaveScript& wave = InitWave();
    // The limit is 5 × 0.2 = 1 in all three cases. A cut at the front lowers the starting pair and
    // adds one more before the tail, 4 pairs in all; a step keeps the start flat and adds two, 5
    // in all.
    wave.AddPortion(c.depth, c.length);

    EXPECT_TRUE(wave.FirstPointAdded());
    ExpectPoints(FaceTop(wave, 0), {{-1, c.frontTop, 0}, {1, c.frontTop, 0}}, "front top");
    ExpectPoints(wave.Wave(), c.strip, "strip");
}

// Strips given as their left/right pairs, (y, z) each; the last two pairs are the tail.
INSTANTIATE_TEST_SUITE_P(
    Cases, DugWaveFirstPointTest,
    ::testing::Values(
        // 0.5 < 5 x 0.2: the front face's top goes down and the cut starts at z 0.
        FirstPointCase{"AtTheFront", 0.2f, 0.5f, -0.2f,
                       Strip({{-0.2f, 0}, {-0.2f, 0.5f}, {0, 0.5f}, {0, 10}})},
        // Flat to the entry point, then a vertical step; 5 x depth itself is not "closer".
        FirstPointCase{"FurtherAlong", 0.2f, 3, 0, Strip({{0, 0}, {0, 3}, {-0.2f, 3}, {0, 3}, {0, 10}})},
        FirstPointCase{"ExactlyFiveTimesTheDepth", 0.2f, 1, 0,
                       Strip({{0, 0}, {0, 1}, {-0.2f, 1}, {0, 1}, {0, 10}})}),
    [](const auto& info) { return info.param.name; });

TEST_F(DugWaveScriptTest, APointBehindTheCutIsIgnoredAndAnEqualLengthAccepted)
{
    DugWaveScript& wave = InitWave();
    Dig(wave, {{0.2f, 3}, {0.3f, 4}});
    const std::vector<Vector3> before = wave.Vertices();

    // 3.9 is behind the 4 already reached, so the whole vertex list must stay as it was.
    wave.AddPortion(0.5f, 3.9f);
    ExpectPoints(wave.Vertices(), before, "vertex after a point behind the cut");

    wave.AddPortion(0.5f, 4);
    // The saved list holds the 8 face vertices as well as the strip, so they come off before the
    // one new pair is added.
    ASSERT_EQ(wave.Wave().size(), before.size() - 8 + 2);
    // The tail takes the last four vertices, so the newest pair begins six from the end.
    const size_t pair = wave.Wave().size() - 6;
    ExpectPoints(std::vector<Vector3>{wave.Wave()[pair], wave.Wave()[pair + 1]},
                 {{-1, -0.5f, 4}, {1, -0.5f, 4}}, "pair at the same length");
}

TEST_F(DugWaveScriptTest, APointAboveTheSurfaceAddsAnUncutPair)
{
    DugWaveScript& wave = InitWave();
    // A negative depth is held at the surface: -0.5 gives y 0 and not a ridge at 0.5.
    Dig(wave, {{0.2f, 3}, {-0.5f, 5}});

    const size_t pair = wave.Wave().size() - 6;
    ExpectPoints(std::vector<Vector3>{wave.Wave()[pair], wave.Wave()[pair + 1]}, {{-1, 0, 5}, {1, 0, 5}},
                 "pair above the surface");
    // The two triangles that start at this pair are outer wood.
    const int b = 8 + static_cast<int>(pair);
    const std::vector<int>& uncut = wave.TrianglesMat1();
    const std::vector<int> expected = {b, b + 2, b + 1, b + 1, b + 2, b + 3};
    // The two triangles are searched for as one run of six, since they stand next to each other in
    // the list.
    EXPECT_NE(std::search(uncut.begin(), uncut.end(), expected.begin(), expected.end()), uncut.end());
    // Vertex b + 3 belongs to the tail, which is flat here. It would turn up among the cut
    // triangles only if this pair or the tail had been sorted wrongly.
    EXPECT_EQ(std::count(wave.TrianglesMat2().begin(), wave.TrianglesMat2().end(), b + 3), 0);
}

TEST_F(DugWaveScriptTest, TheLastPointFinishesTheLogAndLaterPointsChangeNothing)
{
    DugWaveScript& wave = InitWave();
    Dig(wave, {{0.2f, 3}, {0.4f, 6}});
    const size_t stripBefore = wave.Wave().size();

    // 9.995 is short of the end but still counts as the last point, and the vertices are put at
    // exactly z 10.
    wave.AddPortion(0.7f, kLength - 0.005f);
    EXPECT_TRUE(wave.LastPointAdded());
    EXPECT_EQ(wave.Wave().size(), stripBefore) << "the last point adds no pair";
    // The tail no longer starts at the last cut's z: both its pairs move to the far end, so the
    // strip runs straight from the pair at z 6 down to depth 0.7 at z 10.
    ExpectPoints(std::vector<Vector3>(wave.Wave().end() - 4, wave.Wave().end()),
                 {{-1, -0.7f, 10}, {1, -0.7f, 10}, {-1, -0.7f, 10}, {1, -0.7f, 10}}, "tail");
    ExpectPoints(FaceTop(wave, 1), {{1, -0.7f, 10}, {-1, -0.7f, 10}}, "end face top");

    const std::vector<Vector3> finished = wave.Vertices();
    const std::vector<int> finishedCut = wave.TrianglesMat2();
    // Lengths short of the end, at it and past it are all tried, to show that nothing gets in once
    // the log is finished.
    Dig(wave, {{0.9f, 9}, {0.9f, 10}, {0.1f, 12}});
    ExpectPoints(wave.Vertices(), finished, "vertex after the last point");
    EXPECT_EQ(wave.TrianglesMat2(), finishedCut);
}

TEST_F(DugWaveScriptTest, APointJustShortOfTheToleranceIsNotTheLast)
{
    DugWaveScript& wave = InitWave();
    Dig(wave, {{0.2f, 3}, {0.4f, kLength - 0.02f}});

    EXPECT_FALSE(wave.LastPointAdded());
    // Six pairs: the start, the two of the step at z 3, the new one at 9.98 and the two of the
    // tail.
    EXPECT_EQ(wave.Wave().size(), 12u) << "the point adds its pair";
}

TEST_F(DugWaveScriptTest, AFirstPointThatIsTheLastLeavesTheFlatMesh)
{
    DugWaveScript& wave = InitWave();
    const std::vector<Vector3> flat = wave.Vertices();
    const std::vector<int> flatUncut = wave.TrianglesMat1();

    // The end is recognised before any cut has started, so the depth of 0.5 is not applied and
    // FirstPointAdded stays false.
    wave.AddPortion(0.5f, kLength);
    EXPECT_TRUE(wave.LastPointAdded());
    EXPECT_FALSE(wave.FirstPointAdded());
    ExpectPoints(wave.Vertices(), flat, "vertex");
    EXPECT_EQ(wave.TrianglesMat1(), flatUncut);

    wave.AddPortion(0.5f, 2);
    ExpectPoints(wave.Vertices(), flat, "vertex after a later point");
}

// Each point refills the lists and the mesh only from the first changed vertex on; at every point they must
// hold what building them whole gives: the strip after the faces, the triangles by their rule, and a mesh
// built whole from the lists.
TEST_F(DugWaveScriptTest, EachPointLeavesTheListsAndMeshAWholeRebuildWouldGive)
{
    DugWaveScript& wave = InitWave();
    std::vector<std::pair<float, float>> points{{0.3f, 1}}; // close to the front: the front face is cut too
    // Depth is 0 whenever i is a multiple of 5 or 7, so triangles keep switching between the two
    // lists. Lengths rise from 1.15 to 9.85, which leaves the end to the point added after the
    // loop.
    for (int i = 1; i < 60; ++i)
        points.emplace_back(i % 7 == 0 ? 0.0f : 0.05f * static_cast<float>(i % 5),
                            1 + 0.15f * static_cast<float>(i));
    points.emplace_back(0.4f, kLength); // the last point also cuts the end face
    for (const auto& [depth, length] : points)
    {
        SCOPED_TRACE(length);
        wave.AddPortion(depth, length);
        ASSERT_EQ(StripOf(wave), wave.Wave());

        // The four face triangles are outer wood at any depth and come first in the list.
        std::vector<int> uncut{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
        std::vector<int> cut;
        // Every strip vertex with two more after it starts a triangle. Odd ones swap their last
        // two corners, because a strip's winding flips at each step.
        for (int k = 0; k + 2 < static_cast<int>(wave.Wave().size()); ++k)
        {
            const int b = 8 + k;
            // The height of the triangle's first vertex alone picks the list.
            std::vector<int>& list = wave.Wave()[static_cast<size_t>(k)].y != 0 ? cut : uncut;
            list.insert(list.end(), k % 2 == 0 ? std::initializer_list<int>{b, b + 2, b + 1}
                                               : std::initializer_list<int>{b, b + 1, b + 2});
        }
        EXPECT_EQ(wave.TrianglesMat1(), uncut);
        EXPECT_EQ(wave.TrianglesMat2(), cut);

        // A new mesh filled in one go, with no state from earlier points, serves as the reference
        // for the one updated in place.
        engine::Mesh whole;
        whole.SetSubMeshCount(2);
        whole.SetVertices(wave.Vertices());
        whole.SetTriangles(std::span<const int>(cut), 0);
        whole.SetTriangles(std::span<const int>(uncut), 1);
        whole.SetUV(wave.UVs());
        whole.RecalculateNormals();
        const engine::Mesh& drawn = *wave.GetMesh();
        ASSERT_EQ(drawn.VertexCount(), whole.VertexCount());
        // Exact comparison, because the vectors' == allows a small difference that could hide a
        // stale value. Normals are the most exposed: moving a vertex also changes the normals of
        // the vertices it shares triangles with, some of them before the first changed one.
        for (size_t v = 0; v < whole.Vertices().size(); ++v)
        {
            EXPECT_TRUE(Vector3::ExactlyEquals(drawn.Vertices()[v], whole.Vertices()[v])) << "vertex " << v;
            EXPECT_TRUE(Vector3::ExactlyEquals(drawn.Normals()[v], whole.Normals()[v])) << "normal " << v;
            EXPECT_TRUE(Vector2::ExactlyEquals(drawn.UV()[v], whole.UV()[v])) << "uv " << v;
        }
        EXPECT_EQ(drawn.Triangles(0), whole.Triangles(0));
        EXPECT_EQ(drawn.Triangles(1), whole.Triangles(1));
        EXPECT_TRUE(drawn.GetBounds() == whole.GetBounds());
        // Stops at the first point that differs, as later points build on the same lists and would
        // repeat the failure up to 61 times.
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(wave.LastPointAdded());
}

TEST_F(DugWaveScriptTest, StripTrianglesAlternateTheirWindingToFaceOneWay)
{
    DugWaveScript& wave = InitWave();
    Dig(wave, {{0.2f, 3}, {0.4f, 4}, {0.1f, 5}, {0.3f, 7}});

    // Consistently wound neighbours run their shared edge in opposite directions, so no directed edge of
    // the strip appears twice.
    std::vector<int> strip = wave.TrianglesMat1();
    // Drops the twelve face indices, so only strip edges are counted.
    strip.erase(strip.begin(), strip.begin() + 12);
    strip.insert(strip.end(), wave.TrianglesMat2().begin(), wave.TrianglesMat2().end());
    std::set<std::pair<int, int>> edges;
    for (size_t t = 0; t < strip.size(); t += 3)
        for (size_t corner = 0; corner < 3; ++corner)
        {
            // The remainder closes the triangle: after corner 2 comes corner 0.
            const std::pair<int, int> edge{strip[t + corner], strip[t + (corner + 1) % 3]};
            EXPECT_TRUE(edges.insert(edge).second) << "edge " << edge.first << " -> " << edge.second;
        }
    // A strip of n vertices has n - 2 triangles with three directed edges each. These points give
    // 8 pairs, so 16 vertices, 14 triangles and 42 edges; a lower count would mean missing
    // triangles.
    EXPECT_EQ(edges.size(), 3 * (wave.Wave().size() - 2));
}

struct MissingPartCase
{
    const char* name;
    bool filter;
    bool renderer;
};

class DugWaveMissingPartTest : public DugWaveScriptTest, public ::testing::WithParamInterface<MissingPartCase>
{
};

TEST_P(DugWaveMissingPartTest, LogsAtEveryRebuildAndKeepsTheListsUpToDate)
{
    const MissingPartCase& c = GetParam();
    engine::LogCapture capture;
    DugWaveScript& wave = MakeWave(c.filter, c.renderer);
    // Init and the two points each rebuild once, which makes the three errors expected below.
    wave.Init();
    Dig(wave, {{0.2f, 3}, {0.4f, 4}});

    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "You need to associate all Mesh Components in order to draw the Mesh"),
              3);
    // The lists are built even when nothing can be drawn: 6 pairs make 12 strip vertices, and the
    // faces bring the total to 20.
    EXPECT_EQ(wave.Wave().size(), 12u);
    EXPECT_EQ(wave.Vertices().size(), 20u);
    if (m_Filter)
    {
        EXPECT_EQ(m_Filter->GetMesh(), nullptr) << "nothing is drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DugWaveMissingPartTest,
                         ::testing::Values(MissingPartCase{"NoFilter", false, true},
                                           MissingPartCase{"NoRenderer", true, false},
                                           MissingPartCase{"Neither", false, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DugWaveScriptTest, RebuildsUpdateOneMeshInPlace)
{
    DugWaveScript& wave = MakeWave();
    // A placeholder the filter held before is replaced, not freed: others may share it.
    const std::shared_ptr<engine::Mesh> placeholder = engine::Mesh::Create("Placeholder");
    // Three vertices, a count no wave mesh has, so writing into the placeholder would show up in
    // the check of its vertex count.
    placeholder->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m_Filter->SetMesh(placeholder);
    wave.Init();
    const std::shared_ptr<engine::Mesh> mesh = m_Filter->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh, placeholder);
    EXPECT_FALSE(placeholder->IsReleased());
    EXPECT_EQ(placeholder->VertexCount(), 3);

    Dig(wave, {{0.2f, 3}, {0.4f, 4}, {0.3f, 5}, {0.5f, kLength}});
    // The mesh object stays the same through the first point, the later ones and the last, so a
    // pointer taken after Init remains valid.
    EXPECT_EQ(m_Filter->GetMesh(), mesh);
    EXPECT_EQ(wave.GetMesh(), mesh);
    EXPECT_FALSE(mesh->IsReleased());
    ExpectPoints(mesh->Vertices(), wave.Vertices(), "mesh vertex");
    EXPECT_EQ(mesh->Triangles(0), AsIndices(wave.TrianglesMat2()));
}

TEST_F(DugWaveScriptTest, TheMeshGoesWithTheComponent)
{
    DugWaveScript& wave = InitWave();
    Dig(wave, {{0.2f, 3}});
    // This shared pointer keeps the mesh object alive past the component, so that IsReleased can
    // still be asked.
    const std::shared_ptr<engine::Mesh> mesh = m_Filter->GetMesh();

    // Only the component is destroyed. The filter lives on, and must not be left holding the
    // released mesh.
    engine::Runtime::Destroy(&wave);
    RunFrames(1);
    EXPECT_TRUE(mesh->IsReleased());
    EXPECT_EQ(m_Filter->GetMesh(), nullptr);
}

} // namespace
} // namespace course
