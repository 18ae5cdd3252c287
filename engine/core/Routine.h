#pragma once

#include "engine/core/ObjectTable.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine
{

// What a suspended routine waits for.
struct RoutineWait
{
    enum class Kind
    {
        None,
        Frame,       // the next frame's routine pass
        GameSeconds, // until game time reaches `until`, and at least one frame
        RealSeconds, // until real time since start-up reaches `until`, and at least one frame
        PhysicsStep, // the end of the next physics step
        Condition,   // until `condition` is true (checked from the next frame on)
        Child,       // until the routine `child` ends
    };
    Kind kind = Kind::None;
    double until = 0;
    int64_t frame = 0; // frame in which the wait began
    std::function<bool()> condition;
    uint64_t child = 0;
};

// The return type of a routine (a C++20 coroutine): `Routine Blink() { co_await WaitForSeconds(0.5f); }`.
// Hand it to Component::StartRoutine; a Routine that is never started is destroyed unrun. Member-function
// routines capture `this`; the runtime never resumes one whose owner has been destroyed or deactivated.
class Routine
{
public:
    struct promise_type
    {
        RoutineWait wait;
        uint64_t id = 0;
        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(m_Handle); }
    // Gives up ownership of the coroutine frame (to the scheduler).
    Handle Release() { return std::exchange(m_Handle, {}); }

    // `co_await OtherRoutine()` inside a routine starts the child with the same owner, runs it at once until
    // its first wait, and resumes the parent when the child ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle handle) : m_Handle(handle) {}
    Handle m_Handle;
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail
{
struct WaitAwaiter
{
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine);
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits for the next frame.
detail::WaitAwaiter NextFrame();
// Waits `seconds` of game time; lasts at least one frame, also for 0.
detail::WaitAwaiter WaitForSeconds(double seconds);
// Waits `seconds` of real time; lasts at least one frame.
detail::WaitAwaiter WaitForSecondsRealtime(double seconds);
// Waits for the end of the next physics step (after its contact callbacks).
detail::WaitAwaiter WaitForPhysicsStep();
// Waits until the condition holds; checked once per frame from the next frame on.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
detail::WaitAwaiter WaitWhile(std::function<bool()> condition);

// The scheduler of every started routine. Owned by the runtime; game code uses Component::StartRoutine.
class RoutineScheduler
{
public:
    // Starts `routine` for the component `owner` on the object `ownerObject`; runs it until its first wait.
    static RoutineHandle Start(Routine routine, ObjectId owner, ObjectId ownerObject);
    static void Stop(RoutineHandle handle);
    static void StopAllOwnedBy(ObjectId owner);
    static void StopAllOnObject(ObjectId ownerObject);
    static bool IsRunning(RoutineHandle handle);
    static size_t Count();

    // Resumes every routine whose frame, time or condition wait is over (the runtime's routine pass).
    static void ResumeFrameWaits();
    // Resumes every routine waiting for a physics step (after each step).
    static void ResumePhysicsWaits();
    static void ResetForTests();
};

} // namespace engine
