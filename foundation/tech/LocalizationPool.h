#pragma once

#include "engine/core/TypeInfo.h"

#include <string>
#include <vector>

namespace TavrinPackages::Tool
{

// One translation: a text key and its text in the table's language.
class SerializableDictionnary
{
    ENGINE_ROOT_TYPE(SerializableDictionnary)
public:
    virtual ~SerializableDictionnary() = default;
    std::string key;
    std::string value;
};

// The translations of one language.
class LocalizationDictionaries
{
    ENGINE_ROOT_TYPE(LocalizationDictionaries)
public:
    virtual ~LocalizationDictionaries() = default;
    std::string language;     // a code such as "FR", compared exactly
    bool isCompleted = false; // an authoring flag, not read by the game
    bool isIncluded = true;   // a table that is not included is never chosen for the device's language
    std::vector<SerializableDictionnary> dictionaries;
};

// The localisation tables, a record asset (kind "record") under assets/data/Localization/.
class LocalizationPool
{
    ENGINE_ROOT_TYPE(LocalizationPool)
public:
    virtual ~LocalizationPool() = default;
    bool allNone = true; // an authoring flag, not read by the game
    std::vector<LocalizationDictionaries> localizationDictionaries;
};

} // namespace TavrinPackages::Tool
