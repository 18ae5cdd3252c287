#pragma once

#include "foundation/tech/RecordIO.h"

#include <string>
#include <vector>

namespace TavrinPackages::Tool::Data
{

// Flags of a registry's reading and writing parameters (combined in plain ints, as the index stores them).
namespace ParsingMasks
{
constexpr int Json = 1;
constexpr int Binary = 2;
constexpr int JsonNBin = 3;
constexpr int Runtime = 4;
constexpr int Editor = 8;
constexpr int RuntimeNEditor = 12;
constexpr int Any = 15;
constexpr int isAtlas = 16;       // the whole registry in one file
constexpr int isPersistant = 32;  // files in the data folder instead of the stored resources
constexpr int asTempVersion = 64; // the "Temp/" folder instead of "Release/"
constexpr int Force = 128;
} // namespace ParsingMasks

// One data list of a registry: its file name and the class of its records.
struct DataListInfo
{
    std::string parsingName; // file name without folder and extension
    std::string fullName;    // registered full name of the records' class
    std::string Name;        // a readable type name
    bool isDirty = false;
    bool outDated = false; // set when the records' class no longer exists

    void Serialize(RecordIO& io)
    {
        io.Field("parsingName", parsingName);
        io.Field("fullName", fullName);
        io.Field("Name", Name);
        io.Field("isDirty", isDirty);
        io.Field("outDated", outDated);
    }
};

// Where a registry's files are and in which forms they are read and written.
struct ParsingInfo
{
    std::string path;     // folder of the files, ending in "/"
    std::string fileName; // the one file of a registry read whole (isAtlas), without extension
    std::vector<int> readingParams;
    std::vector<int> writingParams;

    void Serialize(RecordIO& io)
    {
        io.Field("path", path);
        io.Field("fileName", fileName);
        io.Field("readingParams", readingParams);
        io.Field("writingParams", writingParams);
    }
};

struct DataRegistryInfo
{
    std::string baseFullname; // registered full name of the registry's base record class: its key
    std::string targetEditorAssembly;
    bool autoRefreshDataTypes = false;
    ParsingInfo parsingInfo;
    std::vector<DataListInfo> dataLists;

    void Serialize(RecordIO& io)
    {
        io.Field("baseFullname", baseFullname);
        io.Field("targetEditorAssembly", targetEditorAssembly);
        io.Field("autoRefreshDataTypes", autoRefreshDataTypes);
        io.Field("parsingInfo", parsingInfo);
        io.Field("dataLists", dataLists);
    }
};

// The store's index, "data/Database/DatabaseInfo.json" among the assets.
struct DatabaseInfo
{
    int IdCounter = 0; // the next record id
    std::vector<DataRegistryInfo> registryInfo;

    void Serialize(RecordIO& io)
    {
        io.Field("IdCounter", IdCounter);
        io.Field("registryInfo", registryInfo);
    }
};

} // namespace TavrinPackages::Tool::Data
