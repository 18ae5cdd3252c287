/*
 * Follows a single loot box through its life: reacting to a hit, paying coins, announcing itself,
 * locking its pattern, winning at the finish line and animating. Tests build a pattern, run a
 * frame, set the game state and then hit the box or call PlayOpenable directly. Payment and
 * announcement happen at once, while wins and movement need frames to pass, at 50 frames a second.
 * Hits and wins depend on the shared game state, since finish-line boxes stay inert until FINISH.
 */
#include "course/lootboxes/LootBoxScript.h"

#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextMesh.h"
#include "run/flow/GameScript.h"
#include "sdk/config/ABTestLoader.h"
#include "tests/course/lootboxes/LootBoxFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

using run::GameState;
using ::testing::ElementsAre;

class LootBoxScriptTest : public LootBoxFixture
{
};

TEST_F(LootBoxScriptTest, TwoHitsOnARowOpenOneBoxUnlessTheCohortRemovesFrustration)
{
    struct Case
    {
        std::string cohort;
        size_t opened;
        int credits;
    };
    // By default the first opening locks the row, so only its 10 coins are paid. In the other
    // cohort both boxes open and pay 10 + 20 = 30.
    const Case cases[] = {{"Default", 1, 10}, {"RemoveFrustrationFeatures", 2, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cohort);
        // Each case needs a fresh world, because credits, counters and the cohort would otherwise
        // carry over.
        TearDown();
        SetUp();
        UseCohort(c.cohort);
        // The game comes first, so that its currency exists when the boxes pay. MakeGame also puts
        // the state back in PLAY.
        run::GameScript& game = MakeGame();
        LootBoxPatternScript& row = MakePattern(LootBoxPatternType::ONE_RAW, {{.coins = 10}, {.coins = 20}});
        RunFrames(1);
        Hit(BoxAt(row, 0));
        Hit(BoxAt(row, 1));
        EXPECT_EQ(opened.size(), c.opened);
        EXPECT_EQ(game.Credits(), c.credits) << "paid at once";
        EXPECT_FALSE(BoxAt(row, 0).Animable()) << "an opened box never reacts again";
        EXPECT_EQ(wins, 0);
        // This is 4 seconds, longer than the 2-second finish-line delay, so a win that was merely
        // late would show up.
        RunFrames(200);
        EXPECT_EQ(wins, 0) << "a box on the track wins nothing";
    }
}

TEST_F(LootBoxScriptTest, AFinishLineBoxReactsOnlyInFinishAndWinsOnceItsDelayHasPassed)
{
    struct Case
    {
        bool openable;
        float winDelay;
    };
    // A box that opens wins after 2 seconds, one that refuses after 1. Both end the run with a
    // win.
    const Case cases[] = {{true, 2}, {false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.openable ? "opens" : "refuses");
        TearDown();
        SetUp();
        LootBoxPatternScript& line = MakePattern(LootBoxPatternType::FINISH_LINE, {{}, {}});
        LootBoxScript& box = BoxAt(line, 1);
        box.IsOpenable = c.openable;
        RunFrames(1);
        EXPECT_FALSE(box.Animable());
        EXPECT_FALSE(box.Openable()) << "before the chisel crosses the line";
        // Hit asks Animable first, so before FINISH it does nothing at all and leaves the box
        // usable for the real hit below.
        Hit(box);
        RunFrames(10);
        EXPECT_TRUE(opened.empty());

        states->ChangeState(GameState::FINISH);
        ASSERT_TRUE(box.Animable());
        Hit(box);
        EXPECT_EQ(opened.size(), c.openable ? 1u : 0u);
        // The neighbour was never hit. Even a refusal locks the pattern, so only one box can
        // decide the finish.
        EXPECT_FALSE(BoxAt(line, 0).Animable()) << "the pattern is locked";
        // For the 2-second delay this stops at frame 98, just short of 100. The next 3 frames pass
        // it, and 150 more show that the win is not repeated.
        RunFrames(static_cast<int>(c.winDelay * 50) - 2);
        EXPECT_EQ(wins, 0);
        RunFrames(3);
        EXPECT_EQ(wins, 1);
        RunFrames(150);
        EXPECT_EQ(wins, 1);
    }
}

TEST_F(LootBoxScriptTest, AReturnToPlayCancelsThePendingWin)
{
    LootBoxPatternScript& line = MakePattern(LootBoxPatternType::FINISH_LINE, {{}});
    RunFrames(1);
    states->ChangeState(GameState::FINISH);
    Hit(BoxAt(line, 0));
    // One second in, the win is halfway through its 2-second delay and still pending.
    RunFrames(50);
    ASSERT_TRUE(BoxAt(line, 0).HasPendingWin());
    states->ChangeState(GameState::PLAY); // a revive or a scrape-again replay
    EXPECT_FALSE(BoxAt(line, 0).HasPendingWin());
    // These frames run well past the original delay, which shows that the win was dropped and not
    // just hidden.
    RunFrames(200);
    EXPECT_EQ(wins, 0);
}

