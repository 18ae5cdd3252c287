/*
 * Checks the finish balance, where holding the pointer drops coins on a gold plate against rolls
 * on a wooden one, and a claim then turns the coins into credits and a won game. The level and
 * score set the number of coins, and that number decides how many rolls stay. Each test builds the
 * scene with MakeScene(), adjusts the fields of the inactive balance, calls Wake() and then steps
 * frames of known length. Pointer events are only queued, so they take effect in the next frame
 * run. Expected counts therefore follow from frame length times number of frames.
 */
#include "course/finish/BalanceScript.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/QueuedInputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Preferences.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/ui/TextMesh.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/score/ScoreManager.h"
#include "screens/framework/AnalyticsController.h"
#include "tests/course/level/CourseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace course::testing
{
namespace
{

constexpr const char* kCoinPath = "templates/course/finish/TestCoin.json";
constexpr const char* kClaimPath = "templates/run/flow/TestClaim.json";
// Four rolls left on the plate weigh 8, the figure that the coin masses below are worked out from.
constexpr float kRollMass = 2;

// The main scene's spine (state machine, level manager, run controller with its currency helper, score) at
// a level, a queued pointer, and a balance with 8 rolls of mass 2 on its wooden plate and a gold coin
// template. The balance is created inactive: a test sets its data, then Wake() runs its first frame.
class BalanceScriptTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the assets, the hook and the services are added to
        // what it sets up.
        CourseFixture::SetUp();
        InstallAssets({{kCoinPath, R"({"kind": "template", "name": "TestCoin", "root": {"name": "Coin",
                          "scale": [0.5, 0.1, 0.5], "components": [{"type": "engine.Rigidbody",
                          "fields": {"useGravity": false}}, {"type": "engine.BoxCollider"}]}})"},
                       {kClaimPath, R"({"kind": "template", "name": "TestClaim", "root": {"name": "Claim",
                          "components": [{"type": "engine.Button"}]}})"}});
        engine::Input::SetSource(m_Pointer);
        // Begins the input frame in every frame's Input phase; this is how a queued press or
        // release reaches the balance.
        engine::Runtime::AddHook(
            engine::FramePhase::Input,
            [] { engine::Input::BeginFrame({.frameIndex = engine::Time::FrameCount() - 1}); });
        StartSdk();
    }
    void TearDown() override
    {
        // Links is static and would outlive the scene, so it is emptied before the next test.
        run::GameScript::Links = {};
        CourseFixture::TearDown();
    }

    void MakeScene(int level, int levelScore)
    {
        // The level is stored before the level manager is created, so the manager can find it when
        // it starts.
        engine::Preferences::SetInt(LevelManagerScript::c_CurrentLevelKey, level);
        engine::GameObject::Create("States").AddComponent<run::GameStateManager>();
        engine::GameObject::Create("Analytics").AddComponent<screens::AnalyticsController>();
        levels = engine::GameObject::Create("Levels").AddComponent<LevelManagerScript>();
        scores = engine::GameObject::Create("Score").AddComponent<run::ScoreManager>();
        scores->SetCurrentScore(levelScore);
        engine::GameObject& object = engine::GameObject::Create("Game");
        object.AddComponent<meta::CurrencyHelper>();
        object.AddComponent<meta::SkinHelper>();
        game = object.AddComponent<run::GameScript>();
        game->ClaimButtonRef = engine::TemplateRef(kClaimPath);
        // Gives the managers their first frame before the balance exists, because the balance
        // reads level and score from them when it wakes.
        RunFrames(1);
        engine::GameObject::Create("CoinsTarget").GetTransform().SetPosition({900, 1800, 0});
        MakeBalance();
    }
    void MakeBalance()
    {
        engine::GameObject& root = engine::GameObject::Create("Balance");
        // Must come before the component is added: an active object could start with default
        // fields before the test has set its own.
        root.SetActive(false);
        root.SetLayer(12);
        balance = root.AddComponent<BalanceScript>();
        engine::GameObject& wood = engine::GameObject::Create("PlateWood", &root.GetTransform());
        wood.GetTransform().SetLocalPosition({-2, 0, 0});
        engine::GameObject& spirals = engine::GameObject::Create("Spirals", &wood.GetTransform());
        // The rolls hang under "Spirals", itself a child of the wooden plate, and are told apart
        // by number. Gravity is off, so they stay put while frames run.
        for (int i = 0; i < 8; ++i)
        {
            engine::Rigidbody* body =
                engine::GameObject::Create("Spiral" + std::to_string(i), &spirals.GetTransform())
                    .AddComponent<engine::Rigidbody>();
            body->SetUseGravity(false);
            body->SetMass(kRollMass);
        }
        engine::GameObject& gold = engine::GameObject::Create("PlateGold", &root.GetTransform());
        gold.GetTransform().SetLocalPosition({2, 0, 0});
        engine::GameObject& counter = engine::GameObject::Create("Counter", &root.GetTransform());
        engine::GameObject& light = engine::GameObject::Create("CounterLight", &counter.GetTransform());
        balance->PlateWood = &wood;
        balance->PlateGold = &gold;
        balance->SpiralsParent = &spirals;
        balance->CounterText = counter.AddComponent<engine::TextMesh>();
        balance->CounterLight = light.AddComponent<engine::SpriteRenderer>();
        balance->CoinRef = engine::TemplateRef(kCoinPath);
        // These defaults map 0 to 400 points per level onto 10 to 30 coins, one coin for every 20
        // points. A full plate is 40 coins, and a rate of 4 means a coin every 0.25 s.
        balance->ScoreForMinCoins = 0;
        balance->ScoreForMaxCoins = 400;
        balance->MinCoins = 10;
        balance->MaxCoins = 30;
        balance->CoinsForSpiralPlateFull = 40;
        balance->SpawnHeight = 3;
        balance->CoinsRate = 4;
        balance->RecoveryTime = 2;
    }
    void Wake()
    {
        // Fields that feed the coin and roll counts have to be set before this call, as they are
        // worked out in the frame run here.
        balance->GetGameObject().SetActive(true);
        RunFrames(1);
    }

    // The press is held until Release() is queued; one press covers any number of frames.
    void Press() { m_Pointer->Push(engine::InputEvent::PointerDown({540, 500})); }
    void Release() { m_Pointer->Push(engine::InputEvent::PointerUp()); }
    // Runs `frames` frames of `delta` seconds, counting the coins dropped meanwhile.
    int Hold(int frames, double delta = 0.06)
    {
        // Neither presses nor releases by itself. The count is the growth of Coins, so it is
        // meaningful while coins are dropped, not while a claim takes them away.
        const size_t before = balance->Coins.size();
        RunFrames(frames, delta);
        return static_cast<int>(balance->Coins.size() - before);
    }
    std::string CounterText() const { return balance->CounterText.Get()->GetText(); }
    // Won games, as reported to analytics.
    static int Wins()
    {
        // Counts finished games with status "complete" alone, so a game reported with another
        // status is not taken for a win.
        const auto finished = engine::AnalyticsLog::LinesOfKind("game_finished");
        return static_cast<int>(
            std::ranges::count_if(finished, [](const auto& line) { return line["status"] == "complete"; }));
    }

    LevelManagerScript* levels = nullptr;
    run::ScoreManager* scores = nullptr;
    run::GameScript* game = nullptr;
    BalanceScript* balance = nullptr;

