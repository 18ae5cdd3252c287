/*
 * Keeps the enrolled resets in one list that registrars fill during static initialisation and that
 * stays sorted as it grows, so running the resets or listing their names is a plain walk from
 * front to back.
 */
#include "engine/core/TestReset.h"

#include "engine/base/Assert.h"

#include <algorithm>
#include <tuple>

namespace engine
{
namespace
{
struct Entry
{
    TestResetOrder order;
    std::string name;
    TestResetFunction reset;
};

// Built at first use: registrars run during static initialisation, in no set order across files.
std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

bool RunsBefore(const Entry& a, const Entry& b)
{
    // Order decides first and name breaks ties, so the sequence does not depend on which registrar
    // ran first.
    return std::tie(a.order, a.name) < std::tie(b.order, b.name);
}

} // namespace

TestResetRegistrar::TestResetRegistrar(TestResetOrder order, const char* name, TestResetFunction reset)
{
    std::vector<Entry>& entries = Entries();
    const bool taken =
        std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.name == name; });
    ENGINE_ASSERT(!taken && reset,
                  std::string("test reset \"") + name + "\" enrolled twice or without a function");
    Entry entry{order, name, reset};
    // Inserting before the first entry that sorts later keeps the list ordered without a separate
    // sort.
    entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, RunsBefore), std::move(entry));
}

void ResetAllForTests()
{
    for (const Entry& entry : Entries())
        entry.reset();
}

std::vector<std::string> TestResetNames()
{
    std::vector<std::string> names;
    for (const Entry& entry : Entries())
        names.push_back(entry.name);
    return names;
}

} // namespace engine
