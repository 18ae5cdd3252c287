/*
 * Runs the hold and swipe hints frame by frame and checks when their cycles begin, what each cycle
 * shows and how a hint ends. The fixture puts the state machine in PLAY and wires a hint from bare
 * sprites, a text and a particle burst; tests then start or stop hints and let game time pass. A
 * stop stores a done flag in the preferences, lets a running cycle finish and turns the elements
 * off ten seconds later. Tests about the swipe hint choose the cohort first, because the hint
 * reads it when it is made.
 */
#include "run/flow/HelpScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Localization.h"
#include "engine/ui/TextMesh.h"
#include "foundation/kit/ScaleObjectComponent.h"
#include "run/flow/GameStateManager.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace run
{
namespace
{

// One second is 50 of these frames, so the 0.05 s tolerance on cycle times allows about two frames
// of drift.
constexpr double kFrame = 0.02;
constexpr float kHoldRate = 0.25f;  // a hold cycle every 4 s
constexpr float kSwipeRate = 0.2f;  // a swipe cycle every 5 s
constexpr float kFingertipY = 0.8f; // the fingertip's rest height on the hand
// The swipe hint runs for this cohort alone among those tried here; even the similar
// "ContreControlV1_2" gets none.
constexpr char kSwipeCohort[] = "ContreControlV1_1";

// A hint as the template builds it: the hand (with its fingertip as first child), the finger mark, the
// arrows and the text, all transparent and off, and a one-shot finger burst; the state machine in PLAY.
class HelpScriptTest : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        states = engine::GameObject::Create("GameStateManager").AddComponent<GameStateManager>();
        // The hint's object is active only in PLAY, so without this change no cycle would ever
        // begin. Tests that need another state switch to it before they make the hint.
        states->ChangeState(GameState::PLAY);
    }

    // Call this before MakeHelp: a hint made earlier keeps the cohort it read then and would
    // ignore this one.
    void UseCohort(const std::string& cohort)
    {
        engine::Services::Configure({.cohort = cohort});
        StartSdk();
    }

    HelpScript& MakeHelp()
    {
        engine::GameObject& root = engine::GameObject::Create("Help");
        // The root stays off while its parts are wired, so the component does not come to life
        // with empty references, rates or text. Switching it on has to remain the last step.
        root.SetActive(false);
        help = root.AddComponent<HelpScript>();
        help->Hand = &MakeSprite("Hand", root.GetTransform());
        // The hint is not handed the fingertip through a field; the tests keep this pointer to
        // check how far it moves.
        fingertip = &MakeSprite("Fingertip", help->Hand->GetTransform()).GetTransform();
        fingertip->SetLocalPosition({0, kFingertipY, 0});
        help->Finger = &MakeSprite("Finger", root.GetTransform());
        help->Arrows = &MakeSprite("Arrows", root.GetTransform());
        engine::GameObject& text = engine::GameObject::Create("Text", &root.GetTransform());
        text.GetTransform().SetLocalScale(engine::Vector3::Zero());
        text.SetActive(false);
        help->TutoText = text.AddComponent<engine::TextMesh>();
        engine::GameObject& burst = engine::GameObject::Create("FingerParticle", &root.GetTransform());
        help->FingerParticle = burst.AddComponent<engine::ParticleSystem>();
        // With play on awake the burst would already be running, and IsPlaying could no longer
        // tell whether a release had set it off.
        help->FingerParticle->Main().playOnAwake = false;
        help->FingerParticle->Main().looping = false;
        help->HoldHelpFrequence = kHoldRate;
        help->SwipeHelpFrequence = kSwipeRate;
        help->SwipeText = "Swipe to steer";
        root.SetActive(true);
        return *help;
    }

    static engine::SpriteRenderer& MakeSprite(const std::string& name, engine::Transform& parent)
    {
        auto& sprite = *engine::GameObject::Create(name, &parent).AddComponent<engine::SpriteRenderer>();
        sprite.SetColor({1, 1, 1, 0});
        sprite.SetEnabled(false);
        return sprite;
    }

    // Runs whole frames for `seconds`, calling `sample` after each.
    static void RunFor(double seconds, const std::function<void()>& sample = {})
    {
        // Rounding matters because a quotient such as 4.9 / 0.02 may fall just below the whole
        // number, and a plain cast would then lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
        {
            RunFrames(1, kFrame);
            if (sample)
                sample();
        }
    }

    // Runs for `seconds` and gives the times (from now) at which a cycle began: each cycle puts its text
    // scales on the text object.
    std::vector<double> CycleStartsWithin(double seconds) const
    {
        std::vector<double> starts;
        const double begin = engine::Time::GameTime();
        size_t scales = TextScales();
        RunFor(seconds,
               [&]
               {
                   // Only a rise in the count marks a new cycle. The count is taken again on each
                   // frame, so scales that finish and go away merely lower the baseline for the
                   // next comparison.
                   if (TextScales() > scales)
                       starts.push_back(engine::Time::GameTime() - begin);
                   scales = TextScales();
               });
        return starts;
    }
    size_t TextScales() const
    {
        return help->TutoText->GetGameObject().GetComponents<foundation::ScaleObjectComponent>().size();
    }

    bool TextShown() const
    {
        const engine::TextMesh* text = help->TutoText.Get();
        // An active text object is not enough, since it stays active between cycles. A hold cycle
        // scales the text to about 0.2, so 0.01 means it has practically shrunk away.
        return text->GetGameObject().ActiveSelf() && text->GetTransform().GetLocalScale().x > 0.01f;
    }
    // Whether the hand, finger and arrow renderers are on and the text object active.
    bool ElementsOn() const
    {
        // This reads each object's own switches and ignores both transparency and the root, so it
        // can be true between cycles or while the whole hint is inactive. True needs all five to
        // be on; false only shows that at least one is off.
        return help->Hand->IsEnabled() && help->Finger->IsEnabled() && help->Arrows->IsEnabled() &&
               fingertip->GetGameObject().GetComponent<engine::SpriteRenderer>()->IsEnabled() &&
               help->TutoText->GetGameObject().ActiveSelf();
    }
    static float Alpha(const engine::SpriteRenderer& sprite) { return sprite.GetColor().a; }

    // Runs until the first cycle of a hint started now has just begun.
    static void RunToFirstCycle() { RunFor(HelpScript::kFirstCycleDelay + 0.06); }

    engine::Handle<GameStateManager> states;
    engine::Handle<HelpScript> help;
    engine::Transform* fingertip = nullptr;
};

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using Call = void (HelpScript::*)();
// Member pointers let a table row list its calls as data, which the test then applies in order to
// one hint.
constexpr Call StartHold = &HelpScript::StartHoldHelp;
constexpr Call StartSwipe = &HelpScript::StartSwipeHelp;
constexpr Call StopHold = &HelpScript::StopHoldHelp;
constexpr Call StopSwipe = &HelpScript::StopSwipeHelp;