private:
    // Shared with the input system, so events pushed here after SetUp() still reach it.
    std::shared_ptr<engine::QueuedInputSource> m_Pointer = std::make_shared<engine::QueuedInputSource>();
};

TEST_F(BalanceScriptTest, TheCoinCountFollowsTheScoreBetweenItsBoundsRoundedHalfToEven)
{
    struct Case
    {
        int score, forMin, forMax, minCoins, maxCoins, coins;
    };
    // The score's place in its range is applied to the coin range: 200 of 0 to 400 is one half,
    // and 10 + 0.5 x 20 = 20. Scores outside stop at the nearer bound. With reversed bounds the
    // fraction still works out: (150 - 200) / (100 - 200) = 0.5, hence 5 of 10 coins.
    const Case cases[] = {
        {200, 0, 400, 10, 30, 20},  {-50, 0, 400, 10, 30, 10},
        {900, 0, 400, 10, 30, 30},  {50, 0, 100, 0, 5, 2},     // 2.5 -> 2
        {50, 0, 100, 0, 7, 4},                                 // 3.5 -> 4
        {999, 100, 100, 6, 30, 6},                             // equal scores: the fewest
        {-999, 100, 100, 6, 30, 6}, {150, 200, 100, 0, 10, 5}, // bounds the other way round
    };
    for (const Case& c : cases)
        EXPECT_EQ(BalanceScript::CoinsForScore(c.score, c.forMin, c.forMax, c.minCoins, c.maxCoins), c.coins)
            << c.score << " in [" << c.forMin << ", " << c.forMax << "]";
    EXPECT_FLOAT_EQ(BalanceScript::Lerp(2, 4, 1, 1, 5), 2) << "no span, no fraction";
    // The last argument is the value and the two before it are its range: 5 is halfway from 0 to
    // 10, and halfway from 2 to 4 is 3.
    EXPECT_FLOAT_EQ(BalanceScript::Lerp(2, 4, 0, 10, 5), 3);
}

