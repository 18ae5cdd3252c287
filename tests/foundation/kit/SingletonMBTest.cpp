/*
 * Tests two singleton base classes for scene components, the kit's through ScoreManager and the
 * tech package's through PoolKeeper. Instance finds a manager already in the scene and creates
 * none; the tests cover scenes with no manager, several, an inactive one, a derived one and one
 * replaced by a scene load. Captured logs check the warning about duplicates, and the last test
 * follows destruction and the quitting flag through Runtime::Quit.
 */
#include "foundation/kit/SingletonMB.h"
#include "foundation/tech/SingletonMB.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace foundation::testing
{

class ScoreManager : public foundation::SingletonMB<ScoreManager>
{
    ENGINE_TYPE(ScoreManager, engine::Component)
};
ENGINE_REGISTER_TYPE(ScoreManager, "tests.ScoreManager") {}

// Inherits Instance from ScoreManager's base, so a lookup through either class returns a
// ScoreManager pointer.
class BonusScoreManager : public ScoreManager
{
    ENGINE_TYPE(BonusScoreManager, ScoreManager)
};
ENGINE_REGISTER_TYPE(BonusScoreManager, "tests.BonusScoreManager") {}

class PoolKeeper : public TavrinPackages::Tech::SingletonMB<PoolKeeper>
{
    ENGINE_TYPE(PoolKeeper, engine::Component)
public:
protected:
    // Called when the component is destroyed; counting the calls shows that the base class reaches
    // this hook.
    void OnDestroySpecific() override { ++s_Cleanups; }

public:
    // Static because the count is read after the component has gone. It lasts from one test to the
    // next, so a test must reset it first.
    static inline int s_Cleanups = 0;
};
ENGINE_REGISTER_TYPE(PoolKeeper, "tests.PoolKeeper") {}

class SingletonMBTest : public engine::testing::RuntimeFixture
{
};

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Runtime;

TEST_F(SingletonMBTest, SceneWithoutTheManagerGivesNothingAndLogsNothing)
{
    LogCapture capture;
    EXPECT_EQ(ScoreManager::Instance(), nullptr);
    EXPECT_EQ(ScoreManager::Instance(), nullptr);
    // The lookup must not create a manager when it finds none.
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(SingletonMBTest, TwoManagersWarnOnceAndTheFirstIsUsed)
{
    LogCapture capture;
    auto* first = GameObject::Create("A").AddComponent<ScoreManager>();
    GameObject::Create("B").AddComponent<ScoreManager>();
    EXPECT_EQ(ScoreManager::Instance(), first);
    // The second lookup must return the same manager without logging again; the list below holds a
    // single warning.
    EXPECT_EQ(ScoreManager::Instance(), first);
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              std::vector<std::string>{"Il y a plusieurs managers du meme type sur la scène : ScoreManager"});
}

TEST_F(SingletonMBTest, PackageCopyWarnsInEnglish)
{
    LogCapture capture;
    GameObject::Create("A").AddComponent<PoolKeeper>();
    GameObject::Create("B").AddComponent<PoolKeeper>();
    ASSERT_NE(PoolKeeper::Instance(), nullptr);
    // Same situation as for the kit's class, but this base has its own English text, so the two
    // messages are checked separately.
    EXPECT_EQ(
        capture.Texts(LogLevel::Warning),
        std::vector<std::string>{"There is more than one manager of this type in this scene : PoolKeeper"});
}

TEST_F(SingletonMBTest, ManagerOfAReplacedSceneIsFoundAnew)
{
    engine::SceneManager::SetBuildList({{"One", "scenes/One.json"}, {"Two", "scenes/Two.json"}});
    // Stands in for reading scene files: every scene loaded in this test gets its own new manager.
    engine::SceneManager::SetBuilder(
        [](const engine::SceneEntry&, engine::Scene&)
        {
            GameObject::Create("Manager").AddComponent<ScoreManager>();
            return true;
        });
    engine::SceneManager::LoadScene("One");
    // The load is followed by a frame before the new scene's manager is looked up.
    RunFrames(1);
    ScoreManager* first = ScoreManager::Instance();
    ASSERT_NE(first, nullptr);
    // The handle becomes empty when its object is destroyed, so it can be tested after the load,
    // when the raw pointer must no longer be used.
    engine::Handle<ScoreManager> firstHandle(first);

    engine::SceneManager::LoadScene("Two");
    RunFrames(1);
    EXPECT_FALSE(firstHandle);
    ScoreManager* second = ScoreManager::Instance();
    ASSERT_NE(second, nullptr);
    // The scene's name proves that the manager is the new one; comparing addresses would not, as
    // memory can be reused.
    EXPECT_EQ(second->GetGameObject().GetScene()->GetName(), "Two");
    // The builder is shared by the whole program, so it is removed for the tests that follow.
    engine::SceneManager::SetBuilder(nullptr);
}

TEST_F(SingletonMBTest, DerivedManagerAnswersForItsBase)
{
    auto* derived = GameObject::Create("A").AddComponent<BonusScoreManager>();
    EXPECT_EQ(ScoreManager::Instance(), derived);
}

TEST_F(SingletonMBTest, InactiveManagerIsNotFound)
{
    GameObject& object = GameObject::Create("A");
    object.AddComponent<ScoreManager>();
    // Deactivated before the first lookup, so no earlier result can be returned in its place.
    object.SetActive(false);
    EXPECT_EQ(ScoreManager::Instance(), nullptr);
}

TEST_F(SingletonMBTest, SetActiveSwitchesTheManagersObject)
{
    GameObject& object = GameObject::Create("A");
    object.AddComponent<ScoreManager>();
    // A static call: it finds the manager itself and switches off the whole game object, not just
    // the component.
    ScoreManager::SetActive(false);
    EXPECT_FALSE(object.ActiveSelf());
}

TEST_F(SingletonMBTest, DestructionRunsTheSpecificCleanupAndQuitSetsTheFlag)
{
    PoolKeeper::s_Cleanups = 0;
    GameObject::Create("A").AddComponent<PoolKeeper>();
    GameObject::Create("B").AddComponent<ScoreManager>();
    EXPECT_FALSE(PoolKeeper::IsQuitting());
    // The frame after Quit is needed before the flags and the cleanup are checked.
    Runtime::Quit();
    RunFrames(1);
    EXPECT_TRUE(PoolKeeper::IsQuitting());
    EXPECT_TRUE(ScoreManager::IsQuitting());
    // Exactly one, as only one PoolKeeper exists and ScoreManager does not touch this counter.
    EXPECT_EQ(PoolKeeper::s_Cleanups, 1);
    // After quit, with nothing left in the scene, the lookup still gives nothing.
    EXPECT_EQ(ScoreManager::Instance(), nullptr);
}

} // namespace foundation::testing
