/*
 * Runs coroutines from one process-wide list of entries, each holding a coroutine frame, its owner
 * and, for an awaited child, the parent to wake. A started routine runs at once to its first wait;
 * the awaiter leaves a RoutineWait in its promise, and later passes over the list resume it once
 * that wait is over. A parent waiting for a child is instead resumed directly by the child's end.
 * Ending a routine only empties its entry; empty entries are erased when no resume or pass is
 * under way, so code on the stack keeps valid references.
 */
#include "engine/core/Routine.h"

#include "engine/base/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace engine
{
namespace
{
// One started routine. The entry owns the coroutine frame; a null handle means the routine is over
// and the entry only awaits the sweep. Entries sit behind unique_ptr, so references to them
// survive the vector growing when a resumed routine starts others.
struct Entry
{
    uint64_t id = 0;
    Routine::Handle handle;
    ObjectId owner;
    ObjectId ownerObject;
    uint64_t parent = 0; // routine waiting for this one to end
    bool stopped = false;
    bool running = false;
};

struct Scheduler
{
    std::vector<std::unique_ptr<Entry>> entries;
    // Ids start at 1 and only increase, so 0 can mean "no routine" and the list stays sorted by
    // id, which ResumePass relies on.
    uint64_t nextId = 1;
    int passDepth = 0;     // >0 while a pass walks the entries: removals are deferred
    bool finished = false; // some entry has ended and waits to be swept
};

Scheduler& GetScheduler()
{
    static Scheduler scheduler;
    return scheduler;
}

// Linear search. The result may be an entry whose routine has already ended, so callers check its
// handle too; null for id 0 and for swept entries.
Entry* FindEntry(uint64_t id)
{
    for (auto& entry : GetScheduler().entries)
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

void DestroyFrame(Entry& entry)
{
    if (entry.handle)
    {
        entry.handle.destroy();
        entry.handle = {};
        GetScheduler().finished = true;
    }
}

// Removes finished and stopped entries when no pass is walking the list.
void Sweep()
{
    Scheduler& scheduler = GetScheduler();
    if (scheduler.passDepth > 0 || !scheduler.finished)
        return;
    scheduler.finished = false;
    auto& entries = scheduler.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const std::unique_ptr<Entry>& entry)
                                 { return !entry->handle && !entry->running; }),
                  entries.end());
}

// Declared ahead because Finish and ResumeEntry call each other: a child's end resumes its parent,
// whose own end may wake a grandparent.
void ResumeEntry(Entry& entry);

// Called when a routine has run to its end (or was stopped): wakes a parent that waits for it.
void Finish(Entry& entry)
{
    DestroyFrame(entry);
    if (entry.parent == 0)
        return;
    Entry* parent = FindEntry(entry.parent);
    entry.parent = 0;
    if (parent && parent->handle && !parent->stopped && !entry.stopped)
        ResumeEntry(*parent);
}

// The owner exists and has not been marked for destruction (a marked owner gets no further callbacks).
bool OwnerAlive(const Entry& entry)
{
    const Object* owner = ObjectTable::Resolve(entry.owner);
    const auto* component = dynamic_cast<const Component*>(owner);
    return owner && !(component && component->IsMarkedForDestroy());
}

// Stops the entry, and first the child routine it waits for: a child may refer to its parent's locals, so it
// never outlives the parent's frame.
void StopEntry(Entry& entry)
{
    if (!entry.handle)
        return;
    const RoutineWait& wait = entry.handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::Child)
        if (Entry* child = FindEntry(wait.child))
            StopEntry(*child);
    // A routine that stops itself is on the call stack here, and destroying its frame would pull
    // the locals from under running code. Then only the flag is set; ResumeEntry sees it after
    // resume() returns and has Finish destroy the frame.
    entry.stopped = true;
    if (!entry.running)
        DestroyFrame(entry);
}