TEST_F(BalanceScriptTest, TheLevelsScorePerLevelNumberSetsTheCoinsAndTheRollsThatStay)
{
    struct Case
    {
        int level, score, coins;
        size_t rollsLeft;
    };
    // Coins: 10 + (score / level) / 20, at most 30; 40 coins would keep all 8 rolls.
    const Case cases[] = {
        {3, 600, 20, 4},                   // half the coins of a full plate: half the rolls go
        {2, 0, 10, 2},                     // floor(8 x 0.75) = 6 go
        {5, 500, 15, 3},                   // floor(8 x 0.625) = 5 go
        {4, 3000, 30, 6}, {3, 151, 12, 3}, // 151 / 3 = 50 in whole numbers: 12.5 coins, to the even 12
    };
    MakeScene(2, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", score " << c.score);
        levels->SetCurrentLevelIndex(c.level);
        scores->SetCurrentScore(c.score);
        // A new balance for each case, since rolls once removed from a plate would falsify the
        // next count. The pointer `balance` moves on to the new one.
        MakeBalance();
        Wake();
        EXPECT_EQ(balance->CoinsToCreate, c.coins);
        EXPECT_EQ(balance->Spirals.size(), c.rollsLeft);
        EXPECT_FLOAT_EQ(balance->SpiralsMass, kRollMass * static_cast<float>(c.rollsLeft));
        EXPECT_EQ(game->CurrentBalance.Get(), balance);
    }
    levels->SetCurrentLevelIndex(2);
    scores->SetCurrentScore(800); // 30 coins
    // At 30 of 30 coins nothing is missing. At 30 of 20 the missing share is negative, -0.5, and
    // must count as no roll to remove.
    for (int plateFull : {30, 20})
    {
        MakeBalance();
        balance->CoinsForSpiralPlateFull = plateFull;
        Wake();
        EXPECT_EQ(balance->Spirals.size(), 8u) << "a plate full of coins (or more) keeps every roll";
    }
}

TEST_F(BalanceScriptTest, HoldingDropsOneCoinAtOnceThenOneAtTheCoinsRate)
{
    MakeScene(2, 400); // 200 per level: 20 coins, 4 rolls of 2 stay
    Wake();
    Press();
    // 0.06 s frames, a coin every 0.25 s: the timer passes it at the 5th, 9th, 13th and 17th frames.
    EXPECT_EQ(Hold(1), 1) << "the press drops one at once";
    EXPECT_EQ(Hold(3), 0);
    // Time beyond 0.25 s is carried over: the 5th frame reaches 0.30 and leaves 0.05, so four more
    // frames make 0.29. A timer set back to 0 after each coin would need five frames every time
    // and give three coins here, not four.
    EXPECT_EQ(Hold(13), 4);
    Release();
    EXPECT_EQ(Hold(20), 0) << "released";
    Press();
    EXPECT_EQ(Hold(1), 1) << "pressed again: one at once";
    // The first hold ended with 0.02 s left over. Had that been kept, these four frames would
    // reach 0.26 s and drop a second coin.
    EXPECT_EQ(Hold(3), 0) << "the timer started again";
}

