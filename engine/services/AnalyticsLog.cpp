/*
 * Turns each analytics record into an ordered JSON object, keeps it in a list that lives as long
 * as the process, and appends it to the log file as one compact line. Record does the stamping and
 * both writes. The query methods look only at the list in memory, so lines an earlier run left in
 * the file do not appear in their results.
 */
#include "engine/services/AnalyticsLog.h"

#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonFiles.h"

namespace engine
{
namespace
{
std::vector<nlohmann::ordered_json>& Recorded()
{
    static std::vector<nlohmann::ordered_json> lines;
    return lines;
}

template <typename T>
void PutIfSet(nlohmann::ordered_json& line, const char* key, const std::optional<T>& value)
{
    if (value)
        line[key] = *value;
}

void PutIfNotNull(nlohmann::ordered_json& line, const char* key, nlohmann::ordered_json value)
{
    if (!value.is_null())
        line[key] = std::move(value);
}

// ordered_json keeps insertion order, so the order of these statements is the key order in the
// file.
nlohmann::ordered_json ToLine(AnalyticsRecord record)
{
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["kind"] = std::move(record.kind);
    if (!record.name.empty())
        line["name"] = std::move(record.name);
    PutIfNotNull(line, "properties", std::move(record.properties));
    PutIfNotNull(line, "contextProperties", std::move(record.contextProperties));
    PutIfSet(line, "providers", record.providers);
    PutIfSet(line, "type", record.type);
    PutIfSet(line, "level", record.level);
    PutIfSet(line, "status", record.status);
    PutIfSet(line, "outcome", record.outcome);
    PutIfSet(line, "score", record.score);
    line["frame"] = Time::FrameCount();
    line["time"] = WallClock::UtcNow().ToString();
    return line;
}
} // namespace

const nlohmann::ordered_json& AnalyticsLog::Record(AnalyticsRecord record)
{
    Recorded().push_back(ToLine(std::move(record)));
    // This reference points into the vector, so the next Record may move the element and leave a
    // kept reference dangling; copy the line to hold on to it.
    const nlohmann::ordered_json& line = Recorded().back();
    Files::AppendLine(FileRoot::Data, kFileName, DumpJson(line, false));
    return line;
}

const std::vector<nlohmann::ordered_json>& AnalyticsLog::Lines()
{
    return Recorded();
}

std::size_t AnalyticsLog::Count()
{
    return Recorded().size();
}

std::vector<nlohmann::ordered_json> AnalyticsLog::LinesOfKind(std::string_view kind)
{
    // The matches are copies, so they stay valid after later records or a reset.
    std::vector<nlohmann::ordered_json> found;
    for (const auto& line : Recorded())
        if (line.value("kind", std::string()) == kind)
            found.push_back(line);
    return found;
}

void AnalyticsLog::ResetForTests()
{
    Recorded().clear();
}

} // namespace engine