// The defaults describe a hint that never ran and stored nothing, so a row names only what differs
// from that.
struct StartStopCase
{
    std::string name = {};
    std::string cohort = {}; // empty: the SDK never starts, the cohort stays "Default"
    std::map<std::string, int> stored = {};
    std::vector<Call> calls = {};
    // A running flag stays true after a stop until the hint's routine ends, so a row may expect
    // both this and mustStop.
    bool holdRuns = false;
    bool swipeRuns = false;
    bool mustStop = false;
    bool elementsOn = false;
    std::map<std::string, int> storedAfter = {}; // the done keys afterwards; absent ones must stay absent
};

// The test framework uses this to print a failing row by its name instead of dumping the bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const StartStopCase& c)
{
    return out << c.name;
}

class HelpStartStopTest : public HelpScriptTest, public ::testing::WithParamInterface<StartStopCase>
{
};

TEST_P(HelpStartStopTest, CallsLeaveTheHintsAndTheDoneFlagsAsExpected)
{
    const StartStopCase& c = GetParam();
    if (!c.cohort.empty())
        UseCohort(c.cohort);
    // The flags are written before the hint exists, as if an earlier launch had left them.
    for (const auto& [key, value] : c.stored)
        engine::Preferences::SetInt(key, value);
    HelpScript& hint = MakeHelp();
    for (Call call : c.calls)
    {
        (hint.*call)();
        // Routines get one frame after each call. The longest row spends three frames, 0.06 s, so
        // the checks below come long before the first cycle at 2 s.
        RunFrames(1, kFrame);
    }
    EXPECT_EQ(hint.HoldHelp, c.holdRuns);
    EXPECT_EQ(hint.SwipeHelp, c.swipeRuns);
    EXPECT_EQ(hint.MustStop, c.mustStop);
    EXPECT_EQ(ElementsOn(), c.elementsOn);
    // An absent key must really be absent, so storing even a 0 fails. Where a value is expected,
    // the fallback of -1 keeps a missing key from passing as the stored 0 of StoredZeroIsNotDone.
    for (std::string key : {"HoldHelpDone", "SwipeHelpDone"})
    {
        const auto expected = c.storedAfter.find(key);
        if (expected == c.storedAfter.end())
            EXPECT_FALSE(engine::Preferences::HasKey(key)) << key;
        else
            EXPECT_EQ(engine::Preferences::GetInt(key, -1), expected->second) << key;
    }
}

