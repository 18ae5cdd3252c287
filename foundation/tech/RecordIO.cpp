/*
 * Builds readers and writers, told apart by which JSON pointer is set, and reports refused values.
 */
#include "foundation/tech/RecordIO.h"

namespace TavrinPackages::Tool::Data
{

RecordIO RecordIO::Reader(const Json& in, std::string source)
{
    return RecordIO(&in, nullptr, std::move(source), "", std::make_shared<int>(0));
}

RecordIO RecordIO::Writer(Json& out)
{
    // An existing object keeps its other keys; anything else is replaced.
    if (!out.is_object())
        out = Json::object();
    return RecordIO(nullptr, &out, "", "", std::make_shared<int>(0));
}

bool RecordIO::Refuse(const std::string& path, std::string_view expected, const Json& got)
{
    // Nested readers share this counter, so the outermost reader sees their errors too.
    ++*m_Errors;
    std::string shown = got.dump();
    if (shown.size() > 40)
        shown = shown.substr(0, 40) + "...";
    engine::Log::Error("Database: reading \"{}\" at {}: expected {}, got {}", m_Source, path, expected,
                       shown);
    return false;
}

} // namespace TavrinPackages::Tool::Data
