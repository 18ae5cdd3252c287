/*
 * Checks when a store with pending changes gets saved, using made-up frame times instead of a
 * clock. A test registers a pair of hooks, then calls Tick with rising times; the cadence asks
 * whether the store is dirty and calls save when its interval allows. The recorded save times are
 * compared with the expected ones.
 */
#include "engine/platform/SaveCadence.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine
{
namespace
{
constexpr double kInterval = 2.0;

// A store that records the times it was saved at and is dirty when told.
struct RecordingStore
{
    bool dirty = false;
    std::vector<double> savedAt;

    // The hooks keep this store's address and a reference to the caller's clock, so both must
    // outlive the cadence that holds them.
    SaveCadence::Store Hooks(const double& now)
    {
        return {.isDirty = [this] { return dirty; },
                .save =
                    [this, &now]
                {
                    savedAt.push_back(now);
                    dirty = false;
                }};
    }
};

// Plays frames at the given times; `changes` are the times at which the store changes (just before the tick).
std::vector<double> SavesFor(const std::vector<double>& frames, const std::vector<double>& changes)
{
    RecordingStore store;
    double now = 0;
    SaveCadence cadence(kInterval);
    cadence.Add(store.Hooks(now));
    for (double frame : frames)
    {
        // Must be set before the tick, since the save hook reads the time through its reference.
        now = frame;
        // Times are matched exactly, so a change that is not also a frame time would never happen.
        for (double change : changes)
            if (change == frame)
                store.dirty = true;
        cadence.Tick(now);
    }
    return store.savedAt;
}

TEST(SaveCadenceTest, TheFirstChangeIsWrittenAtOnceAndLaterOnesAtMostEveryInterval)
{
    struct Case
    {
        const char* name;
        std::vector<double> frames;
        std::vector<double> changes;
        std::vector<double> saves;
    };
    const std::vector<double> frames = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 9.0, 9.5};
    // With changes on every frame, the save at 4.0 makes 4.5 and 5.0 wait, and the next frame is
    // 9.0. The change at 9.5 is still waiting when the run ends.
    const std::vector<Case> cases = {
        {"an untouched store is never written", frames, {}, {}},
        {"the launch's change on the first frame", frames, {0.0}, {0.0}},
        {"a first change late in the run", frames, {3.5}, {3.5}},
        {"changes every frame: every interval", frames, frames, {0.0, 2.0, 4.0, 9.0}},
        {"a change inside the interval waits for its end", frames, {0.0, 0.5}, {0.0, 2.0}},
        {"a change long after the last save is written at once", frames, {0.0, 9.0}, {0.0, 9.0}},
        {"a change that waited is written on the first frame past the interval",
         {0.0, 1.9, 2.1},
         {0.0, 1.9},
         {0.0, 2.1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SavesFor(c.frames, c.changes), c.saves);
    }
}

TEST(SaveCadenceTest, EachStoreKeepsItsOwnInterval)
{
    RecordingStore early;
    RecordingStore late;
    double now = 0;
    SaveCadence cadence(kInterval);
    cadence.Add(early.Hooks(now));
    cadence.Add(late.Hooks(now));
    early.dirty = true;
    cadence.Tick(now);
    // At 1.0 the early store is only one second past its save and must wait until 2.0, while the
    // late one has never been saved and goes at once.
    now = 1.0;
    early.dirty = true;
    late.dirty = true;
    cadence.Tick(now);
    now = 2.0;
    cadence.Tick(now);
    EXPECT_EQ(early.savedAt, (std::vector<double>{0.0, 2.0}));
    EXPECT_EQ(late.savedAt, (std::vector<double>{1.0}));
}

TEST(SaveCadenceTest, AFailedSaveIsRetriedAfterTheInterval)
{
    int attempts = 0;
    SaveCadence cadence(kInterval);
    // Stays dirty: the write keeps failing.
    cadence.Add({.isDirty = [] { return true; }, .save = [&attempts] { ++attempts; }});
    // Tries happen at 0.0, 2.0 and 4.0. The interval counts from the last attempt, failed or not,
    // so 3.0 is too soon.
    for (double now : {0.0, 0.1, 1.9, 2.0, 3.0, 4.0})
        cadence.Tick(now);
    EXPECT_EQ(attempts, 3);
}

} // namespace
} // namespace engine
