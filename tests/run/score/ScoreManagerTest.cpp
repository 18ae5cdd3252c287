/*
 * Checks the run's score, the stored best score and the scoring of breaks. The first fixture
 * records the three score events in lists, which the tests clear after setting a starting value so
 * that only the change under test is seen. The second adds a breaker, an in-memory text template
 * and helpers for the level and text managers, then raises Breaker::OnBreak by hand. A break
 * passes through the score manager, which reads the level for the gain and asks the text manager
 * for a floating text at the broken object.
 */
#include "run/score/ScoreManager.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/TextMesh.h"
#include "run/breaking/Breaker.h"
#include "run/breaking/IBreakable.h"
#include "run/chisel/ChiselScript.h"
#include "run/score/AddPointScript.h"
#include "run/score/ITextDisplayable.h"
#include "run/score/TextDisplayManager.h"
#include "run/score/TextPlaceHolder.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace run
{
namespace testing
{

// Adds nothing to Breaker: it is a breaker that is not a chisel, so invincibility plays no part in
// the breaks it makes.
class ScoreTestBreaker : public Breaker
{
    ENGINE_TYPE(ScoreTestBreaker, Breaker)
};
ENGINE_REGISTER_TYPE(ScoreTestBreaker, "run_tests.ScoreTestBreaker") {}

// A breakable that may point at a text placeholder, as a wall does; Break is not used (the tests raise
// Breaker::OnBreak themselves).
class PlaceHolderWall : public engine::Component, public IBreakable, public ITextDisplayable
{
    ENGINE_TYPE(PlaceHolderWall, engine::Component)
public:
    int Resistance() const override { return 0; }
    void SetResistance(int) override {}
    void Break(Breaker&) override {}
    bool IsForceBreaker(const Breaker&) const override { return false; }
    // Returns null when the handle was never set, which is the case of a displayable object
    // without a placeholder.
    TextPlaceHolder* GetTextPlaceHolder() override { return placeHolder.Get(); }

    engine::Handle<TextPlaceHolder> placeHolder;
};
ENGINE_REGISTER_TYPE(PlaceHolderWall, "run_tests.PlaceHolderWall")
{
    type.Implements<IBreakable>().Implements<ITextDisplayable>();
}

} // namespace testing

namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kTextTemplate = "score/FloatingPoints.json";

// A score manager in the scene whose events are recorded.
class ScoreManagerTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        score = engine::GameObject::Create("ScoreManager").AddComponent<ScoreManager>();
        // The events are static and belong to no particular manager, so these lists receive what
        // any score manager in the scene announces.
        ScoreManager::OnScoreAdded.Subscribe([this](int gain) { added.push_back(gain); });
        ScoreManager::OnScoreChanged.Subscribe([this](int value) { changed.push_back(value); });
        ScoreManager::OnBestScoreChanged.Subscribe([this](int value) { best.push_back(value); });
    }

    // Setting up a starting score raises events as well, so this is called between the preparation
    // and the change that a test checks.
    void ClearEvents()
    {
        added.clear();
        changed.clear();
        best.clear();
    }

    ScoreManager* score = nullptr;
    std::vector<int> added, changed, best;
};

// The gain is the stored value minus the old one and is announced only when positive: 100 to 130
// reports 30, while 100 to 40 reports none. The changed event fires once per assignment, even when
// the value stays the same, and carries the value after clamping, so -5 arrives as 0.
TEST_F(ScoreManagerTest, OnlyARaiseReportsAGainAndEveryAssignmentItsValue)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case
    {
        const char* name;
        int from;
        int to;
        std::vector<int> added;
        int stored;
    };
    const Case cases[] = {
        {"lower", 100, 40, {}, 40},
        {"same", 100, 100, {}, 100},
        {"higher", 100, 130, {30}, 130},
        {"negative", 100, -5, {}, 0},
        {"zero to zero", 0, 0, {}, 0},
        {"from zero", 0, 7, {7}, 7},
        {"to the maximum", 0, kMax, {kMax}, kMax},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        score->SetCurrentScore(c.from);
        ClearEvents();
        score->SetCurrentScore(c.to);
        EXPECT_EQ(added, c.added);
        EXPECT_THAT(changed, ElementsAre(c.stored));
        EXPECT_EQ(score->CurrentScore(), c.stored);
    }
}

