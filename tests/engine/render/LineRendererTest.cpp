/*
 * Checks how a line's points, widths and colours become a ribbon mesh that faces the camera, and
 * how that mesh reaches the frame. Most geometry tests set up a line, call Collect, which makes
 * the line build its mesh, and then inspect GetBuiltMesh. Each ribbon point yields two vertices,
 * so point i owns vertices 2i and 2i + 1. Other tests cover the per-point lists, loops, degenerate
 * input, a full frame through the renderer, and fields read from JSON.
 */
#include "engine/render/LineRenderer.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine
{
namespace
{

class LineRendererTest : public testing::RuntimeFixture
{
protected:
    void TearDown() override
    {
        // Runs after each test, whether or not it installed a backend, so that none is left for
        // the next one.
        Renderer::Uninstall();
        RuntimeFixture::TearDown();
    }

    // The GameObject owns the returned component. The width is left at its default, which later
    // tests rely on being 1; without a material the line can build a mesh but draws nothing.
    static LineRenderer& MakeLine(std::vector<Vector3> positions, bool withMaterial = true)
    {
        LineRenderer& line = *GameObject::Create("Line").AddComponent<LineRenderer>();
        line.SetPositions(std::move(positions));
        if (withMaterial)
            line.SetSharedMaterial(Material::Create("Unlit", "Line"));
        return line;
    }

    static Camera& MakeCamera(const Vector3& position, const Quaternion& rotation = Quaternion::Identity())
    {
        GameObject& object = GameObject::Create("Camera");
        object.GetTransform().SetPositionAndRotation(position, rotation);
        return *object.AddComponent<Camera>();
    }

    // Builds the line's draws for one frame; the mesh is then GetBuiltMesh().
    static DrawList Collect(const LineRenderer& line)
    {
        DrawList list;
        line.CollectDraws(list);
        return list;
    }

    // Counts the triangles of `mesh` (placed by `localToWorld`) whose front does not face `viewer`: the
    // front of (v0, v1, v2) is the side (v1 - v0) x (v2 - v0) points to, and back faces are culled.
    static int TrianglesFacingAway(const Mesh& mesh, const Matrix4x4& localToWorld, const Vector3& viewer)
    {
        const std::vector<uint32_t>& indices = mesh.Triangles(0);
        int away = 0;
        for (size_t i = 0; i < indices.size(); i += 3)
        {
            // The corners are moved to world space first, because the viewer is given there and
            // the transform may turn the triangle.
            const Vector3 a = localToWorld.MultiplyPoint(mesh.Vertices()[indices[i]]);
            const Vector3 b = localToWorld.MultiplyPoint(mesh.Vertices()[indices[i + 1]]);
            const Vector3 c = localToWorld.MultiplyPoint(mesh.Vertices()[indices[i + 2]]);
            const Vector3 front = Vector3::Cross(b - a, c - a);
            // Measured from the triangle's centre. A product of zero counts as facing away, so
            // edge-on and zero-area triangles are caught too. An empty mesh also returns 0, so a
            // caller has to check separately that there are triangles.
            if (Vector3::Dot(front, viewer - (a + b + c) / 3.0f) <= 0.0f)
                ++away;
        }
        return away;
    }
};

TEST_F(LineRendererTest, PositionCountGrowsWithOriginsAndShrinksFromTheEnd)
{
    LineRenderer& line = MakeLine({{1, 2, 3}});
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPositionCount(), 3);
    EXPECT_EQ(line.GetPosition(0), Vector3(1, 2, 3));
    EXPECT_EQ(line.GetPosition(2), Vector3::Zero());

    line.SetPosition(2, {4, 5, 6});
    EXPECT_EQ(line.GetPositions(), (std::vector<Vector3>{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}));
    line.SetPositionCount(1);
    EXPECT_EQ(line.GetPositions(), (std::vector<Vector3>{{1, 2, 3}}));

    // One point is left, so index 1 is just past the end; both a high and a negative index throw.
    EXPECT_THROW(line.SetPosition(1, {}), std::logic_error);
    EXPECT_THROW(static_cast<void>(line.GetPosition(-1)), std::logic_error);

    LogCapture capture;
    // Unlike a bad index, a negative count does not throw: it logs one error and empties the line.
    line.SetPositionCount(-2);
    EXPECT_EQ(line.GetPositionCount(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error, "LineRenderer.SetPositionCount"), 1);
}

TEST_F(LineRendererTest, StartAndEndValuesBlendByDistanceAlongTheLine)
{
    // Points at 0, 1 and 4 along x: the middle one is a quarter of the way along, not half.
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    line.SetStartWidth(1.0f);
    line.SetEndWidth(5.0f);
    line.SetWidthMultiplier(0.5f);
    line.SetStartColor(Color(1, 0, 0, 1));
    line.SetEndColor(Color(0, 0, 1, 0));

    struct Case
    {
        int index;
        float width;
        Color color;
    };
    // At point 1 the blend is 1 / 4 = 0.25. The width is (1 + 0.25 * 4) * 0.5 = 1.0, and the
    // colour keeps 0.75 of the red and takes 0.25 of the blue, with alpha falling to 0.75.
    for (const Case& c : {Case{0, 0.5f, Color(1, 0, 0, 1)}, Case{1, 1.0f, Color(0.75f, 0, 0.25f, 0.75f)},
                          Case{2, 2.5f, Color(0, 0, 1, 0)}})
    {
        EXPECT_FLOAT_EQ(line.WidthAt(c.index), c.width) << "point " << c.index;
        EXPECT_EQ(line.ColorAt(c.index), c.color) << "point " << c.index;
    }
}

TEST_F(LineRendererTest, ALoopCountsItsClosingSegmentAndEndsOnItsFirstPoint)
{
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    line.SetLoop(true);
    line.SetStartWidth(0.0f);
    line.SetEndWidth(4.0f);

    EXPECT_FLOAT_EQ(line.WidthAt(2), 2.0f) << "half of the four equal sides, the closing one included";
    const std::vector<RibbonPoint> points = line.RibbonPoints();
    // The closing point repeats the first position but not its values: it sits at the end of the
    // blend, so the width is 0 where the loop starts and 4 where it closes.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.back().position, Vector3::Zero());
    EXPECT_FLOAT_EQ(points.back().width, 4.0f);
    EXPECT_FLOAT_EQ(points.back().along, 1.0f);

    line.SetLoop(false);
    EXPECT_EQ(line.RibbonPoints().size(), 4u);
    // Without the closing side point 2 is two thirds of the way along, and 4 * 2 / 3 gives 8 / 3.
    EXPECT_FLOAT_EQ(line.WidthAt(2), 8.0f / 3.0f);
}

TEST_F(LineRendererTest, PerPointValuesWinOverStartAndEndAndFollowThePointCount)
{
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    line.SetWidthMultiplier(2.0f);
    line.SetPointWidths({0.1f, 0.2f, 0.3f});
    line.SetPointColors({Color::Red(), Color::Green(), Color::Blue()});
    // The multiplier applies to per-point widths as well, 0.2 * 2 = 0.4, while GetPointWidths
    // below returns them unmultiplied.
    EXPECT_FLOAT_EQ(line.WidthAt(1), 0.4f);
    EXPECT_EQ(line.ColorAt(2), Color::Blue());

    line.SetPositionCount(4);
    // New points take the last entry of each list; when points are removed, the lists are cut to
    // the same length.
    EXPECT_EQ(line.GetPointWidths(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.3f}));
    EXPECT_EQ(line.ColorAt(3), Color::Blue());
    line.SetPositions({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(line.GetPointColors().size(), 2u);

    LogCapture capture;
    line.SetPointWidths({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(capture.Count(LogLevel::Error, "3 widths for 2 points"), 1);
    // A list of the wrong length is rejected as a whole, and the previous one stays in use.
    EXPECT_EQ(line.GetPointWidths(), (std::vector<float>{0.1f, 0.2f}));
    line.SetPointWidths({});
    line.SetStartWidth(0.5f);
    EXPECT_FLOAT_EQ(line.WidthAt(0), 1.0f) << "an empty list returns to the start and end widths";
}

TEST_F(LineRendererTest, WithoutACameraTheRibbonFacesUp)
{
    LineRenderer& line = MakeLine({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    line.SetStartColor(Color::Red());
    line.SetEndColor(Color::Blue());
    line.SetStartWidth(2.0f);
    line.SetEndWidth(2.0f);
    // The mesh is built while draws are collected, so this call must come before GetBuiltMesh.
    Collect(line);

    std::shared_ptr<const Mesh> mesh = line.GetBuiltMesh();
    ASSERT_NE(mesh, nullptr);
    // Three points give 3 * 2 = 6 vertices, and two segments of two triangles each give 2 * 2 * 3
    // = 12 indices.
    ASSERT_EQ(mesh->VertexCount(), 6);
    EXPECT_EQ(mesh->Triangles(0).size(), 12u);
    // With the line along +x and the ribbon facing up, the two sides lie half the width of 2 away,
    // at z = -1 and z = 1.
    EXPECT_EQ(mesh->Vertices()[0], Vector3(0, 0, -1));
    EXPECT_EQ(mesh->Vertices()[1], Vector3(0, 0, 1));
    EXPECT_EQ(mesh->Vertices()[5], Vector3(4, 0, 1));
    EXPECT_EQ(mesh->Colors()[1], Color::Red());
    EXPECT_EQ(mesh->Colors()[4], Color::Blue());
    // Vertex 3 is the second side of point 1: u is the distance along the line, 2 of 4, and v is 1
    // on that side.
    EXPECT_EQ(mesh->UV()[3], Vector2(0.5f, 1.0f));
    EXPECT_EQ(mesh->Normals()[2], Vector3::Up());
    EXPECT_EQ(TrianglesFacingAway(*mesh, Matrix4x4::Identity(), {2, 10, 0}), 0);
}

TEST_F(LineRendererTest, TheRibbonTurnsTowardTheMainCamera)
{
    const Vector3 viewer(0, 10, -10);
    MakeCamera(viewer);
    LineRenderer& line = MakeLine({{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}});
    const DrawList list = Collect(line);

    std::shared_ptr<const Mesh> mesh = line.GetBuiltMesh();
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Items()[0].mesh, mesh.get());
    // World-space points are already in place, so the draw carries no transform of its own.
    EXPECT_EQ(list.Items()[0].localToWorld, Matrix4x4::Identity());
    EXPECT_EQ(TrianglesFacingAway(*mesh, Matrix4x4::Identity(), viewer), 0);
    for (int point = 0; point < 3; ++point)
    {
        const Vector3 left = mesh->Vertices()[static_cast<size_t>(point * 2)];
        const Vector3 right = mesh->Vertices()[static_cast<size_t>(point * 2 + 1)];
        EXPECT_NEAR((right - left).Magnitude(), 1.0f, 1e-5f) << "the full width, point " << point;
        const Vector3 center = (left + right) / 2.0f;
        // A zero product means that the ribbon's side is at right angles to the line of sight at
        // that point, so its full width is seen. This is checked for each point, since the
        // direction to the camera differs along the line.
        EXPECT_NEAR(Vector3::Dot((right - left).Normalized(), (viewer - center).Normalized()), 0.0f, 1e-5f)
            << "across the view, point " << point;
    }
}

TEST_F(LineRendererTest, ALineInLocalSpaceMovesWithItsObjectAndStillFacesTheCamera)
{
    // The object turned onto its side: the bent line stands in a vertical plane, face-on to a camera at
    // its left, and edge-on to it if the camera were taken in the object's space unconverted.
    const Vector3 viewer(-10, 0, 2);
    MakeCamera(viewer, Quaternion::Euler(0, 90, 0));
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    line.SetUseWorldSpace(false);
    Transform& transform = line.GetTransform();
    transform.SetPositionAndRotation({3, 0, 2}, Quaternion::Euler(0, 0, 90));
    transform.SetLocalScale({2, 2, 2});
    const DrawList list = Collect(line);

    ASSERT_EQ(list.Size(), 1u);
    const Matrix4x4& localToWorld = list.Items()[0].localToWorld;
    // The vertices stay in the object's space and the draw's matrix moves them, so that matrix has
    // to agree with the transform, scale included.
    EXPECT_EQ(localToWorld.MultiplyPoint({1, 0, 0}), transform.TransformPoint({1, 0, 0}));
    EXPECT_EQ(TrianglesFacingAway(*line.GetBuiltMesh(), localToWorld, viewer), 0);
    // The bounds are in world space even though the points are local.
    EXPECT_TRUE(line.GetBounds().Contains(transform.TransformPoint({1, 0, 1})));

    line.SetUseWorldSpace(true);
    EXPECT_EQ(Collect(line).Items()[0].localToWorld.MultiplyPoint({1, 0, 0}), Vector3(1, 0, 0))
        << "world-space points ignore the transform";
}

TEST_F(LineRendererTest, CornersOfALoopAreMitredToTheFullWidth)
{
    // A 2 x 2 square on the ground seen from above: its outline, 0.2 wide, runs from 0.9 to 1.1 out at
    // every corner.
    LineRenderer& line = MakeLine({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}});
    line.SetLoop(true);
    line.SetStartWidth(0.2f);
    line.SetEndWidth(0.2f);
    Collect(line);

    const Mesh& mesh = *line.GetBuiltMesh();
    // Four corners and the repeated first one make five pairs.
    ASSERT_EQ(mesh.VertexCount(), 10) << "a loop repeats its first pair at the end";
    for (int corner = 0; corner < 4; ++corner)
    {
        const Vector3 a = mesh.Vertices()[static_cast<size_t>(corner * 2)];
        const Vector3 b = mesh.Vertices()[static_cast<size_t>(corner * 2 + 1)];
        // Both sides meet at the corner, so its vertices move 0.1 on each axis, about 0.141 along
        // the diagonal. Moving them just half the width, 0.1, along the diagonal would give 0.929
        // and 1.071 and a ribbon too thin beside the corner.
        EXPECT_NEAR(std::min(std::abs(a.x), std::abs(b.x)), 0.9f, 1e-5f) << "corner " << corner;
        EXPECT_NEAR(std::max(std::abs(a.x), std::abs(b.x)), 1.1f, 1e-5f) << "corner " << corner;
        EXPECT_NEAR(std::abs(a.x), std::abs(a.z), 1e-5f) << "on the diagonal, corner " << corner;
    }
    // The last pair must match the first exactly, or the loop would show a gap or a step at its
    // seam.
    EXPECT_EQ(mesh.Vertices()[8], mesh.Vertices()[0]);
    EXPECT_EQ(mesh.Vertices()[9], mesh.Vertices()[1]);
    EXPECT_EQ(TrianglesFacingAway(mesh, Matrix4x4::Identity(), {0, 10, 0}), 0);
}

TEST_F(LineRendererTest, DegenerateLinesDrawNothingOrStayWhole)
{
    LineRenderer& single = MakeLine({{1, 1, 1}});
    EXPECT_EQ(Collect(single).Size(), 0u);
    // One point has no segment: the mesh exists but is empty, so callers get a valid pointer.
    EXPECT_EQ(single.GetBuiltMesh()->VertexCount(), 0);

    // Repeated points and a point on the camera give no direction; the ribbon keeps a side for them.
    MakeCamera({0, 0, 0});
    // The line runs straight away from the camera, so line and view directions are parallel and
    // their cross product is zero. The first two points also coincide with the camera, and each
    // end has a segment of zero length.
    LineRenderer& stuck = MakeLine({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}});
    Collect(stuck);
    for (const Vector3& vertex : stuck.GetBuiltMesh()->Vertices())
    {
        EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z));
        // The line lies on the z axis, so the distance in x and y is half the default width of 1;
        // a collapsed side would give 0.
        EXPECT_NEAR(Vector2(vertex.x, vertex.y).Magnitude(), 0.5f, 1e-5f);
    }

    LineRenderer& bare = MakeLine({{0, 0, 0}, {1, 0, 0}}, false);
    EXPECT_EQ(Collect(bare).Size(), 0u) << "no material, no draw";
    EXPECT_EQ(bare.GetBuiltMesh()->VertexCount(), 4) << "the mesh is built all the same";
}

TEST_F(LineRendererTest, TheFrameDrawsTheBuiltMesh)
{
    // The test keeps its own pointer to the backend so that it can read the draw count after the
    // frame.
    auto backend = std::make_shared<NullRenderBackend>();
    Renderer::Install(backend);
    MakeCamera({0, 0, -10});
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}});
    RunFrames(1);
    EXPECT_EQ(backend->LastDrawCount(), 1u);
    // The number is copied before the next frame, because the mesh's version may have moved on by
    // the time it is compared.
    const uint64_t version = line.GetBuiltMesh()->Version();

    line.SetPosition(1, {2, 0, 0});
    RunFrames(1);
    EXPECT_GT(line.GetBuiltMesh()->Version(), version) << "rebuilt every frame";
    // Vertex 3 belongs to point 1. The sides are at right angles to a line along x, so its x is
    // exactly that of the moved point.
    EXPECT_EQ(line.GetBuiltMesh()->Vertices()[3].x, 2.0f);

    FrameData frame;
    // Building the frame directly exposes its draw list, which must refer to the line's own mesh
    // and material and not to copies.
    ASSERT_TRUE(Renderer::BuildFrame(frame));
    ASSERT_EQ(frame.draws.Size(), 1u);
    EXPECT_EQ(frame.draws.Items()[0].mesh, line.GetBuiltMesh().get());
    EXPECT_EQ(frame.draws.Items()[0].material, line.GetSharedMaterial().get());
}