// Calls build on each other within a row. In StartHold, StartSwipe, StopHold the swipe hint has
// already replaced the hold hint, so the last call finds nothing to stop and stores no key. In
// StartHold, StopHold, StartHold the stop stores 1, the second start is refused and MustStop stays
// set. Row names become test names, so they must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, HelpStartStopTest,
    ::testing::Values(
        StartStopCase{.name = "HoldStarts", .calls = {StartHold}, .holdRuns = true, .elementsOn = true},
        StartStopCase{.name = "StoredHoldDoneKeepsTheHoldHintOff",
                      .stored = {{"HoldHelpDone", 1}},
                      .calls = {StartHold},
                      .storedAfter = {{"HoldHelpDone", 1}}},
        StartStopCase{.name = "StoredSwipeDoneKeepsTheSwipeHintOff",
                      .cohort = kSwipeCohort,
                      .stored = {{"SwipeHelpDone", 1}},
                      .calls = {StartSwipe},
                      .storedAfter = {{"SwipeHelpDone", 1}}},
        StartStopCase{.name = "StoredZeroIsNotDone",
                      .stored = {{"HoldHelpDone", 0}},
                      .calls = {StartHold},
                      .holdRuns = true,
                      .elementsOn = true,
                      .storedAfter = {{"HoldHelpDone", 0}}},
        StartStopCase{.name = "OutsideTheCohortNoSwipeHintAndNoSwipeDone", .calls = {StartSwipe, StopSwipe}},
        StartStopCase{.name = "AnotherCohortNoSwipeHint",
                      .cohort = "ContreControlV1_2",
                      .calls = {StartSwipe, StopSwipe}},
        StartStopCase{.name = "InTheCohortTheSwipeHintStopsAndIsDone",
                      .cohort = kSwipeCohort,
                      .calls = {StartSwipe, StopSwipe},
                      .swipeRuns = true, // until its cycle ends
                      .mustStop = true,
                      .elementsOn = true, // for 10 s
                      .storedAfter = {{"SwipeHelpDone", 1}}},
        StartStopCase{.name = "TheSwipeHintReplacesTheHoldHintWhichIsNotDone",
                      .cohort = kSwipeCohort,
                      .calls = {StartHold, StartSwipe, StopHold},
                      .swipeRuns = true,
                      .elementsOn = true},
        StartStopCase{.name = "TheHoldHintReplacesTheSwipeHint",
                      .cohort = kSwipeCohort,
                      .calls = {StartSwipe, StartHold, StopSwipe},
                      .holdRuns = true,
                      .elementsOn = true},
        StartStopCase{.name = "StopsWithoutAHintDoNothing", .calls = {StopHold, StopSwipe}},
        StartStopCase{.name = "ADoneHoldHintDoesNotStartAgain",
                      .calls = {StartHold, StopHold, StartHold},
                      .holdRuns = true,
                      .mustStop = true,
                      .elementsOn = true,
                      .storedAfter = {{"HoldHelpDone", 1}}}),
    [](const ::testing::TestParamInfo<StartStopCase>& info) { return info.param.name; });

