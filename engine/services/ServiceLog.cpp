/*
 * Formats service messages and reported exceptions into lines for the engine's log, and keeps a
 * running count of the exceptions. The std::exception overload forwards to the text one, so each
 * report is counted once.
 */
#include "engine/services/ServiceLog.h"

namespace engine
{
namespace
{
int& ExceptionCount()
{
    static int count = 0;
    return count;
}
} // namespace

void ServiceLog::Write(LogLevel level, std::string_view module, std::string_view tag, std::string_view text)
{
    Log::Write(level, fmt::format("[{}] {}: {}", module, tag, text));
}

void ServiceLog::ReportException(const std::exception& exception)
{
    ReportException(std::string_view(exception.what()));
}

void ServiceLog::ReportException(std::string_view what)
{
    ++ExceptionCount();
    Log::Error("crash report: {}", what);
}

int ServiceLog::ReportedExceptionCount()
{
    return ExceptionCount();
}

void ServiceLog::ResetForTests()
{
    ExceptionCount() = 0;
}

} // namespace engine