TEST_F(LootBoxScriptTest, TheOpeningAnnouncesTheBoxKindThePatternTypeAndTheCoins)
{
    struct Case
    {
        BoxSetup box;
        LootBoxPatternType pattern;
        Opened expected;
    };
    // The last case sets both marks: jackpot takes precedence over deadly in the announced kind.
    const Case cases[] = {
        {{.coins = 7}, LootBoxPatternType::ONE_RAW, {LootBoxType::STANDARD, LootBoxPatternType::ONE_RAW, 7}},
        {{.coins = 50, .jackpot = true},
         LootBoxPatternType::THREE_RAW,
         {LootBoxType::JACKPOT, LootBoxPatternType::THREE_RAW, 50}},
        {{.coins = 0, .deadly = true},
         LootBoxPatternType::ONE_RAW_LARGE,
         {LootBoxType::DEADLY, LootBoxPatternType::ONE_RAW_LARGE, 0}},
        {{.coins = 3, .jackpot = true, .deadly = true},
         LootBoxPatternType::FINISH_LINE,
         {LootBoxType::JACKPOT, LootBoxPatternType::FINISH_LINE, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(engine::EnumName(c.pattern));
        TearDown();
        SetUp();
        LootBoxPatternScript& pattern = MakePattern(c.pattern, {c.box});
        RunFrames(1);
        // The finish-line case needs this state to open. The other patterns open in it as well, so
        // one sequence serves all cases.
        states->ChangeState(GameState::FINISH);
        BoxAt(pattern, 0).PlayOpenable();
        EXPECT_THAT(opened, ElementsAre(c.expected));
    }
}

TEST_F(LootBoxScriptTest, AFinishLineBoxNamingItsPatternPaysTheEndGameMultiplierAndMayShowIt)
{
    struct Case
    {
        bool useMultipliers;
        bool namesItsPattern;
        int paid;
        std::string label;
    };
    // The two settings act separately. Naming the pattern decides the payment, 10 * 2 = 20 against
    // 10, and UseEndGameMultipliers decides only whether the label shows the amount. So the second
    // case pays 20 while still reading "ten".
    const Case cases[] = {
        {true, true, 20, "+20"},
        {false, true, 20, "ten"},
        {true, false, 10, "+10"},
        {false, false, 10, "ten"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.useMultipliers << c.namesItsPattern);
        TearDown();
        SetUp();
        run::GameScript& game = MakeGame();
        // The loader must be configured before the pattern wakes, because the label is already
        // final right after activation, before any frame has run.
        sdk::ABTestLoader* loader =
            engine::GameObject::Create("ABTestLoader").AddComponent<sdk::ABTestLoader>();
        loader->generalConfig.UseEndGameMultipliers = c.useMultipliers;
        loader->generalConfig.EndGameMultiplier = 2;

        engine::GameObject& root = engine::GameObject::Create("Pattern");
        root.SetActive(false);
        LootBoxPatternScript* pattern = root.AddComponent<LootBoxPatternScript>();
        pattern->PatternType = LootBoxPatternType::FINISH_LINE;
        // The box is a child of the pattern either way; only its Pattern field differs between the
        // cases.
        LootBoxScript& box =
            MakeBox(&root.GetTransform(), {.coins = 10}, c.namesItsPattern ? pattern : nullptr);
        engine::GameObject& label = engine::GameObject::Create("Label", &box.GetTransform());
        label.AddComponent<engine::TextMesh>()->SetText("ten");
        box.LootText = label.GetComponent<engine::TextMesh>();
        box.Text = "ten";
        root.SetActive(true);

        EXPECT_EQ(label.GetComponent<engine::TextMesh>()->GetText(), c.label);
        RunFrames(1);
        states->ChangeState(GameState::FINISH);
        box.PlayOpenable();
        EXPECT_EQ(game.Credits(), c.paid);
        ASSERT_EQ(opened.size(), 1u);
        // The announcement carries the multiplied amount, so listeners must not apply the
        // multiplier again.
        EXPECT_EQ(opened[0].coins, c.paid);
    }
}

TEST_F(LootBoxScriptTest, OpeningLiftsTheBodyLightsUpAndSettlesBackTwoSecondsLater)
{
    LootBoxPatternScript& row = MakePattern(LootBoxPatternType::ONE_RAW, {{}});
    LootBoxScript& box = BoxAt(row, 0);
    // Body and light are attached after the box has woken, so opening has to read these fields
    // when it plays.
    engine::GameObject& body = engine::GameObject::Create("Box", &box.GetTransform());
    box.Box = &body;
    engine::Light* light =
        engine::GameObject::Create("Light", &box.GetTransform()).AddComponent<engine::Light>();
    light->SetEnabled(false);
    box.BoxLight = light;
    RunFrames(1);

    box.PlayOpenable();
    EXPECT_TRUE(light->IsEnabled());
    // The checks fall at 50, 90 and 200 frames, that is 1, 1.8 and 4 seconds after opening:
    // raised, still raised just before the 2-second mark, and back down with time for the easing
    // to end.
    RunFrames(50);
    EXPECT_NEAR(body.GetTransform().GetLocalPosition().y, 3, 0.05f) << "lifted by 3 on the track";
    RunFrames(40);
    EXPECT_NEAR(body.GetTransform().GetLocalPosition().y, 3, 0.05f) << "still open until 2 s";
    RunFrames(110);
    EXPECT_NEAR(body.GetTransform().GetLocalPosition().y, 0, 0.05f) << "eased back in place";
}

TEST_F(LootBoxScriptTest, TheBoxColourTintsTheMeshRenderersUpToTheLabelOnly)
{
    engine::GameObject& root = engine::GameObject::Create("Pattern");
    root.SetActive(false);
    root.AddComponent<LootBoxPatternScript>();
    LootBoxScript& box = MakeBox(&root.GetTransform(), {});
    // Creation order matters in this test: each renderer becomes the next child of the box, and
    // tinting stops at the child with the label. Wall comes before it and Coin after.
    const auto addRenderer = [&](const char* name)
    {
        engine::GameObject& object = engine::GameObject::Create(name, &box.GetTransform());
        object.AddComponent<engine::MeshFilter>();
        return object.AddComponent<engine::MeshRenderer>();
    };
    engine::MeshRenderer* wall = addRenderer("Wall");
    engine::GameObject::Create("Label", &box.GetTransform()).AddComponent<engine::TextMesh>();
    engine::MeshRenderer* coin = addRenderer("Coin");
    const std::shared_ptr<engine::Material> gold = engine::Material::Create("Lit", "Gold");
    coin->SetSharedMaterial(gold);
    box.BoxMaterial = engine::Material::Create("Lit", "Base");
    box.BoxColor = {0, 0, 1, 1};
    // Material and colour are set while the pattern is inactive, so they are in place when the box
    // wakes.
    root.SetActive(true);
    RunFrames(1);

    ASSERT_NE(wall->GetSharedMaterial(), nullptr);
    EXPECT_EQ(wall->GetSharedMaterial()->GetColor(), (engine::Color{0, 0, 1, 1}));
    // Tinting the base itself would recolour everything else that shares it.
    EXPECT_NE(wall->GetSharedMaterial(), box.BoxMaterial) << "a copy, not the base";
    // Coin keeps the very same material object, not just an equal colour.
    EXPECT_EQ(coin->GetSharedMaterial(), gold);
}

TEST_F(LootBoxScriptTest, HidingShrinksTheBodyAndShowsAnOutlineAsWideAsThePatternsBoxes)
{
    struct Case
    {
        LootBoxPatternType pattern;
        float outlineWidth;
    };
    // The outline is half a box wide. ONE_RAW is 3 wide and gives 1.5; THREE_RAW is 9 wide but
    // holds three boxes abreast, so it gives 1.5 too; the patterns 10 wide give 5.
    const Case cases[] = {{LootBoxPatternType::ONE_RAW, 1.5f},
                          {LootBoxPatternType::THREE_RAW, 1.5f},
                          {LootBoxPatternType::FINISH_LINE, 5},
                          {LootBoxPatternType::ONE_RAW_LARGE, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(engine::EnumName(c.pattern));
        TearDown();
        SetUp();
        engine::GameObject& root = engine::GameObject::Create("Pattern");
        root.SetActive(false);
        root.AddComponent<LootBoxPatternScript>()->PatternType = c.pattern;
        LootBoxScript& box = MakeBox(&root.GetTransform(), {.depth = 2});
        engine::GameObject& body = engine::GameObject::Create("Box", &box.GetTransform());
        engine::GameObject& outline = engine::GameObject::Create("Outline", &box.GetTransform());
        outline.AddComponent<engine::MeshFilter>();
        // The frame is assigned before activation, because waking is what switches it off.
        box.InvisibleFrame = outline.AddComponent<engine::MeshRenderer>();
        box.Box = &body;
        root.SetActive(true);
        EXPECT_FALSE(box.InvisibleFrame->IsEnabled()) << "hidden at creation";
        RunFrames(1);

        box.SetInvisible();
        // The body is scaled to zero at once, without a frame in between.
        EXPECT_EQ(body.GetTransform().GetLocalScale(), engine::Vector3::Zero());
        EXPECT_TRUE(box.InvisibleFrame->IsEnabled());
        // The z offset of 1 is half of the box's depth of 2, which centres the outline along the
        // box.
        EXPECT_EQ(outline.GetTransform().GetLocalPosition(), (engine::Vector3{0, -3, 1}));
        EXPECT_EQ(outline.GetTransform().GetLocalScale(), (engine::Vector3{c.outlineWidth, 1.5f, 1}));

        box.SetVisible(0.1f, 0.2f);
        // At 50 frames a second this is 0.8 seconds, enough for both scales to reach their end
        // values.
        RunFrames(40);
        EXPECT_NEAR(body.GetTransform().GetLocalScale().x, 1, 1e-3f);
        EXPECT_NEAR(outline.GetTransform().GetLocalScale().x, 0, 1e-3f);
    }
}

} // namespace
} // namespace course::testing
