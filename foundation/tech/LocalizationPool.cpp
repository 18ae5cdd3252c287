/*
 * Registers the three nested record types of the localisation data: a pool holds language tables,
 * and a table holds entries of key and text.
 */
#include "foundation/tech/LocalizationPool.h"

#include "engine/core/FieldCodecs.h"

namespace TavrinPackages::Tool
{

ENGINE_REGISTER_TYPE(SerializableDictionnary, "TavrinPackages.Tool.SerializableDictionnary")
{
    // The quoted names are given separately from the member pointers, so renaming a C++ member
    // leaves the registered name unchanged.
    type.Field("key", &SerializableDictionnary::key).Field("value", &SerializableDictionnary::value);
}

ENGINE_REGISTER_TYPE(LocalizationDictionaries, "TavrinPackages.Tool.LocalizationDictionaries")
{
    type.Field("language", &LocalizationDictionaries::language)
        .Field("isCompleted", &LocalizationDictionaries::isCompleted)
        .Field("isIncluded", &LocalizationDictionaries::isIncluded)
        .Field("dictionaries", &LocalizationDictionaries::dictionaries);
}

ENGINE_REGISTER_TYPE(LocalizationPool, "TavrinPackages.Tool.LocalizationPool")
{
    type.Field("allNone", &LocalizationPool::allNone)
        .Field("localizationDictionaries", &LocalizationPool::localizationDictionaries);
}

} // namespace TavrinPackages::Tool
