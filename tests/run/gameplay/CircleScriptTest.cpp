/*
 * Drives a CircleScript through its setters and its timed changes, and compares the values it
 * holds with what the LineRenderer on the same object shows. The Set calls are checked without
 * running a frame, while the Change calls need RunFrames to advance them. Radius, width and
 * transparency share one test body by way of pointers to members. The last test adds a
 * CircleExplosionScript, which drives the circle from its own settings.
 */
#include "run/gameplay/CircleScript.h"
#include "run/gameplay/CircleExplosionScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace run
{
namespace
{

class CircleScriptTest : public engine::testing::RuntimeFixture
{
protected:
    // A circle on a line of `points` points whose start colour is orange.
    CircleScript& MakeCircle(int points = 4)
    {
        engine::GameObject& object = engine::GameObject::Create("Circle");
        // The line is added before the CircleScript, so it is already on the object when the
        // script arrives.
        line = object.AddComponent<engine::LineRenderer>();
        line->SetPositionCount(points);
        line->SetStartColor({1, 0.5f, 0.25f, 1});
        // The end colour differs from the start colour in red, green and blue, so a test can tell
        // when one has been copied to the other.
        line->SetEndColor({0, 0, 0, 1});
        return *object.AddComponent<CircleScript>();
    }

    // Set by MakeCircle to the latest circle's line; it stays null in tests that build their
    // objects themselves.
    engine::LineRenderer* line = nullptr;
};

TEST_F(CircleScriptTest, SettingAValueDrawsItAtOnce)
{
    CircleScript& circle = MakeCircle();
    circle.SetRadius(2);
    // Four points lie a quarter turn apart, from the x axis toward y: point 1 is (2 cos 90, 2 sin
    // 90) = (0, 2). The first point is not repeated at the end.
    const engine::Vector3 expected[] = {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(engine::Vector3::Distance(line->GetPosition(i), expected[i]), 0, 1e-5f) << i;
    }
    circle.SetWidth(0.7f);
    EXPECT_FLOAT_EQ(line->GetWidthMultiplier(), 0.7f);
    circle.SetTransparency(0.3f);
    const engine::Color faded{1, 0.5f, 0.25f, 0.3f};
    EXPECT_EQ(line->GetStartColor(), faded) << "the start colour's red, green and blue are kept";
    EXPECT_EQ(line->GetEndColor(), faded) << "the end colour takes the start colour's";
    EXPECT_EQ(circle.Radius, 2);
    EXPECT_EQ(circle.Width, 0.7f);
    EXPECT_EQ(circle.Transparency, 0.3f);
}

TEST_F(CircleScriptTest, ALineWithoutPointsGetsAFullCircle)
{
    engine::GameObject& object = engine::GameObject::Create("Circle");
    engine::LineRenderer& bare = *object.AddComponent<engine::LineRenderer>();
    object.AddComponent<CircleScript>()->SetRadius(1);
    EXPECT_EQ(bare.GetPositionCount(), CircleScript::kDefaultPointCount);
}

TEST_F(CircleScriptTest, EachEasingReachesItsTargetExactlyAndEnds)
{
    struct Group
    {
        const char* name;
        std::function<void(CircleScript&, float, float)> change;
        bool CircleScript::*easing;
        float CircleScript::*current;
        // Reads the value back from the line; for the radius this is the x of point 0, which lies
        // on the positive x axis.
        std::function<float(const engine::LineRenderer&)> drawn;
    };
    const Group groups[] = {
        {"radius", &CircleScript::ChangeRadius, &CircleScript::DoRadius, &CircleScript::Radius,
         [](const engine::LineRenderer& l) { return l.GetPosition(0).x; }},
        {"width", &CircleScript::ChangeWidth, &CircleScript::DoWidth, &CircleScript::Width,
         [](const engine::LineRenderer& l) { return l.GetWidthMultiplier(); }},
        {"transparency", &CircleScript::ChangeTransparency, &CircleScript::DoTransparency,
         &CircleScript::Transparency, [](const engine::LineRenderer& l) { return l.GetStartColor().a; }},
    };
    for (const Group& group : groups)
    {
        SCOPED_TRACE(group.name);
        CircleScript& circle = MakeCircle();
        group.change(circle, 0.8f, 0.3f);
        EXPECT_TRUE(circle.*group.easing);
        RunFrames(5);
        const float midway = circle.*group.current;
        EXPECT_GT(midway, 0.1f);
        EXPECT_LT(midway, 0.8f);
        EXPECT_FLOAT_EQ(group.drawn(*line), midway) << "each step is drawn";
        // The flags add up as 0 or 1, so a sum of 1 with this group's flag set means the other two
        // are clear.
        EXPECT_EQ(circle.DoRadius + circle.DoWidth + circle.DoTransparency, 1)
            << "only the changed group eases";
        RunFrames(200);
        // The comparison is exact, so an ease that merely comes close to its target would fail
        // here.
        EXPECT_EQ(circle.*group.current, 0.8f) << "snapped to the target";
        EXPECT_FALSE(circle.*group.easing);
        EXPECT_FLOAT_EQ(group.drawn(*line), 0.8f);
        // Each group gets a fresh runtime; the closing SetUp also leaves something for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(CircleScriptTest, AValueWithinTheToleranceSnapsAtTheNextFrame)
{
    CircleScript& circle = MakeCircle();
    circle.SetRadius(1);
    // The gap is 0.0009 and the time is 10, so one frame of plain easing could not arrive; ending
    // now takes the tolerance.
    circle.ChangeRadius(1.0009f, 10);
    RunFrames(1);
    EXPECT_EQ(circle.Radius, 1.0009f);
    EXPECT_FALSE(circle.DoRadius);
    circle.Radius = 5; // a value set outside the easing stays once it has ended
    RunFrames(1);
    EXPECT_EQ(circle.Radius, 5);
}

TEST_F(CircleScriptTest, WithoutALineTheValuesStillEase)
{
    CircleScript& circle = *engine::GameObject::Create("Bare").AddComponent<CircleScript>();
    circle.SetRadius(3);
    circle.ChangeRadius(0, 0.1f);
    RunFrames(100);
    EXPECT_EQ(circle.Radius, 0);
}

TEST_F(CircleScriptTest, AnExplosionRingJumpsToItsStartAndEasesToItsEnd)
{
    CircleScript& circle = MakeCircle();
    // 7 is neither a start nor an end value of the ring, so a value left untouched would show.
    circle.SetRadius(7);
    circle.SetWidth(7);
    CircleExplosionScript& ring = *circle.GetGameObject().AddComponent<CircleExplosionScript>();
    // The fields are filled after the component is added, so the ring has to read them no earlier
    // than its first frame.
    ring.Circle = &circle;
    ring.StartWidth = 2;
    ring.StartRadius = 0.5f;
    ring.EndWidth = 0;
    ring.EndRadius = 6;
    ring.SmoothTime = 0.2f;
    RunFrames(1, 0); // a frame of no time: the first frame's values, not yet stepped
    EXPECT_EQ(circle.Width, 2);
    EXPECT_EQ(circle.Radius, 0.5f);
    EXPECT_TRUE(circle.DoWidth && circle.DoRadius);
    RunFrames(100);
    EXPECT_EQ(circle.Width, 0);
    EXPECT_EQ(circle.Radius, 6);
    EXPECT_FALSE(circle.DoTransparency) << "the transparency is left alone";
}

} // namespace
} // namespace run
