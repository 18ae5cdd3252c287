/*
 * Tests how a dragged pointer becomes a steering value and one-shot swipe events. The fixture
 * enters the PLAY state, makes a joystick with a known gain and threshold, and records each swipe
 * by its direction. PressAt, Drag and Lift each queue one pointer event and run one frame, so a
 * Drag stands for one frame's movement. Steering is read from the joystick itself, swipes from the
 * recorded list.
 */
#include "run/input/JoystickScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "run/flow/GameStateManager.h"
#include "tests/run/input/PointerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace run
{
namespace
{

// A run under way, a 1920-pixel-high screen and frames of 0.02 s: one frame's drag of m pixels accumulates
// m × 0.02 × 100 / 1920 = m / 960 of swipe, so the threshold 0.1 asks for more than 96 pixels in one frame.
class JoystickScriptTest : public testing::PointerFixture
{
protected:
    static constexpr float kThreshold = 0.1f;

    void SetUp() override
    {
        PointerFixture::SetUp();
        states = engine::GameObject::Create("GameStateManager").AddComponent<GameStateManager>();
        // PLAY is entered before the joystick exists, so the joystick has to read the current
        // state when it is made; it will not hear of this change.
        states->ChangeState(GameState::PLAY);
        joystick = MakeJoystick(2.0f);
    }
    JoystickScript* MakeJoystick(float amplitudeFactor)
    {
        JoystickScript* made = engine::GameObject::Create("Joystick").AddComponent<JoystickScript>();
        made->AmplitudeFactor = amplitudeFactor;
        made->ValueForSwipe = kThreshold;
        RecordSwipes(*made);
        return made;
    }
    void RecordSwipes(JoystickScript& target)
    {
        target.SwipeRight.AddListener([this] { swipes.emplace_back("right"); });
        target.SwipeLeft.AddListener([this] { swipes.emplace_back("left"); });
        target.SwipeUp.AddListener([this] { swipes.emplace_back("up"); });
        target.SwipeDown.AddListener([this] { swipes.emplace_back("down"); });
    }
    // Presses at (x, y) and runs the press frame.
    void PressAt(float x, float y)
    {
        // The tracked position is not updated here, so tests pass that same position; otherwise
        // the first Drag would include the jump between the two points.
        Press(x, y);
        RunFrames(1);
    }
    // Moves the held pointer by (dx, dy) and runs one frame.
    void Drag(float dx, float dy)
    {
        // The position is kept from one press to the next: after a drag of 120 and a lift, a new
        // press starts at x = 620.
        position = {position.x + dx, position.y + dy};
        Move(position.x, position.y);
        RunFrames(1);
    }
    void Lift()
    {
        Release();
        RunFrames(1);
    }

    GameStateManager* states = nullptr;
    JoystickScript* joystick = nullptr;
    engine::Vector2 position{500, 800};
    std::vector<std::string> swipes;
};

using Swipes = std::vector<std::string>;

// Compares exactly, because a resting joystick must give zero and not just a small value.
void ExpectZero(const engine::Vector2& value)
{
    EXPECT_EQ(value.x, 0.0f);
    EXPECT_EQ(value.y, 0.0f);
}

TEST_F(JoystickScriptTest, SteeringIsLastFrameMovementTimesFrameTimeOverScreenHeightTimesGain)
{
    EXPECT_EQ(JoystickScript::Instance(), joystick);
    PressAt(position.x, position.y);
    EXPECT_TRUE(joystick->Press);
    ExpectZero(joystick->GetJoystick()); // the press frame

    Drag(48, -24);
    const engine::Vector2 steering = joystick->GetJoystick();
    // At gain 2 this is 0.001 to the right and 0.0005 downward. Unlike the swipe amount, steering
    // has no factor of 100.
    EXPECT_FLOAT_EQ(steering.x, 48 * 0.02f / 1920 * 2);
    EXPECT_FLOAT_EQ(steering.y, -24 * 0.02f / 1920 * 2);
    EXPECT_FLOAT_EQ(joystick->StartPoint.x, 500);
    EXPECT_FLOAT_EQ(joystick->EndPoint.x, 548);

    // The finger is still 48 pixels from where it was pressed, yet steering drops to zero: it
    // follows the movement of a frame, not the distance from the press.
    RunFrames(1); // the finger rests
    ExpectZero(joystick->GetJoystick());

    Lift();
    EXPECT_FALSE(joystick->Press);
    ExpectZero(joystick->GetJoystick());
    ExpectZero(joystick->Swipe);
}

TEST_F(JoystickScriptTest, NoSteeringOrSwipeOutsideARun)
{
    PressAt(position.x, position.y);
    states->ChangeState(GameState::FINISH);
    // 200 pixels in one frame make about 0.208 of swipe, twice the threshold, so only the FINISH
    // state can be what holds the swipe back.
    Drag(200, 0);
    EXPECT_FALSE(joystick->IsControlAllowed());
    ExpectZero(joystick->GetJoystick());
    EXPECT_EQ(swipes, Swipes{});

    states->ChangeState(GameState::PLAY);
    EXPECT_TRUE(joystick->IsControlAllowed());
    // The finger was never lifted, so control resumes within the same press.
    Drag(200, 0);
    EXPECT_EQ(swipes, Swipes{"right"});
}

TEST_F(JoystickScriptTest, AJoystickMadeDuringARunSteersAtOnce)
{
    JoystickScript* late = MakeJoystick(1.0f);
    // The newest joystick takes over as the instance, even with the fixture's first one still
    // alive.
    EXPECT_EQ(JoystickScript::Instance(), late);
    EXPECT_TRUE(late->IsControlAllowed());
}

struct SwipeCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<engine::Vector2> drags; // one per frame, after a press
    Swipes expected;
};

// GoogleTest calls this to show the case's name in its messages.
void PrintTo(const SwipeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwipeTest : public JoystickScriptTest, public ::testing::WithParamInterface<SwipeCase>
{
};

// All drags belong to one press, so a direction that has fired stays locked until another
// direction fires.
TEST_P(SwipeTest, FiresAlongTheDominantAxisOncePerDirection)
{
    PressAt(position.x, position.y);
    for (const engine::Vector2& drag : GetParam().drags)
        Drag(drag.x, drag.y);
    EXPECT_EQ(swipes, GetParam().expected);
}

// By the m / 960 rule, 97 pixels give 0.101 and fire, while 95 give 0.099 and do not. Four drags
// of 90 give 0.094 each and are not added up. The diagonal case shows that the length of the drag
// is what counts: 80 pixels along one axis are only 0.083, but the diagonal of 113 gives 0.118,
// and on a tie the vertical direction wins.
INSTANTIATE_TEST_SUITE_P(
    Drags, SwipeTest,
    ::testing::Values(
        SwipeCase{"Right", {{120, 0}}, {"right"}}, SwipeCase{"Left", {{-120, 30}}, {"left"}},
        SwipeCase{"Up", {{20, 110}}, {"up"}}, SwipeCase{"Down", {{0, -97}}, {"down"}},
        SwipeCase{"JustUnderTheThreshold", {{95, 0}}, {}},
        SwipeCase{"SlowDragNeverSwipes", {{90, 0}, {90, 0}, {90, 0}, {90, 0}}, {}},
        SwipeCase{"DiagonalTieGoesVertical", {{80, -80}}, {"down"}},
        SwipeCase{"LongDragFiresOnce", {{120, 0}, {150, 0}, {200, 10}}, {"right"}},
        SwipeCase{"ChangeOfDirectionFiresAgain", {{120, 0}, {0, 130}, {140, 0}}, {"right", "up", "right"}},
        SwipeCase{"PauseKeepsTheLock", {{120, 0}, {0, 0}, {120, 0}}, {"right"}}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST_F(JoystickScriptTest, LiftingTheFingerClearsTheLocks)
{
    PressAt(position.x, position.y);
    Drag(120, 0);
    // Without the lift the second drag would be silent, as in the LongDragFiresOnce case.
    Lift();
    EXPECT_FALSE(joystick->SwipeLockRight);
    PressAt(position.x, position.y);
    Drag(120, 0);
    EXPECT_EQ(swipes, (Swipes{"right", "right"}));
}

TEST_F(JoystickScriptTest, SwipesDoNotDependOnTheGain)
{
    // A gain of 0 is included because a swipe worked out by dividing the steering by the gain
    // would not be finite.
    for (float gain : {0.5f, 1.0f, 50.0f, 0.0f})
    {
        SCOPED_TRACE(gain);
        joystick->AmplitudeFactor = gain;
        swipes.clear();
        PressAt(position.x, position.y);
        Drag(97, 0);
        // 60 pixels are 0.0625 and stay under the threshold; the 100 of the next frame are 0.104
        // and fire.
        Drag(0, -60);
        Drag(0, -100);
        EXPECT_EQ(swipes, (Swipes{"right", "down"}));
        EXPECT_TRUE(std::isfinite(joystick->Swipe.x) && std::isfinite(joystick->Swipe.y));
        Lift();
    }
}

TEST_F(JoystickScriptTest, TuningComesFromData)
{
    engine::FieldReadContext ctx;
    // Both numbers differ from the fixture's 2 and 0.1, so a match proves they were read. The
    // empty array checks that an event field is accepted in the data as well.
    const nlohmann::json fields = {
        {"AmplitudeFactor", 3.5}, {"ValueForSwipe", 0.25}, {"SwipeLeft", nlohmann::json::array()}};
    ASSERT_TRUE(engine::fields::ReadFields(JoystickScript::StaticType(), joystick, fields, ctx)) << ctx.error;
    EXPECT_FLOAT_EQ(joystick->AmplitudeFactor, 3.5f);
    EXPECT_FLOAT_EQ(joystick->ValueForSwipe, 0.25f);
}

} // namespace
} // namespace run