TEST_F(HelpScriptTest, APressInTheFirstTwoSecondsEndsTheHoldHintBeforeAnyCycle)
{
    HelpScript& hint = MakeHelp();
    hint.StartHoldHelp();
    RunFor(1.5);
    hint.StopHoldHelp();
    EXPECT_EQ(engine::Preferences::GetInt("HoldHelpDone"), 1);
    // This window runs from 1.5 s to 13.5 s after the start. It covers the cycles that would have
    // come at 2, 6 and 10 s as well as the shutdown due at 11.5 s, which the last check relies on.
    EXPECT_TRUE(CycleStartsWithin(12).empty());
    EXPECT_FALSE(hint.HoldHelp);
    EXPECT_EQ(Alpha(*hint.Hand), 0);
    EXPECT_FALSE(ElementsOn());
}

TEST_F(HelpScriptTest, CyclesComeTwoSecondsAfterTheStartThenAtTheRate)
{
    UseCohort(kSwipeCohort);
    HelpScript& hint = MakeHelp();
    hint.StartHoldHelp();
    // The interval is one divided by the rate: 1 / 0.25 gives 4 s, so starts fall at 2, 6 and 10 s
    // and the next, at 14 s, lies outside the 11 s window.
    const std::vector<double> hold = CycleStartsWithin(11);
    ASSERT_EQ(hold.size(), 3u);
    EXPECT_NEAR(hold[0], 2, 0.05);
    EXPECT_NEAR(hold[1], 6, 0.05);
    EXPECT_NEAR(hold[2], 10, 0.05);

    RunFor(2.5); // 13.5 s: the last hold cycle has ended, the next is due at 14 s
    hint.StartSwipeHelp();
    const std::vector<double> swipe = CycleStartsWithin(12.5);
    // The replaced hold hint had a cycle due half a second into this window, so exactly three
    // starts also show that it no longer cycles. At 1 / 0.2 = 5 s apart they fall at 2, 7 and 12
    // s.
    ASSERT_EQ(swipe.size(), 3u);
    EXPECT_NEAR(swipe[0], 2, 0.05);
    EXPECT_NEAR(swipe[1], 7, 0.05);
    EXPECT_NEAR(swipe[2], 12, 0.05);
}

TEST_F(HelpScriptTest, AStopLetsTheRunningCycleFinishAndTurnsTheElementsOffTenSecondsLater)
{
    HelpScript& hint = MakeHelp();
    hint.StartHoldHelp();
    RunToFirstCycle();
    RunFor(4.5); // the second cycle began at 6 s
    ASSERT_TRUE(TextShown());
    hint.StopHoldHelp();

    RunFor(2); // 8.5 s: the second cycle's text and hand still show
    EXPECT_TRUE(TextShown());
    EXPECT_NEAR(Alpha(*hint.Hand), 1, 0.02);
    EXPECT_TRUE(CycleStartsWithin(3).empty()); // to 11.5 s: no third cycle at 10 s
    EXPECT_FALSE(TextShown());
    EXPECT_NEAR(Alpha(*hint.Hand), 0, 0.05);
    // The hint's routine has ended by now, but its elements stay on because only five of the ten
    // seconds since the stop have passed.
    EXPECT_FALSE(hint.HoldHelp);
    EXPECT_TRUE(ElementsOn());

    RunFor(4.9); // 9.9 s after the stop
    EXPECT_TRUE(ElementsOn());
    RunFor(0.2);
    EXPECT_FALSE(ElementsOn());
}

