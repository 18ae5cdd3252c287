/*
 * Polls the added stores and saves the dirty ones whose interval has passed.
 */
#include "engine/platform/SaveCadence.h"

#include <utility>

namespace engine
{

void SaveCadence::Add(Store store)
{
    m_Entries.push_back({.store = std::move(store), .lastSave = std::nullopt});
}

void SaveCadence::Tick(double now)
{
    for (Entry& entry : m_Entries)
    {
        if (entry.lastSave && now - *entry.lastSave < m_Interval)
            continue;
        // Skipping leaves lastSave as it was, so a change after a long quiet spell is written at
        // the next Tick.
        if (!entry.store.isDirty())
            continue;
        entry.store.save();
        entry.lastSave = now;
    }
}

} // namespace engine
