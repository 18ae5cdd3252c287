/*
 * Looks up enum constants by name or value with linear scans in registration order, and builds the
 * text that messages show for them.
 */
#include "engine/core/EnumInfo.h"

#include "engine/base/Assert.h"

namespace engine
{

EnumInfo::EnumInfo(std::string name, std::vector<EnumEntry> entries)
    : m_Name(std::move(name)), m_Entries(std::move(entries))
{
    // Reads the members, as the parameters have been moved from. Each pair is compared once.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        for (size_t j = i + 1; j < m_Entries.size(); ++j)
            ENGINE_ASSERT(m_Entries[i].name != m_Entries[j].name,
                          "enum " + m_Name + " registers the name " + m_Entries[i].name + " twice");
}

// The returned pointer refers into m_Entries, so it is valid only while this EnumInfo exists.
const EnumEntry* EnumInfo::FindByName(std::string_view name) const
{
    for (const EnumEntry& entry : m_Entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

const EnumEntry* EnumInfo::FindByValue(std::int64_t value) const
{
    for (const EnumEntry& entry : m_Entries)
        if (entry.value == value)
            return &entry;
    return nullptr;
}

std::string EnumInfo::NameOf(std::int64_t value) const
{
    const EnumEntry* entry = FindByValue(value);
    return entry ? entry->name : std::to_string(value);
}

// Gives an empty string when no constants are registered.
std::string EnumInfo::ListNames() const
{
    std::string names;
    for (const EnumEntry& entry : m_Entries)
    {
        if (!names.empty())
            names += ", ";
        names += entry.name;
    }
    return names;
}

} // namespace engine
