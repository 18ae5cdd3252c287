/*
 * Reads both the value list and the log text from the enum's registration, so a newly registered
 * value appears in each without a change here.
 */
#include "course/path/PathElementType.h"

namespace course
{

const std::vector<PathElementType>& AllPathElementTypeValues()
{
    // Built on the first call only; callers share this vector.
    static const std::vector<PathElementType> kValues = []
    {
        std::vector<PathElementType> values;
        for (const engine::EnumEntry& entry : engine::EnumInfoOf<PathElementType>().Entries())
            values.push_back(static_cast<PathElementType>(entry.value));
        return values;
    }();
    return kValues;
}

std::string PathElementTypeList(const std::vector<PathElementType>& types)
{
    std::string text;
    for (PathElementType type : types)
        text += engine::EnumName(type) + " / ";
    return text;
}

} // namespace course