void ResumeEntry(Entry& entry)
{
    if (!entry.handle || entry.stopped || entry.running)
        return;
    if (!OwnerAlive(entry))
    {
        StopEntry(entry);
        return;
    }
    Scheduler& scheduler = GetScheduler();
    ++scheduler.passDepth;
    entry.running = true;
    entry.handle.promise().wait = {};
    entry.handle.resume();
    entry.running = false;
    --scheduler.passDepth;
    if (entry.stopped || entry.handle.done())
        Finish(entry);
}

bool WaitIsOver(const RoutineWait& wait)
{
    using Kind = RoutineWait::Kind;
    // Example: WaitForSeconds(0) begun in frame 10 has reached its time at once, but 10 > 10 is
    // false, so it resumes in frame 11 at the earliest.
    const bool laterFrame = Time::FrameCount() > wait.frame;
    switch (wait.kind)
    {
    case Kind::Frame:
        return laterFrame;
    case Kind::GameSeconds:
        return laterFrame && Time::GameTime() >= wait.until;
    case Kind::RealSeconds:
        return laterFrame && Time::RealtimeSinceStartup() >= wait.until;
    case Kind::Condition:
        return laterFrame && wait.condition && wait.condition();
    // No frame pass ends these: ResumePhysicsWaits handles PhysicsStep, and Finish wakes a parent
    // in a Child wait.
    case Kind::None:
    case Kind::PhysicsStep:
    case Kind::Child:
        break;
    }
    return false;
}

// Resumes, in start order, the routines that exist when the pass begins and whose wait `ready` accepts.
template <typename Ready> void ResumePass(Ready ready)
{
    Scheduler& scheduler = GetScheduler();
    // The ids are copied first so that routines started during the pass are not visited; Start has
    // already run those up to their first wait.
    std::vector<uint64_t> ids;
    ids.reserve(scheduler.entries.size());
    for (auto& entry : scheduler.entries)
        ids.push_back(entry->id);
    ++scheduler.passDepth;
    size_t cursor = 0;
    for (uint64_t id : ids)
    {
        // Entries only grow at the back during a pass, so the cursor search stays linear overall.
        while (cursor < scheduler.entries.size() && scheduler.entries[cursor]->id < id)
            ++cursor;
        if (cursor >= scheduler.entries.size() || scheduler.entries[cursor]->id != id)
            continue;
        Entry& entry = *scheduler.entries[cursor];
        if (entry.handle && !entry.stopped && !entry.running && ready(entry.handle.promise().wait))
            ResumeEntry(entry);
    }
    --scheduler.passDepth;
    Sweep();
}
} // namespace

