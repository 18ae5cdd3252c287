#pragma once

#include <cstddef>
#include <functional>

namespace engine
{

// The publisher services' main-thread dispatcher. Actions posted for the next frame run at the start of that
// frame (FramePhase::FrameStart), in the order they were posted; an action posted while the queue runs waits
// for the frame after. The queue is guarded by a lock, so other threads may post; everything else is for the
// main thread (the thread that first used the dispatcher, or the one of the last ResetForTests).
class MainThreadDispatcher
{
public:
    // Runs `action` at once on the main thread, else queues it for the main thread's next frame.
    static void Enqueue(std::function<void()> action);
    // Queues `action` for the start of the next frame, whatever the thread.
    static void Post(std::function<void()> action);
    static bool IsMainThread();
    // Actions waiting for their frame.
    static std::size_t PendingCount();

    // Installs the frame hook now (from the main thread). Posting from the main thread does it too; a
    // process whose first post comes from another thread calls this first.
    static void Install();

    // Drops the queue, forgets the hook (Runtime::ResetForTests removes every hook) and takes the calling
    // thread as the main thread.
    static void ResetForTests();
};

} // namespace engine