TEST_F(LineRendererTest, FieldsReadFromData)
{
    GameObject& object = GameObject::Create("Circle");
    // The object is inactive while its fields are read; activating it below is what reports a list
    // that does not fit the points.
    object.SetActive(false);
    LineRenderer& line = *object.AddComponent<LineRenderer>();
    FieldReadContext ctx;
    const auto fields = nlohmann::json::parse(R"({
        "positions": [[0, 0, 0], [1, 0, 0], [1, 1, 0]], "loop": true, "useWorldSpace": false,
        "widthMultiplier": 3, "startWidth": 0.5, "endWidth": 0.25,
        "startColor": "#FF0000", "endColor": [0, 0, 1, 0.5], "pointColors": ["#00FF00"]})");
    ASSERT_TRUE(fields::ReadFields(LineRenderer::StaticType(), &line, fields, ctx)) << ctx.error;

    EXPECT_EQ(line.GetPositionCount(), 3);
    EXPECT_TRUE(line.GetLoop());
    EXPECT_FALSE(line.GetUseWorldSpace());
    // The start width of 0.5 times the multiplier of 3.
    EXPECT_FLOAT_EQ(line.WidthAt(0), 1.5f);
    EXPECT_EQ(line.GetEndColor(), Color(0, 0, 1, 0.5f));

    LogCapture capture;
    object.SetActive(true);
    // The one green entry is not stretched over three points; the mismatch is logged once and the
    // list is not used.
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"pointColors\" has 1 entries for 3 points"), 1);
    EXPECT_EQ(line.ColorAt(0), Color::Red()) << "a list of the wrong length gives way to the start colour";
}

} // namespace
} // namespace engine