TEST_F(HelpScriptTest, ASecondStopWithinTenSecondsSchedulesNoSecondShutdown)
{
    HelpScript& hint = MakeHelp();
    hint.StartHoldHelp();
    RunFor(0.5);
    hint.StopHelp();
    RunFor(5);
    // This comes 5 s into the wait. If it began the ten seconds anew, the elements would still be
    // on at the last check, 10.1 s after the first stop.
    hint.StopHelp();
    RunFor(4.9);
    EXPECT_TRUE(ElementsOn());
    RunFor(0.2);
    EXPECT_FALSE(ElementsOn());
}

TEST_F(HelpScriptTest, AHintStartedWhileTheLastOneShutsDownKeepsItsElements)
{
    UseCohort(kSwipeCohort);
    HelpScript& hint = MakeHelp();
    hint.StartSwipeHelp();
    hint.StopSwipeHelp();
    RunFor(1);
    hint.StartHoldHelp();
    // A start has to clear the pending stop; left set, it would end the new hint instead of
    // letting it cycle.
    EXPECT_FALSE(hint.MustStop);
    RunFor(10);
    // Eleven seconds have passed since the stop, one more than the old shutdown needed. Had it
    // still taken effect, the hold hint would go on without its elements.
    EXPECT_TRUE(ElementsOn());
    EXPECT_TRUE(hint.HoldHelp);
}

TEST_F(HelpScriptTest, AHoldCyclePressesHoldsAndReleasesUnderTheLocalisedText)
{
    HelpScript& hint = MakeHelp();
    hint.StartHoldHelp();
    // The times below count from the start of the cycle, which lies about 0.06 s back. In this
    // order the hand fades in, presses, lifts with a burst and fades out, all before the next
    // cycle at 4 s.
    RunToFirstCycle();

    RunFor(0.5); // 0.5 s into the cycle
    // Comparing with the translation of the key keeps the test independent of the language in use.
    EXPECT_EQ(hint.TutoText->GetText(), engine::Localization::Translate("HOLD_TO_DIG"));
    ExpectNear(hint.TutoText->GetTransform().GetLocalScale(), engine::Vector3::One() * 0.2f, 0.01f);
    ExpectNear(hint.TutoText->GetTransform().GetLocalPosition(), {0, 4, 0});
    ExpectNear(hint.Hand->GetTransform().GetLocalPosition(), {0, 0.5f, 0});
    EXPECT_NEAR(Alpha(*hint.Hand), 1, 0.05);
    EXPECT_NEAR(Alpha(*hint.Finger), 1, 0.05);
    // The arrows belong to the swipe hint. In a hold cycle their renderer is on, but they stay
    // fully transparent.
    EXPECT_EQ(Alpha(*hint.Arrows), 0);
    ExpectNear(hint.Hand->GetTransform().GetLocalScale(), engine::Vector3::One());

    RunFor(1); // 1.5 s: pressed
    ExpectNear(hint.Hand->GetTransform().GetLocalScale(), engine::Vector3::One() * 0.9f, 0.01f);
    ExpectNear(fingertip->GetLocalPosition(), {0, kFingertipY - 0.6f, 0}, 0.01f);
    // The burst marks the release, not the press, so nothing may play while the finger is down.
    EXPECT_FALSE(hint.FingerParticle->IsPlaying());

    RunFor(1); // 2.5 s: lifted, the burst played
    ExpectNear(hint.Hand->GetTransform().GetLocalScale(), engine::Vector3::One(), 0.01f);
    ExpectNear(fingertip->GetLocalPosition(), {0, kFingertipY, 0}, 0.01f);
    EXPECT_TRUE(hint.FingerParticle->IsPlaying());
    EXPECT_TRUE(TextShown());

    RunFor(1); // 3.5 s: faded out
    EXPECT_FALSE(TextShown());
    EXPECT_NEAR(Alpha(*hint.Hand), 0, 0.05);
    EXPECT_NEAR(Alpha(*hint.Finger), 0, 0.05);
    // Fading out ends the cycle, not the hint, which waits for its next turn until it is stopped.
    EXPECT_TRUE(hint.HoldHelp);
}

