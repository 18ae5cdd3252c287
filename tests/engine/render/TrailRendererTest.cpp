/*
 * Moves an object through fixed-length frames and checks which points its trail records, how they
 * age, and what ribbon and mesh come out of them. SetUp makes the object and trail, StepTo runs
 * one frame in which a point may be recorded, and RecordedX and Collect read the result back. The
 * expected values depend on the number of frames run, because each frame at normal time scale adds
 * 0.125 s to the age of the points already there. An extra frame in a test can therefore make an
 * old point expire.
 */
#include "engine/render/TrailRenderer.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine
{
namespace
{

// A trail added at run time to a moving object, as effects do: frames of 1/8 s (exact in binary, so ages
// land exactly on the lifetime), the object stepping along x.
class TrailRendererTest : public testing::RuntimeFixture
{
protected:
    // Eight frames make up the one-second lifetime that SetUp gives the trail.
    static constexpr double kFrame = 0.125;

    void SetUp() override
    {
        RuntimeFixture::SetUp();
        m_Object = &GameObject::Create("Debris");
        m_Trail = m_Object->AddComponent<TrailRenderer>();
        m_Trail->SetTime(1.0f);
        m_Trail->SetMinVertexDistance(0.5f);
        m_Trail->SetSharedMaterial(Material::Create("Unlit", "Trail"));
    }

    void TearDown() override
    {
        // Runs after every test, though only the camera test installs a backend, so one left by a
        // failed assertion cannot reach the next test.
        Renderer::Uninstall();
        RuntimeFixture::TearDown();
    }

    // Moves the object to x and runs one frame (the trail records in LateUpdate).
    void StepTo(float x)
    {
        m_Object->GetTransform().SetPosition({x, 0, 0});
        RunFrames(1, kFrame);
    }

    std::vector<float> RecordedX() const
    {
        std::vector<float> xs;
        for (int i = 0; i < m_Trail->GetPositionCount(); ++i)
            xs.push_back(m_Trail->GetPosition(i).x);
        return xs;
    }

    // CollectDraws also brings the built mesh up to date, so a test reading GetBuiltMesh calls
    // this first, or runs a frame with a backend installed.
    DrawList Collect() const
    {
        DrawList list;
        m_Trail->CollectDraws(list);
        return list;
    }

    GameObject* m_Object = nullptr;
    TrailRenderer* m_Trail = nullptr;
};

TEST_F(TrailRendererTest, RecordsAPointOnceTheObjectHasMovedFarEnough)
{
    // Distance is measured from the last recorded point, not from the last frame: 0.6 is only 0.4
    // past 0.2, but it is 0.6 from the point at 0 and so is recorded. Five frames are too few for
    // the first point to expire.
    for (float x : {0.0f, 0.2f, 0.6f, 0.9f, 2.0f})
        StepTo(x);
    EXPECT_EQ(RecordedX(), (std::vector<float>{0.0f, 0.6f, 2.0f}))
        << "0.2 and 0.9 are under 0.5 from the last";
    // With three points, index 3 is one past the end, and it must throw rather than clamp to the
    // last point.
    EXPECT_THROW(static_cast<void>(m_Trail->GetPosition(3)), std::logic_error);
}

TEST_F(TrailRendererTest, PointsVanishAfterTheirTimeInGameTime)
{
    StepTo(0.0f);
    StepTo(1.0f);
    // The object stands still, so no point is added while these age. The first point was recorded
    // in the first of eight frames and is now 7 x 0.125 = 0.875 s old; the ninth frame brings it
    // to exactly 1 s, and reaching the lifetime is enough to remove it.
    for (int frame = 0; frame < 6; ++frame)
        StepTo(1.0f);
    EXPECT_EQ(RecordedX(), (std::vector<float>{0.0f, 1.0f})) << "0.875 s old";
    StepTo(1.0f);
    EXPECT_EQ(RecordedX(), (std::vector<float>{1.0f})) << "1 s old: gone";

    // The remaining point is 0.875 s old, so a single frame of normal game time would remove it;
    // the twenty run here would add 2.5 s if the pause did not hold.
    Time::SetTimeScale(0.0);
    RunFrames(20, kFrame);
    EXPECT_EQ(RecordedX(), (std::vector<float>{1.0f})) << "paused game time ages nothing";
    Time::SetTimeScale(1.0);
}

TEST_F(TrailRendererTest, WidthAndColourFollowTheAgeOfEachPoint)
{
    // The curve of a magnet trail: 0.2 at a new point falling to 0 at the end.
    m_Trail->SetWidthCurve(AnimationCurve({{0.0f, 0.2f, 1.0f, -1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}));
    m_Trail->SetWidthMultiplier(2.0f);
    m_Trail->SetStartColor(Color(1, 1, 1, 0.5f));
    m_Trail->SetEndColor(Color(1, 1, 1, 0));
    StepTo(0.0f);
    // Each step of 1 is past the minimum distance, so six points exist afterwards and point i is
    // (5 - i) x 0.125 s old.
    for (int frame = 0; frame < 5; ++frame)
        StepTo(static_cast<float>(frame + 1));

    struct Case
    {
        int index;
        float age;
    };
    // The lifetime is 1 s, so an age in seconds is also the position on the curve and in the
    // colour blend. Point 3 is 0.25 s old and its alpha is 0.5 x 0.75 = 0.375, exact in binary,
    // which lets the colours be compared for equality.
    for (const Case& c : {Case{0, 0.625f}, Case{3, 0.25f}, Case{5, 0.0f}})
    {
        EXPECT_NEAR(m_Trail->WidthAt(c.index), 2.0f * m_Trail->GetWidthCurve().Evaluate(c.age), 1e-5f)
            << "point " << c.index;
        EXPECT_EQ(m_Trail->ColorAt(c.index), Color(1, 1, 1, 0.5f * (1.0f - c.age))) << "point " << c.index;
    }
    // The loop compares against the curve's own result; this fixed number, 0.2 x 2, also holds if
    // the curve itself changes.
    EXPECT_NEAR(m_Trail->WidthAt(5), 0.4f, 1e-5f);
}

TEST_F(TrailRendererTest, TheRibbonReachesTheObjectWhileEmitting)
{
    StepTo(0.0f);
    StepTo(1.0f);
    // No frame runs after this move, so nothing is recorded at 1.3 and the third ribbon point can
    // only be the live head.
    m_Object->GetTransform().SetPosition({1.3f, 0, 0});

    std::vector<RibbonPoint> points = m_Trail->RibbonPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points.back().position, Vector3(1.3f, 0, 0));
    EXPECT_FLOAT_EQ(points.back().along, 0.0f) << "the head is new";

    m_Trail->SetEmitting(false);
    EXPECT_EQ(m_Trail->RibbonPoints().size(), 2u);
    StepTo(5.0f);
    EXPECT_EQ(RecordedX(), (std::vector<float>{0.0f, 1.0f})) << "no new points while off";
    m_Trail->SetEmitting(true);
    // The object has not moved since the last frame, but it is 4 away from the last recorded
    // point, so the first emitting frame records it.
    StepTo(5.0f);
    EXPECT_EQ(RecordedX().back(), 5.0f);

    m_Trail->Clear();
    EXPECT_EQ(m_Trail->GetPositionCount(), 0);
    // Emission is on again here, yet without a recorded point there is nothing to draw.
    EXPECT_EQ(Collect().Size(), 0u) << "nothing left to draw";
}

TEST_F(TrailRendererTest, TheMeshIsInTheWorldAndFacesUpWithoutACamera)
{
    Transform& parent = GameObject::Create("Chisel").GetTransform();
    m_Object->GetTransform().SetParent(&parent);
    StepTo(0.0f);
    StepTo(2.0f);

    const DrawList list = Collect();
    ASSERT_EQ(list.Size(), 1u);
    // Points are held in world space, so the draw must not apply the object's or its parent's
    // transform a second time.
    EXPECT_EQ(list.Items()[0].localToWorld, Matrix4x4::Identity());
    const Mesh& mesh = *m_Trail->GetBuiltMesh();
    // The object stands on its last point, so the head adds no further pair: two points give two
    // edge vertices each.
    ASSERT_EQ(mesh.VertexCount(), 4);
    // Vertices 0 and 1 are the two edges of the first point. The trail runs along x and faces up,
    // which leaves z for the width.
    EXPECT_EQ(mesh.Vertices()[1] - mesh.Vertices()[0], Vector3(0, 0, m_Trail->WidthAt(0)));
    EXPECT_EQ(mesh.Normals()[0], Vector3::Up());

    // Detached and moved away, the trail stays where it was drawn.
    m_Object->GetTransform().SetParent(nullptr);
    parent.SetPosition({0, 0, 50});
    // Without the live head the mesh is rebuilt from recorded points alone.
    m_Trail->SetEmitting(false);
    EXPECT_EQ(Collect().Size(), 1u);
    EXPECT_EQ(m_Trail->GetBuiltMesh()->Vertices()[2].x, 2.0f);
    EXPECT_TRUE(m_Trail->GetBounds().Contains({2, 0, 0}));
}

TEST_F(TrailRendererTest, FacesTheMainCameraInTheFrame)
{
    auto backend = std::make_shared<NullRenderBackend>();
    Renderer::Install(backend);
    GameObject::Create("Camera").AddComponent<Camera>()->GetTransform().SetPosition({0, 0, -10});
    StepTo(0.0f);
    StepTo(1.0f);
    EXPECT_EQ(backend->LastDrawCount(), 1u);

    const Mesh& mesh = *m_Trail->GetBuiltMesh();
    const Vector3 across = mesh.Vertices()[1] - mesh.Vertices()[0];
    // The trail runs along x and is seen along z, so its width must lie along y; which edge comes
    // first does not matter, hence the absolute value.
    EXPECT_NEAR(std::abs(across.Normalized().y), 1.0f, 1e-5f) << "spread across the view, not along it";
}

TEST_F(TrailRendererTest, AZeroTimeKeepsNoPoints)
{
    // A negative time is clamped to 0. A new point, at age 0, has then already reached its
    // lifetime and is gone by the end of its frame.
    m_Trail->SetTime(-1.0f);
    EXPECT_EQ(m_Trail->GetTime(), 0.0f);
    StepTo(0.0f);
    StepTo(1.0f);
    EXPECT_EQ(m_Trail->GetPositionCount(), 0);
    EXPECT_EQ(Collect().Size(), 0u);
}

TEST_F(TrailRendererTest, FieldsReadFromData)
{
    FieldReadContext ctx;
    // The two curve keys show both accepted forms, with and without tangents, and the colours both
    // of theirs, a number array and a hex string with alpha last.
    const auto fields = nlohmann::json::parse(R"({
        "time": 0.23, "minVertexDistance": 0.03, "widthCurve": [[0, 0.2, 1, -1], [1, 0]],
        "widthMultiplier": 1.5, "startColor": [1, 1, 1, 0.5], "endColor": "#FFFFFF00",
        "emitting": false, "numCornerVertices": 14})");
    ASSERT_TRUE(fields::ReadFields(TrailRenderer::StaticType(), m_Trail, fields, ctx)) << ctx.error;
    EXPECT_FLOAT_EQ(m_Trail->GetTime(), 0.23f);
    EXPECT_FLOAT_EQ(m_Trail->GetMinVertexDistance(), 0.03f);
    EXPECT_EQ(m_Trail->GetWidthCurve().KeyCount(), 2);
    EXPECT_FLOAT_EQ(m_Trail->GetWidthCurve().Evaluate(0.0f), 0.2f);
    EXPECT_FLOAT_EQ(m_Trail->GetWidthMultiplier(), 1.5f);
    EXPECT_EQ(m_Trail->GetEndColor(), Color(1, 1, 1, 0));
    EXPECT_FALSE(m_Trail->GetEmitting());
    EXPECT_EQ(m_Trail->GetNumCornerVertices(), 14);
}

} // namespace
} // namespace engine
