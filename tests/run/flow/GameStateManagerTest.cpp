/*
 * Drives a state machine through ChangeState and checks both what it remembers and what it
 * announces. Each change has to update the current and previous state, then reach the listeners of
 * the static OnGameStateChanged event in the order they subscribed. The fixture builds a new
 * manager for each test and clears the event afterwards, since a static event outlives the
 * manager. A last test, which needs no manager, pins the numbers and names of the states.
 */
#include "run/flow/GameStateManager.h"

#include "engine/core/GameObject.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace run
{
namespace
{

class GameStateManagerTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        manager = engine::GameObject::Create("GameStateManager").AddComponent<GameStateManager>();
    }
    void TearDown() override
    {
        // Listeners here capture locals of the test body, which no longer exist at this point, so
        // they go before the base teardown and before the next test can raise the event.
        GameStateManager::OnGameStateChanged.Clear();
        RuntimeFixture::TearDown();
    }
    GameStateManager* manager = nullptr;
};

TEST_F(GameStateManagerTest, StartsInStartAndIsFoundAsTheSingleton)
{
    EXPECT_EQ(GameStateManager::Instance(), manager);
    EXPECT_EQ(manager->CurrentState(), GameState::START);
    EXPECT_EQ(manager->PreviousState(), GameState::START);
}

TEST_F(GameStateManagerTest, ChangesTrackThePreviousStateAndRaiseOncePerChange)
{
    std::vector<GameState> raised;
    GameStateManager::OnGameStateChanged.Subscribe([&](GameState state) { raised.push_back(state); });

    manager->ChangeState(GameState::IDLE);
    manager->ChangeState(GameState::PLAY);
    manager->ChangeState(GameState::PLAY); // already in force: nothing
    EXPECT_EQ(manager->CurrentState(), GameState::PLAY);
    // Had the repeated PLAY been processed, PLAY would now be its own previous state.
    EXPECT_EQ(manager->PreviousState(), GameState::IDLE);

    manager->ChangeState(GameState::IDLE);
    manager->ChangeState(GameState::SHOP);
    EXPECT_EQ(manager->PreviousState(), GameState::IDLE);
    EXPECT_EQ(raised,
              (std::vector<GameState>{GameState::IDLE, GameState::PLAY, GameState::IDLE, GameState::SHOP}));
}

TEST_F(GameStateManagerTest, ChangeWithoutListenersOnlyUpdatesTheFields)
{
    manager->ChangeState(GameState::WIN);
    EXPECT_EQ(manager->CurrentState(), GameState::WIN);
    EXPECT_EQ(manager->PreviousState(), GameState::START);
}

TEST_F(GameStateManagerTest, NestedChangeFromAListenerSeesTheNewStateAndLaterListenersGetTheOuterOne)
{
    std::vector<std::string> seen;
    GameStateManager::OnGameStateChanged.Subscribe(
        [&](GameState state)
        {
            seen.push_back(std::string("first:") + std::string(GameStateName(state)) + "/" +
                           std::string(GameStateName(manager->CurrentState())));
            // The inner change runs to its end inside this call, so both listeners hear WIN before
            // the second one hears FINISH. A listener's argument can therefore be older than
            // CurrentState.
            if (state == GameState::FINISH)
                manager->ChangeState(GameState::WIN);
        });
    GameStateManager::OnGameStateChanged.Subscribe(
        [&](GameState state) { seen.push_back(std::string("second:") + std::string(GameStateName(state))); });

    manager->ChangeState(GameState::FINISH);
    EXPECT_EQ(seen, (std::vector<std::string>{"first:FINISH/FINISH", "first:WIN/WIN", "second:WIN",
                                              "second:FINISH"}));
    EXPECT_EQ(manager->CurrentState(), GameState::WIN);
    // The inner change wrote the fields last, going from FINISH to WIN; the outer one must not
    // write them again after its listeners return.
    EXPECT_EQ(manager->PreviousState(), GameState::FINISH);
}

TEST(GameStateTest, ValuesAndNamesMatchTheEnumeration)
{
    const std::vector<std::pair<GameState, std::string_view>> table = {
        {GameState::START, "START"},
        {GameState::MAINMENU, "MAINMENU"},
        {GameState::IDLE, "IDLE"},
        {GameState::PLAY, "PLAY"},
        {GameState::WIN, "WIN"},
        {GameState::LOSE, "LOSE"},
        {GameState::SCRAPE_AGAIN, "SCRAPE_AGAIN"},
        {GameState::SHOP, "SHOP"},
        {GameState::FINISH, "FINISH"},
        {GameState::WOF2D, "WOF2D"},
        {GameState::ENERGYUSED, "ENERGYUSED"}};
    // The index is the expected number, so moving an entry or inserting one in between fails here:
    // ENERGYUSED, for example, has to be 10.
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ(static_cast<int>(table[i].first), static_cast<int>(i));
        EXPECT_EQ(GameStateName(table[i].first), table[i].second);
    }
}

} // namespace
} // namespace run