TEST_F(HelpScriptTest, ASwipeCycleSwingsTheHandThreeToEachSideUnderTheArrows)
{
    UseCohort(kSwipeCohort);
    HelpScript& hint = MakeHelp();
    hint.StartSwipeHelp();
    RunToFirstCycle();

    std::vector<float> handX;
    // The argument is the time to add, not a point in the cycle: 0.9, 0.5, 0.5 and 0.85 s add up
    // to 2.75 s, plus the 0.06 s already run.
    const auto sampleAt = [&](double seconds)
    {
        RunFor(seconds);
        handX.push_back(hint.Hand->GetTransform().GetLocalPosition().x);
    };
    sampleAt(0.9);  // 0.9 s: before the first move
    sampleAt(0.5);  // 1.45 s: 3 to the left
    sampleAt(0.5);  // 1.95 s: 3 to the right
    sampleAt(0.85); // 2.8 s: back in the middle
    ASSERT_EQ(handX.size(), 4u);
    EXPECT_NEAR(handX[0], 0, 1e-3);
    EXPECT_NEAR(handX[1], -3, 0.2);
    // The wider tolerances allow a sample to fall slightly before or after the end of a swing.
    EXPECT_NEAR(handX[2], 3, 0.5);
    EXPECT_NEAR(handX[3], 0, 0.01);

    // The text matches the SwipeText set by MakeHelp, whereas the hold hint shows a translated
    // key.
    EXPECT_EQ(hint.TutoText->GetText(), "Swipe to steer");
    ExpectNear(hint.TutoText->GetTransform().GetLocalPosition(), {0, 5, 0});
    ExpectNear(hint.Arrows->GetTransform().GetLocalPosition(), {0, 2.5f, 0});
    EXPECT_NEAR(Alpha(*hint.Arrows), 1, 0.05);
    ExpectNear(fingertip->GetLocalPosition(), {0, kFingertipY - 0.6f, 0}, 0.01f); // held until 3 s

    RunFor(0.5); // 3.3 s: still shown after the hold hint's 3 s, the finger lifted
    EXPECT_TRUE(TextShown());
    ExpectNear(fingertip->GetLocalPosition(), {0, kFingertipY, 0}, 0.01f);
    RunFor(0.7); // 4 s: faded out
    EXPECT_FALSE(TextShown());
    EXPECT_NEAR(Alpha(*hint.Arrows), 0, 0.05);
    EXPECT_NEAR(Alpha(*hint.Hand), 0, 0.05);
}

TEST_F(HelpScriptTest, ARateThatIsNotPositiveRefusesTheStart)
{
    UseCohort(kSwipeCohort);
    HelpScript& hint = MakeHelp();
    // The interval is one divided by the rate, so zero gives none and -1 would give a negative
    // one. The rates change after the hint is made, which shows that they are checked at each
    // start.
    hint.HoldHelpFrequence = 0;
    hint.SwipeHelpFrequence = -1;
    engine::LogCapture log;
    hint.StartHoldHelp();
    hint.StartSwipeHelp();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not positive"), 2);
    EXPECT_FALSE(hint.HoldHelp);
    EXPECT_FALSE(hint.SwipeHelp);
    EXPECT_FALSE(ElementsOn());
    RunFor(5);
    EXPECT_FALSE(TextShown());
}

