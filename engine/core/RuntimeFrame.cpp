// The frame (clocks, physics steps, update passes, phase hooks) and the application notifications: focus,
// pause and quit.
#include "engine/core/Runtime.h"

#include "engine/core/Routine.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine
{
using detail::CallbackList;
using detail::Hook;
using detail::Index;
using detail::RuntimeState;
using detail::State;

namespace
{
// Closes the holes Withdraw left, keeping the order. `slotOf` returns a reference to the
// component's stored index, which must follow each move: {A, null, C} becomes {A, C} and C's slot
// drops from 2 to 1.
template <typename SlotOf> void Compact(CallbackList& list, SlotOf slotOf)
{
    // While a pass is walking, moving entries would make its index skip or repeat components, so
    // the holes stay until the outermost walk ends.
    if (list.walking > 0 || !list.holes)
        return;
    size_t write = 0;
    for (Component* component : list.items)
    {
        if (!component)
            continue;
        slotOf(*component) = static_cast<int>(write);
        list.items[write++] = component;
    }
    list.items.resize(write);
    list.holes = false;
}

template <typename Call> void NotifyWoken(bool onlyOn, Call call)
{
    // A copy, because a callback may wake components and so append to the list being walked.
    const std::vector<Handle<Component>> components = State().appComponents;
    for (const Handle<Component>& handle : components)
    {
        Component* component = handle.Get();
        if (!component || component->IsMarkedForDestroy())
            continue;
        if (!(component->GetType().Callbacks() & kCallbackApplicationEvents))
            continue;
        // Focus and pause reach active, enabled components only; quit passes false and reaches
        // every woken one.
        if (onlyOn && !component->IsActiveAndEnabled())
            continue;
        call(*component);
    }
    // Expired handles are dropped after the calls, so the list does not keep growing as components
    // come and go.
    auto& all = State().appComponents;
    all.erase(std::remove_if(all.begin(), all.end(), [](const Handle<Component>& h) { return !h; }),
              all.end());
}
} // namespace

void Runtime::Tick(double unscaledDelta)
{
    RuntimeState& s = State();
    // A negative delta counts as 0 and a long stall is cut: with a maximum of 0.1, a frame of 0.5
    // advances game time by 0.1. Real time below takes the uncut value.
    const double unscaled = std::clamp(unscaledDelta, 0.0, Time::MaximumDeltaTime());
    Time::s_FrameCount += 1;
    Time::s_UnscaledDeltaTime = unscaled;
    Time::s_DeltaTime = unscaled * Time::s_TimeScale;
    Time::s_Time += Time::s_DeltaTime;
    Time::s_UnscaledTime += unscaled;
    if (s.realTimeFromClock)
        Time::s_RealTime =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - s.clockStart).count();
    else
        Time::s_RealTime += std::max(unscaledDelta, 0.0);
    RunHooks(FramePhase::FrameStart);

    RunPhysicsSteps();
    RunHooks(FramePhase::Input);

    RunPendingStarts();
    RunPass(UpdatePass::Update, &Component::Update);

    RoutineScheduler::ResumeFrameWaits();
    RunInvokes();
    RunDelayedDestroys();
    // Components enabled during Update, by routines or by invokes get their Start here, so they
    // can take part in this frame's LateUpdate.
    RunPendingStarts();
    RunPass(UpdatePass::LateUpdate, &Component::LateUpdate);
    RunHooks(FramePhase::AfterUpdate);
    RunHooks(FramePhase::Render);

    FlushDestroyed();
    RunHooks(FramePhase::EndOfFrame);
    // The EndOfFrame hooks may queue more destroys; a second flush frees those within the same
    // frame.
    FlushDestroyed();
    if (s.quitRequested && !s.hasQuit)
        PerformQuit();
}

void Runtime::RunPass(UpdatePass pass, void (Component::*callback)())
{
    // Walks the components enrolled when the pass begins; those enrolled during it join the next pass.
    CallbackList& list = State().List(pass);
    // A counter and not a flag, since a callback could start another pass over the same list.
    ++list.walking;
    // The walk goes by index because enrolling may reallocate `items`; the fixed count leaves
    // newcomers out.
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* component = list.items[i];
        // Null marks a withdrawn component. One that is enrolled but still waiting for Start is
        // passed over.
        if (component && component->m_Started && !component->m_MarkedForDestroy)
            (component->*callback)();
    }
    --list.walking;
    Compact(list, [pass](Component& c) -> int& { return c.m_ListSlot[Index(pass)]; });
}

