#pragma once

#include "engine/core/Log.h"

#include <exception>
#include <string_view>

namespace engine
{

// The SDK's own logger and its crash reporting, both written to the runtime's log.
class ServiceLog
{
public:
    // Writes "[<module>] <tag>: <text>" at the level given.
    static void Write(LogLevel level, std::string_view module, std::string_view tag, std::string_view text);

    // Crash reporting: logs one error "crash report: <what>" and counts it.
    static void ReportException(const std::exception& exception);
    static void ReportException(std::string_view what);
    static int ReportedExceptionCount();

    static void ResetForTests();
};

} // namespace engine
