#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace engine
{

// When the main loop writes the stores that keep changes in memory (the preferences, the binary preferences):
// a store's first change of the run is written at once, so what a launch counts at start-up is on disk from
// its first frame; later changes are written at most every `interval` seconds. A process killed outright
// loses at most the last interval of changes; focus loss and quit still save everything. Main thread only.
class SaveCadence
{
public:
    struct Store
    {
        // Whether the store holds changes that `save` would write.
        std::function<bool()> isDirty;
        std::function<void()> save;
    };

    // `interval`: seconds between two saves of one store.
    explicit SaveCadence(double interval) : m_Interval(interval) {}

    void Add(Store store);
    // Saves every dirty store that is due. `now`: seconds on a clock that never goes back (real time).
    void Tick(double now);

private:
    struct Entry
    {
        Store store;
        std::optional<double> lastSave;
    };

    double m_Interval;
    std::vector<Entry> m_Entries;
};

} // namespace engine