// From the maximum minus 1, adding 10 leaves room for a gain of only 1, and that real gain is what
// listeners hear. A plain int addition would overflow, which is undefined in C++. A negative
// amount then lowers the score as usual.
TEST_F(ScoreManagerTest, AddingSaturatesInsteadOfWrapping)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    score->SetCurrentScore(kMax - 1);
    ClearEvents();
    score->AddToCurrentScore(10);
    EXPECT_EQ(score->CurrentScore(), kMax);
    EXPECT_THAT(added, ElementsAre(1));
    score->AddToCurrentScore(-20);
    EXPECT_EQ(score->CurrentScore(), kMax - 20);
}

// Reading has two phases. While the key is absent, each call returns 0 and looks again; after the
// first successful read the value is kept, so a later direct write of 999 to the preferences goes
// unnoticed. Neither phase raises the best-score event.
TEST_F(ScoreManagerTest, TheBestScoreIsReadOnceStoredAndKeptAfterwards)
{
    EXPECT_EQ(score->BestScore(), 0) << "no key yet";
    EXPECT_FALSE(engine::Preferences::HasKey(ScoreManager::c_BestScoreKey)) << "a read writes nothing";
    engine::Preferences::SetInt(ScoreManager::c_BestScoreKey, 250);
    EXPECT_EQ(score->BestScore(), 250) << "retried until the key exists";
    engine::Preferences::SetInt(ScoreManager::c_BestScoreKey, 999);
    EXPECT_EQ(score->BestScore(), 250) << "cached once read";
    EXPECT_THAT(best, IsEmpty());

    struct Case
    {
        int set;
        int stored;
    };
    // Unlike a read, an assignment updates the cache, the preferences and the listeners together,
    // and a negative value is stored as 0 in all three. The best score may also go down, here from
    // 320 to 0.
    for (const Case c : {Case{320, 320}, Case{-3, 0}})
    {
        SCOPED_TRACE(c.set);
        ClearEvents();
        score->SetBestScore(c.set);
        EXPECT_THAT(best, ElementsAre(c.stored));
        EXPECT_EQ(score->BestScore(), c.stored);
        // The default of -1 can't be a stored score, so a missing key would show up as a mismatch
        // instead of passing for 0.
        EXPECT_EQ(engine::Preferences::GetInt(ScoreManager::c_BestScoreKey, -1), c.stored);
    }
}

// The breaks' scene: a level manager on `level`, a text manager making floating texts from a small template
// held in memory, and a breaker.
class ScoreBreakTest : public ScoreManagerTest
{
protected:
    void SetUp() override
    {
        ScoreManagerTest::SetUp();
        // Templates are reset before the asset is installed, so that a template loaded by an
        // earlier test under the same path is not used in place of this one.
        engine::Templates::ResetForTests();
        engine::AssetSource::InstallMemory({{kTextTemplate, R"({"kind": "template", "root": {
            "name": "FloatingPoints", "components": [
                {"type": "engine.TextMesh", "fields": {"text": "0", "fontSize": 40}},
                {"type": "run.AddPointScript"}]}})"}});
        breaker = engine::GameObject::Create("Breaker").AddComponent<testing::ScoreTestBreaker>();
    }
    // Removes the in-memory asset before the runtime is torn down, so later tests do not find this
    // template.
    void TearDown() override
    {
        engine::AssetSource::InstallMemory({});
        ScoreManagerTest::TearDown();
    }

    course::LevelManagerScript& MakeLevelManager(int level)
    {
        auto* levels = engine::GameObject::Create("LevelManager").AddComponent<course::LevelManagerScript>();
        levels->SetCurrentLevelIndex(level);
        return *levels;
    }
    TextDisplayManager& MakeTextManager()
    {
        auto* texts = engine::GameObject::Create("TextDisplayManager").AddComponent<TextDisplayManager>();
        texts->TextObjectRef = engine::TemplateRef(kTextTemplate);
        return *texts;
    }
    // The level doubles as the expected gain in hundreds: a level of 3 makes each break worth 300.
    void MakeManagers(int level)
    {
        MakeLevelManager(level);
        MakeTextManager();
    }