void Routine::promise_type::unhandled_exception()
{
    try
    {
        // Rethrown only to tell the types apart. The exception ends here, so the coroutine goes on
        // to its final suspend point, counts as done and wakes a waiting parent like one that
        // returned.
        std::rethrow_exception(std::current_exception());
    }
    catch (const std::exception& error)
    {
        Log::Error("a routine stopped on an exception: {}", error.what());
    }
    catch (...)
    {
        Log::Error("a routine stopped on an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other)
    {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (m_Handle)
        m_Handle.destroy();
}

// Returning false lets the parent continue without suspending. The parent is inside resume() here,
// so passDepth is above zero and a child that ended at once still has its entry, with a null
// handle. The parent link is set only after Start, so such a child finds parent 0 in Finish and
// resumes nobody.
bool Routine::await_suspend(std::coroutine_handle<promise_type> parent)
{
    Entry* parentEntry = FindEntry(parent.promise().id);
    ENGINE_ASSERT(parentEntry, "co_await on a routine outside a started routine");
    RoutineHandle child =
        RoutineScheduler::Start(std::move(*this), parentEntry->owner, parentEntry->ownerObject);
    Entry* childEntry = FindEntry(child.id);
    if (!childEntry || !childEntry->handle)
        return false; // the child already ended: go on at once
    childEntry->parent = parentEntry->id;
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Child;
    wait.child = child.id;
    parent.promise().wait = std::move(wait);
    return true;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> routine)
{
    wait.frame = Time::FrameCount();
    routine.promise().wait = std::move(wait);
}

namespace
{
detail::WaitAwaiter MakeWait(RoutineWait::Kind kind, double until = 0, std::function<bool()> condition = {})
{
    detail::WaitAwaiter awaiter;
    awaiter.wait.kind = kind;
    awaiter.wait.until = until;
    awaiter.wait.condition = std::move(condition);
    return awaiter;
}
} // namespace

detail::WaitAwaiter NextFrame()
{
    return MakeWait(RoutineWait::Kind::Frame);
}
detail::WaitAwaiter WaitForSeconds(double seconds)
{
    // The deadline is fixed by this call: at game time 12.0, 0.5 seconds gives an `until` of 12.5.
    return MakeWait(RoutineWait::Kind::GameSeconds, Time::GameTime() + seconds);
}
detail::WaitAwaiter WaitForSecondsRealtime(double seconds)
{
    return MakeWait(RoutineWait::Kind::RealSeconds, Time::RealtimeSinceStartup() + seconds);
}
detail::WaitAwaiter WaitForPhysicsStep()
{
    return MakeWait(RoutineWait::Kind::PhysicsStep);
}
detail::WaitAwaiter WaitUntil(std::function<bool()> condition)
{
    return MakeWait(RoutineWait::Kind::Condition, 0, std::move(condition));
}
detail::WaitAwaiter WaitWhile(std::function<bool()> condition)
{
    return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner, ObjectId ownerObject)
{
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    Scheduler& scheduler = GetScheduler();
    auto entry = std::make_unique<Entry>();
    entry->id = scheduler.nextId++;
    entry->handle = handle;
    entry->owner = owner;
    entry->ownerObject = ownerObject;
    // Set before the first resume, because a co_await on a child looks up the parent's entry by
    // this id.
    handle.promise().id = entry->id;
    Entry& added = *entry;
    scheduler.entries.push_back(std::move(entry));
    // Copied out before resuming: a routine without a wait ends inside ResumeEntry, and Sweep may
    // then free its entry.
    RoutineHandle result{added.id};
    ResumeEntry(added);
    Sweep();
    return result;
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    Entry* entry = FindEntry(handle.id);
    if (!entry || !entry->handle)
        return;
    StopEntry(*entry);
    Sweep();
}

namespace
{
// Newest first, so that children (always started after their parents) go before them.
template <typename Match> void StopMatching(Match match)
{
    auto& entries = GetScheduler().entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if ((*it)->handle && match(**it))
            StopEntry(**it);
    Sweep();
}
} // namespace

void RoutineScheduler::StopAllOwnedBy(ObjectId owner)
{
    StopMatching([owner](const Entry& entry) { return entry.owner == owner; });
}

void RoutineScheduler::StopAllOnObject(ObjectId ownerObject)
{
    StopMatching([ownerObject](const Entry& entry) { return entry.ownerObject == ownerObject; });
}

// A routine stopped while it runs counts as not running from that moment, though its frame lives
// until resume() returns.
bool RoutineScheduler::IsRunning(RoutineHandle handle)
{
    const Entry* entry = FindEntry(handle.id);
    return entry && entry->handle && !entry->stopped;
}

size_t RoutineScheduler::Count()
{
    size_t count = 0;
    for (auto& entry : GetScheduler().entries)
        if (entry->handle && !entry->stopped)
            ++count;
    return count;
}

void RoutineScheduler::ResumeFrameWaits()
{
    ResumePass(WaitIsOver);
}

void RoutineScheduler::ResumePhysicsWaits()
{
    ResumePass([](const RoutineWait& wait) { return wait.kind == RoutineWait::Kind::PhysicsStep; });
}

void RoutineScheduler::ResetForTests()
{
    // Frames go newest first, so a child's is destroyed before that of the parent whose locals it
    // may use. nextId is kept, so handles from an earlier test match no new routine.
    Scheduler& scheduler = GetScheduler();
    for (auto it = scheduler.entries.rbegin(); it != scheduler.entries.rend(); ++it)
        DestroyFrame(**it);
    scheduler.entries.clear();
}

} // namespace engine
