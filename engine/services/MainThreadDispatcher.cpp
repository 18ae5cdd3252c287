/*
 * Brings actions from other threads to the main thread through one locked queue, which a
 * frame-start hook empties. Post appends to the queue, while Enqueue bypasses it when already on
 * the main thread, so its action can run ahead of ones posted earlier.
 */
#include "engine/services/MainThreadDispatcher.h"

#include "engine/core/Runtime.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine
{
namespace
{
struct DispatcherState
{
    std::mutex lock;
    std::vector<std::function<void()>> queue;
    // Set when State() is first called, whichever thread makes that call.
    std::thread::id mainThread = std::this_thread::get_id();
    bool hookInstalled = false;
};

DispatcherState& State()
{
    static DispatcherState state;
    return state;
}

void RunQueued()
{
    std::vector<std::function<void()>> due;
    {
        // The batch is swapped out under the lock but run after its release. An action can
        // therefore call Post without deadlocking on the mutex, and what it posts lands in the
        // emptied queue for the next run.
        std::lock_guard guard(State().lock);
        due.swap(State().queue);
    }
    for (auto& action : due)
        action();
}
} // namespace

void MainThreadDispatcher::Install()
{
    DispatcherState& s = State();
    if (s.hookInstalled)
        return;
    s.hookInstalled = true;
    Runtime::AddHook(FramePhase::FrameStart, RunQueued);
}

void MainThreadDispatcher::Enqueue(std::function<void()> action)
{
    if (IsMainThread())
    {
        action();
        return;
    }
    Post(std::move(action));
}

void MainThreadDispatcher::Post(std::function<void()> action)
{
    if (IsMainThread())
        Install();
    std::lock_guard guard(State().lock);
    State().queue.push_back(std::move(action));
}

bool MainThreadDispatcher::IsMainThread()
{
    return std::this_thread::get_id() == State().mainThread;
}

std::size_t MainThreadDispatcher::PendingCount()
{
    std::lock_guard guard(State().lock);
    return State().queue.size();
}

void MainThreadDispatcher::ResetForTests()
{
    DispatcherState& s = State();
    std::lock_guard guard(s.lock);
    s.queue.clear();
    s.hookInstalled = false;
    s.mainThread = std::this_thread::get_id();
}

} // namespace engine