    // A wall at `position`, with a placeholder `placeHolderOffset` above it when given.
    testing::PlaceHolderWall& MakeWall(const engine::Vector3& position,
                                       const engine::Vector3* placeHolderOffset)
    {
        engine::GameObject& object = engine::GameObject::Create("Wall");
        object.GetTransform().SetPosition(position);
        auto* wall = object.AddComponent<testing::PlaceHolderWall>();
        if (placeHolderOffset)
        {
            engine::GameObject& marker =
                engine::GameObject::Create("TextPlaceHolder", &object.GetTransform());
            // The offset is local to the wall. With the wall at (2, 0, 30) and an offset of (0,
            // 1.5, 0) the placeholder stands at (2, 1.5, 30) in the world.
            marker.GetTransform().SetLocalPosition(*placeHolderOffset);
            wall->placeHolder = marker.AddComponent<TextPlaceHolder>();
        }
        return *wall;
    }

    // Finds the texts through their AddPointScript, so a text mesh in the scene that is not a
    // floating score is left out. The result is a snapshot of raw pointers, valid only until those
    // texts are destroyed.
    static std::vector<engine::TextMesh*> FloatingTexts()
    {
        std::vector<engine::TextMesh*> texts;
        for (AddPointScript* script : engine::Runtime::FindObjectsOfType<AddPointScript>())
            texts.push_back(script->GetComponent<engine::TextMesh>());
        return texts;
    }

    testing::ScoreTestBreaker* breaker = nullptr;
};

TEST_F(ScoreBreakTest, ABreakScoresTheLevelTimesAHundredWithItsTextAtThePlaceHolder)
{
    MakeManagers(3);
    const engine::Vector3 above{0, 1.5f, 0};
    testing::PlaceHolderWall& wall = MakeWall({2, 0, 30}, &above);
    Breaker::OnBreak.Raise(*breaker, wall);

    EXPECT_EQ(score->CurrentScore(), 300);
    EXPECT_THAT(added, ElementsAre(300));
    const std::vector<engine::TextMesh*> texts = FloatingTexts();
    ASSERT_EQ(texts.size(), 1u);
    const engine::TextMesh& text = *texts[0];
    EXPECT_EQ(text.GetText(), "300");
    // The template asks for a size of 40, so a 10 here shows that the size is set when the text is
    // made and does not come from the asset.
    EXPECT_FLOAT_EQ(text.GetFontSize(), 10);
    // The text has no parent, so it keeps its own place and life when the broken wall is moved or
    // destroyed.
    EXPECT_EQ(text.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(text.GetTransform().GetPosition(), (engine::Vector3{2, 1.5f, 30}));
}

TEST_F(ScoreBreakTest, WithoutAPlaceHolderTheTextAppearsAtTheBrokenObject)
{
    MakeManagers(2);
    testing::PlaceHolderWall& wall = MakeWall({-1, 0, 12}, nullptr);
    // A breaker serves as the broken object here, because it is a component that does not
    // implement ITextDisplayable.
    auto* plain = engine::GameObject::Create("Plain").AddComponent<testing::ScoreTestBreaker>();
    plain->GetTransform().SetPosition({0, 3, 40});
    Breaker::OnBreak.Raise(*breaker, wall);
    Breaker::OnBreak.Raise(*breaker, *plain);

    // Both breaks count, each worth 2 * 100, whichever way the position of the text was found.
    EXPECT_EQ(score->CurrentScore(), 400);
    const std::vector<engine::TextMesh*> texts = FloatingTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->GetTransform().GetPosition(), (engine::Vector3{-1, 0, 12}))
        << "a displayable without its placeholder";
    EXPECT_EQ(texts[1]->GetTransform().GetPosition(), (engine::Vector3{0, 3, 40})) << "not displayable";
    EXPECT_EQ(texts[1]->GetText(), "200");
}