TEST_F(HelpScriptTest, TheHintObjectIsActiveExactlyInPlay)
{
    states->ChangeState(GameState::IDLE);
    HelpScript& hint = MakeHelp();
    EXPECT_FALSE(hint.GetGameObject().ActiveSelf()); // made outside PLAY
    // The instance must be found even though its object is inactive, or nobody could start a hint
    // outside PLAY.
    EXPECT_EQ(HelpScript::Instance(), &hint);
    // The list visits each state except START and enters PLAY from several others, so the object
    // has to switch itself back on from being inactive, not just off.
    for (GameState state :
         {GameState::PLAY, GameState::FINISH, GameState::WIN, GameState::IDLE, GameState::PLAY,
          GameState::LOSE, GameState::SCRAPE_AGAIN, GameState::PLAY, GameState::SHOP, GameState::WOF2D,
          GameState::ENERGYUSED, GameState::MAINMENU, GameState::PLAY})
    {
        states->ChangeState(state);
        EXPECT_EQ(hint.GetGameObject().ActiveSelf(), state == GameState::PLAY) << GameStateName(state);
    }
}

TEST_F(HelpScriptTest, AHintStartedBeforePlayCyclesOnlyInPlayAndLeavingPlayEndsItsPendingRoutines)
{
    states->ChangeState(GameState::IDLE);
    HelpScript& hint = MakeHelp();
    hint.StartHoldHelp(); // as the path does while the level is built
    EXPECT_TRUE(ElementsOn());
    // Three seconds is longer than the first cycle's delay, so the silence comes from being
    // outside PLAY and not from too short a wait.
    EXPECT_TRUE(CycleStartsWithin(3).empty());

    states->ChangeState(GameState::PLAY);
    // The delay counts from the entry into PLAY: the first cycle comes two seconds after it,
    // however long ago the hint was started.
    RunToFirstCycle();
    RunFor(0.5);
    EXPECT_TRUE(TextShown());
    RunFor(1); // pressed; the burst is due at 2 s
    states->ChangeState(GameState::FINISH);
    // This carries the clock from about 1.5 s to 2.5 s of the cycle, past the moment of the burst,
    // so a routine that had survived leaving PLAY would have played it.
    RunFor(1);
    EXPECT_FALSE(hint.FingerParticle->IsPlaying());

    states->ChangeState(GameState::PLAY);
    hint.StopHoldHelp();
    states->ChangeState(GameState::WIN); // the shutdown due in 10 s cannot run outside PLAY: done at once
    EXPECT_FALSE(ElementsOn());
    EXPECT_EQ(engine::Preferences::GetInt("HoldHelpDone"), 1);
}

TEST_F(HelpScriptTest, DoneFlagsOutliveTheInstanceAndTheLaunch)
{
    UseCohort(kSwipeCohort);
    HelpScript& first = MakeHelp();
    // Each hint is stopped while it is the one running, because a stop without its hint stores no
    // flag.
    first.StartHoldHelp();
    first.StopHoldHelp();
    first.StartSwipeHelp();
    first.StopSwipeHelp();
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Runtime::Destroy(&first.GetGameObject());
    // The singleton is checked only after a frame has run, which gives the destruction time to
    // complete.
    RunFrames(1, kFrame);
    EXPECT_EQ(HelpScript::Instance(), nullptr);

    // Saving and loading again stands for a new launch, so the second hint has to find the flags
    // in storage and not in the first hint's memory.
    ASSERT_TRUE(engine::Preferences::Load());
    HelpScript& second = MakeHelp();
    EXPECT_EQ(HelpScript::Instance(), &second);
    EXPECT_TRUE(second.IsHoldHelpDone());
    EXPECT_TRUE(second.IsSwipeHelpDone());
    second.StartHoldHelp();
    second.StartSwipeHelp();
    EXPECT_FALSE(second.HoldHelp);
    EXPECT_FALSE(second.SwipeHelp);
    EXPECT_FALSE(ElementsOn());
}

} // namespace
} // namespace run
