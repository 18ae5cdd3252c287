#pragma once

#include "engine/core/TypeInfo.h"
#include "foundation/tech/DataRecords.h"
#include "foundation/tech/DatabaseInfo.h"

#include <memory>
#include <string_view>
#include <vector>

namespace TavrinPackages::Tool::Data
{

// The records of one class, in order, with the list's description. Records are shared: callers may keep
// them after the list is gone.
struct DataList
{
    DataListInfo info;
    const engine::TypeInfo* recordType = nullptr; // never null in a registry
    std::vector<std::shared_ptr<Data>> records;
};

// The data lists of one registry, in index order.
struct DataRegistry
{
    DataRegistryInfo info;
    const engine::TypeInfo* dataType = nullptr; // the base record class; null when it no longer exists
    std::vector<DataList> lists;

    // The list with this parsing name; nullptr when none.
    DataList* FindList(std::string_view parsingName)
    {
        for (DataList& list : lists)
            if (list.info.parsingName == parsingName)
                return &list;
        return nullptr;
    }
};

} // namespace TavrinPackages::Tool::Data
