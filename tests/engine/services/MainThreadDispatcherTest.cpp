/*
 * Checks when actions handed to the main thread run. Enqueue runs an action at once on the main
 * thread and holds it for the next frame when called from another; Post always waits for a frame.
 * RunFrames supplies the frames.
 */
#include "engine/services/MainThreadDispatcher.h"

#include "tests/engine/services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace engine
{
namespace
{

using MainThreadDispatcherTest = testing::ServicesFixture;

TEST_F(MainThreadDispatcherTest, EnqueueOnTheMainThreadRunsAtOnce)
{
    int runs = 0;
    MainThreadDispatcher::Enqueue([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(MainThreadDispatcherTest, EnqueueFromAnotherThreadRunsAtTheNextFrame)
{
    std::vector<std::thread::id> ranOn;
    MainThreadDispatcher::Install();
    std::thread worker(
        [&] { MainThreadDispatcher::Enqueue([&] { ranOn.push_back(std::this_thread::get_id()); }); });
    // Joining first makes sure that the action is queued before the frame runs and that reading
    // ranOn does not race with the worker.
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    RunFrames(1);
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(MainThreadDispatcherTest, PostedActionsRunNextFrameInOrderAndThoseTheyPostWaitAnotherFrame)
{
    std::vector<int> order;
    MainThreadDispatcher::Post(
        [&]
        {
            order.push_back(1);
            // Posted while the queue is being run, so it must wait for the second frame and comes
            // after 2.
            MainThreadDispatcher::Post([&] { order.push_back(3); });
        });
    MainThreadDispatcher::Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

} // namespace
} // namespace engine