void Runtime::RunPhysicsSteps()
{
    RuntimeState& s = State();
    // Unused time carries over: with a fixed step of 0.02, a frame of 0.05 runs two steps and
    // leaves 0.01.
    s.physicsAccumulator += Time::s_DeltaTime;
    int steps = 0;
    // A small tolerance keeps float round-off from dropping a step when the frame equals the fixed step.
    while (s.physicsAccumulator + 1e-9 >= Time::s_FixedDeltaTime)
    {
        // The limit drops the backlog so that slow steps cannot demand ever more steps. With a
        // maximum of 3 and a step of 0.02, a frame of 0.1 runs three and discards 0.04.
        if (steps == Time::s_MaximumSteps)
        {
            s.physicsAccumulator = 0;
            break;
        }
        // Repeated before each step, since the previous one may have enabled components that
        // RunPass would skip unstarted.
        RunPendingStarts();
        s.physicsAccumulator -= Time::s_FixedDeltaTime;
        ++steps;
        Time::s_FixedTime += Time::s_FixedDeltaTime;
        // At a time scale of 0.5 a step of 0.02 spans 0.04 unscaled. The test avoids dividing by 0
        // if a callback stops time between steps.
        if (Time::s_TimeScale > 0)
            Time::s_FixedUnscaledTime += Time::s_FixedDeltaTime / Time::s_TimeScale;
        Time::s_InFixedStep = true;
        RunPass(UpdatePass::FixedUpdate, &Component::FixedUpdate);
        RunHooks(FramePhase::PhysicsStep);
        RoutineScheduler::ResumePhysicsWaits();
        Time::s_InFixedStep = false;
    }
}

void Runtime::RunPendingStarts()
{
    RuntimeState& s = State();
    while (!s.pendingStart.empty())
    {
        std::vector<Handle<Component>> batch;
        // Start may enable further components, which queue into the emptied list and are taken by
        // the next turn of the loop.
        batch.swap(s.pendingStart);
        for (const Handle<Component>& handle : batch)
        {
            Component* component = handle.Get();
            if (!component)
                continue;
            // Cleared before the checks, so a component that is off now can be queued again when
            // it is next enabled.
            component->m_StartQueued = false;
            if (component->m_Started || !component->m_IsOn || component->m_MarkedForDestroy)
                continue;
            // Set before the call, so switching off and on inside Start does not queue a second
            // one.
            component->m_Started = true;
            component->Start();
        }
    }
}

void Runtime::SetRealTimeFromClock(bool fromClock)
{
    State().realTimeFromClock = fromClock;
    // Backdates the start so real time continues without a jump: at 12 seconds the start lies 12
    // seconds before now.
    State().clockStart =
        std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(Time::s_RealTime));
}

HookToken Runtime::AddHook(FramePhase phase, std::function<void()> hook)
{
    RuntimeState& s = State();
    s.hooks.push_back({s.nextHookId, phase, std::move(hook)});
    return {s.nextHookId++};
}

void Runtime::RemoveHook(HookToken token)
{
    auto& hooks = State().hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == token.id; }),
                hooks.end());
}

void Runtime::RunHooks(FramePhase phase)
{
    // Hooks may add or remove hooks while running. The copy means an added one waits for the next
    // call, and a removed one may still run in this one.
    const std::vector<Hook> hooks = State().hooks;
    for (const Hook& hook : hooks)
        if (hook.phase == phase)
            hook.run();
}

void Runtime::NotifyFocus(bool focused)
{
    State().hasFocus = focused;
    NotifyWoken(true, [&](Component& component) { component.OnApplicationFocus(focused); });
}

void Runtime::NotifyPause(bool paused)
{
    NotifyWoken(true, [&](Component& component) { component.OnApplicationPause(paused); });
}

void Runtime::Quit()
{
    // Only records the wish; Tick acts on it after its last flush, so the current frame completes.
    State().quitRequested = true;
}
bool Runtime::IsQuitRequested()
{
    return State().quitRequested;
}
bool Runtime::HasQuit()
{
    return State().hasQuit;
}
bool Runtime::HasFocus()
{
    return State().hasFocus;
}

void Runtime::Shutdown()
{
    if (!State().hasQuit)
        PerformQuit();
}

void Runtime::PerformQuit()
{
    RuntimeState& s = State();
    // Set first, so a Shutdown call from one of the callbacks below does not quit a second time.
    s.hasQuit = true;
    if (s.hasFocus)
        NotifyFocus(false);
    NotifyWoken(false, [](Component& component) { component.OnApplicationQuit(); });
    // Covers the kept scene as well as the loaded ones; the templates are not included.
    for (Scene* scene : LookupScenes())
        DestroySceneObjects(*scene, DestroyReason::Quit);
    FlushDestroyed();
}

} // namespace engine