TEST_F(BalanceScriptTest, ACoinDropsAboveTheGoldPlateGrowsToItsSizeAndWeighsItsShareOfTheRolls)
{
    MakeScene(2, 400); // 20 coins share the 4 rolls' mass of 8
    // Limits how far a coin may land from the plate's centre along x and z.
    balance->RandomPositionFactor = 0.2f;
    Wake();
    Press();
    RunFrames(1);
    ASSERT_EQ(balance->Coins.size(), 1u);
    const engine::GameObject& coin = *balance->Coins.front().Get();
    EXPECT_EQ(coin.GetTransform().GetParent(), &balance->GetTransform());
    EXPECT_EQ(coin.GetLayer(), 12) << "the balance's layer";
    // All 20 coins together weigh as much as the rolls that stayed, 20 x 0.4 = 8, so the plates
    // even out with the last coin.
    EXPECT_FLOAT_EQ(coin.GetComponent<engine::Rigidbody>()->GetMass(), 8.0f / 20.0f);
    const engine::Vector3 drop =
        coin.GetTransform().GetPosition() - balance->PlateGold.Get()->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(drop.y, 3) << "SpawnHeight above the plate";
    EXPECT_LE(std::abs(drop.x), 0.2f);
    EXPECT_LE(std::abs(drop.z), 0.2f);
    EXPECT_LT(coin.GetTransform().GetLocalScale().x, 0.1f) << "it grows from nothing";
    RunFrames(1);
    // The coin template has gravity switched off, so this speed stands for a push given at the
    // drop.
    EXPECT_LT(coin.GetComponent<engine::Rigidbody>()->GetVelocity().y, -1.9f) << "thrown down";
    RunFrames(30);
    EXPECT_EQ(coin.GetTransform().GetLocalScale(), engine::Vector3(0.5f, 0.1f, 0.5f)) << "the template's";
}

TEST_F(BalanceScriptTest, TheCounterShowsEachCoinOneSecondAfterItsDrop)
{
    MakeScene(2, 400);
    Wake();
    balance->SetCounter(-3);
    EXPECT_EQ(CounterText(), "<sprite=0>0") << "never below 0";
    Press();
    RunFrames(1, 0.06);
    Release();
    // The drop happened in the previous frame, so 16 frames make 0.96 s and the 17th passes the
    // full second at 1.02 s.
    RunFrames(16, 0.06); // 0.96 s after the drop
    EXPECT_EQ(balance->CoinCounter, 0);
    RunFrames(1, 0.06);
    EXPECT_EQ(balance->CoinCounter, 1);
    EXPECT_EQ(CounterText(), "<sprite=0>1");
}

TEST_F(BalanceScriptTest, TheDropAfterTheLastCoinEndsDroppingAndTheClaimButtonRisesTwoSecondsLater)
{
    MakeScene(2, 0); // 10 coins
    // Extra coins come on top of the ten from the score, so twelve may drop before the next
    // attempt ends it.
    balance->ExtraCoins = 2;
    balance->CoinsRate = 100; // a coin in every frame, two in the press frame
    Wake();
    Press();
    // The interval of 0.01 s is shorter than a frame, yet at most one timed coin falls per frame.
    // Eleven of those and the one at the press make 12.
    Hold(11, 0.05);
    EXPECT_EQ(balance->Coins.size(), 12u);
    EXPECT_FALSE(balance->StopCreate);
    EXPECT_EQ(game->CurrentClaimeButton.Get(), nullptr);
    // Dropping stops on the attempt after the last coin, not with the last coin itself, so the
    // total stays at 12.
    Hold(1, 0.05);
    EXPECT_TRUE(balance->StopCreate) << "the 13th drop";
    EXPECT_FALSE(balance->MustCreateCoins);
    EXPECT_EQ(balance->Coins.size(), 12u);
    ASSERT_NE(game->CurrentClaimeButton.Get(), nullptr);
    const engine::Transform& button = game->CurrentClaimeButton.Get()->GetTransform();
    // Taken in the frame the button appears, as the starting height for both checks below.
    const float startY = button.GetLocalPosition().y;
    Hold(38, 0.05);
    EXPECT_FLOAT_EQ(button.GetLocalPosition().y, startY) << "still waiting at 1.9 s";
    Hold(10, 0.05);
    EXPECT_GT(button.GetLocalPosition().y, startY + 100) << "rising at 2.4 s";

    Release();
    // The release gets a frame of its own, so the following press counts as a new one.
    RunFrames(1);
    Press();
    EXPECT_EQ(Hold(10), 0) << "dropping is over";
}