TEST_F(ScoreBreakTest, AnInvincibleChiselScoresNothingUntilItsInvincibilityEnds)
{
    MakeManagers(3);
    engine::GameObject& chiselObject = engine::GameObject::Create("ChiselGroup");
    chiselObject.SetActive(false); // only its invincibility matters here
    ChiselScript& chisel = *chiselObject.AddComponent<ChiselScript>();
    // The stop time is measured in game time, so it is set relative to the current clock; a fixed
    // value would depend on how far the runtime had already run.
    chisel.InvincibilityStopTime = static_cast<float>(engine::Time::GameTime()) + 0.1f;
    testing::PlaceHolderWall& wall = MakeWall({0, 0, 5}, nullptr);

    // An invincible chisel's break is dropped entirely: even the changed event stays silent, which
    // differs from an assignment of the same score.
    Breaker::OnBreak.Raise(chisel, wall);
    EXPECT_EQ(score->CurrentScore(), 0);
    EXPECT_THAT(changed, IsEmpty());
    EXPECT_TRUE(FloatingTexts().empty());

    RunFrames(10); // 0.2 s
    // Confirms that the 0.1 s have passed before the second break, so a failure below points to
    // the scoring and not to the clock.
    ASSERT_FALSE(chisel.InvincibilityON());
    Breaker::OnBreak.Raise(chisel, wall);
    EXPECT_EQ(score->CurrentScore(), 300);
    EXPECT_EQ(FloatingTexts().size(), 1u);
}

// The level manager is needed for the gain itself, so without it nothing is scored and no text is
// made. The text manager is needed for display only, so without it two breaks at level 1 still
// give 200.
TEST_F(ScoreBreakTest, AMissingManagerSkipsWhatNeedsItAndIsLoggedOnce)
{
    struct Case
    {
        const char* name;
        bool levelManager;
        bool textManager;
        int score;
        const char* logged;
    };
    const Case cases[] = {
        {"no level manager", false, true, 0, "no level manager"},
        {"no text manager", true, false, 200, "no text display manager"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh runtime and manager: the warning is once per manager
        if (c.levelManager)
            MakeLevelManager(1);
        if (c.textManager)
            MakeTextManager();
        testing::PlaceHolderWall& wall = MakeWall({0, 0, 5}, nullptr);
        engine::LogCapture capture;
        Breaker::OnBreak.Raise(*breaker, wall);
        // The second identical break is what shows that the warning is not repeated.
        Breaker::OnBreak.Raise(*breaker, wall);
        EXPECT_EQ(score->CurrentScore(), c.score);
        EXPECT_TRUE(FloatingTexts().empty());
        // The total and the count by message are both 1, so no other warning was logged beside the
        // expected one.
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning, c.logged), 1);
    }
}

TEST_F(ScoreBreakTest, ADestroyedManagerNoLongerListensToBreaks)
{
    MakeManagers(1);
    // The count is compared with its earlier value, because other listeners may be subscribed to
    // the same static event.
    const size_t listening = Breaker::OnBreak.ListenerCount();
    engine::Runtime::Destroy(&score->GetGameObject());
    // Destruction is carried out as the runtime advances, so the frame is needed before the
    // listener count drops.
    RunFrames(1);
    EXPECT_EQ(Breaker::OnBreak.ListenerCount(), listening - 1);

    ScoreManager& next = *engine::GameObject::Create("ScoreManager").AddComponent<ScoreManager>();
    Breaker::OnBreak.Raise(*breaker, MakeWall({0, 0, 5}, nullptr));
    EXPECT_EQ(next.CurrentScore(), 100) << "the new manager scores the break once";
}

TEST_F(ScoreBreakTest, ATemplateWithoutATextLogsAndMakesNoText)
{
    // The fixture has already installed a working template under this path, so the templates are
    // reset again before the empty one replaces it.
    engine::Templates::ResetForTests();
    engine::AssetSource::InstallMemory(
        {{kTextTemplate, R"({"kind": "template", "root": {"name": "Empty"}})"}});
    MakeManagers(1);
    engine::LogCapture capture;
    Breaker::OnBreak.Raise(*breaker, MakeWall({0, 0, 5}, nullptr));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "holds no engine.TextMesh"), 1);
    // The gain does not depend on the text: a broken template costs the display and an error in
    // the log, but not the points.
    EXPECT_EQ(score->CurrentScore(), 100);
}

} // namespace
} // namespace run