TEST_F(BalanceScriptTest, TheClaimFliesEveryCoinWithinTheRecoveryTimeAndTheLastOneWins)
{
    MakeScene(2, 400); // 20 coins
    balance->CoinsRate = 100;
    Wake();
    Press();
    // Two coins in the first frame and one in each later frame bring the 20th coin in frame 19;
    // frame 20 makes the attempt that stops the dropping.
    Hold(20, 0.05);
    Release();
    // The counter runs a second behind the drops; 1.5 s lets it catch up with the last coin.
    RunFrames(30, 0.05);
    ASSERT_TRUE(balance->StopCreate);
    ASSERT_EQ(balance->Coins.size(), 20u);
    EXPECT_EQ(CounterText(), "<sprite=0>20");
    const int credits = game->Credits();

    game->ClaimCoins();
    EXPECT_EQ(game->Credits(), credits + 1) << "the first coin at once";
    EXPECT_EQ(game->CurrentClaimeButton.Get(), nullptr) << "the button goes";
    int frames = 0;
    // Read after the claim, because the first coin has already left the list.
    size_t left = balance->Coins.size();
    // The limit of 100 frames, 5 s, keeps a claim that never finishes from hanging the test.
    while (!balance->StopRecover && frames < 100)
    {
        RunFrames(1, 0.05);
        ++frames;
        EXPECT_LE(left - balance->Coins.size(), 1u) << "at most one coin per frame";
        left = balance->Coins.size();
        // Checked in every frame: the win must come together with the last coin, neither earlier
        // nor twice.
        EXPECT_EQ(Wins(), balance->StopRecover ? 1 : 0);
    }
    // A recovery time of 2 s over 20 coins is 0.1 s each. The first goes at once, so 19 remain and
    // take 1.9 s; the tolerance allows about two frames.
    EXPECT_NEAR(frames * 0.05, 1.9, 0.11) << "10 coins per second after the first";
    EXPECT_EQ(game->Credits(), credits + 20);
    EXPECT_EQ(balance->CoinCounter, 0);
    EXPECT_EQ(Wins(), 1);

    game->ClaimCoins();
    // Three more seconds are longer than a whole recovery, so a second round of coins would have
    // shown up.
    RunFrames(60, 0.05);
    EXPECT_EQ(game->Credits(), credits + 20) << "claimed once";
    EXPECT_EQ(Wins(), 1);
}

TEST_F(BalanceScriptTest, ClaimingAnEmptyPlateWinsAtOnce)
{
    MakeScene(2, 0);
    // Both bounds at 0 give no coins whatever the score, so the first press is already the attempt
    // after the last coin.
    balance->MinCoins = 0;
    balance->MaxCoins = 0;
    Wake();
    Press();
    RunFrames(1);
    EXPECT_TRUE(balance->StopCreate) << "full with no coin";
    game->ClaimCoins();
    // No frame runs between claim and check: with no coin to wait for, the win is reported within
    // the call.
    EXPECT_EQ(Wins(), 1);
    EXPECT_TRUE(balance->StopRecover);
}

} // namespace
} // namespace course::testing
