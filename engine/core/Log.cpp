/*
 * Sends each message first to every live capture and then, if its level reaches the print
 * threshold, to stderr. Captures add themselves to a shared list on construction and leave it on
 * destruction; the list holds plain pointers it doesn't own.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine
{
namespace
{
LogLevel s_PrintLevel = LogLevel::Warning;
std::vector<LogCapture*>& Captures()
{
    static std::vector<LogCapture*> captures;
    return captures;
}
const char* LevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Off:
        break;
    }
    return "off";
}
} // namespace

void Log::Write(LogLevel level, std::string_view text)
{
    for (LogCapture* capture : Captures())
        capture->m_Messages.push_back({level, std::string(text)});
    // Off is the highest level, so as a threshold it silences everything; the second test drops a
    // message written at Off itself.
    if (level >= s_PrintLevel && level != LogLevel::Off)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

void Log::SetPrintLevel(LogLevel level)
{
    s_PrintLevel = level;
}
LogLevel Log::PrintLevel()
{
    return s_PrintLevel;
}

bool Log::ParseLevel(std::string_view name, LogLevel& out)
{
    // Matching against LevelName keeps the accepted words equal to the printed ones; `out` is
    // untouched when none match.
    for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off})
    {
        if (name == LevelName(level))
        {
            out = level;
            return true;
        }
    }
    return false;
}

LogCapture::LogCapture()
{
    Captures().push_back(this);
}
LogCapture::~LogCapture()
{
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const
{
    std::vector<std::string> texts;
    for (const LogMessage& message : m_Messages)
        if (message.level == level)
            texts.push_back(message.text);
    return texts;
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const
{
    // An empty fragment is found in every text, so the default argument counts all messages of the
    // level.
    return static_cast<int>(std::count_if(
        m_Messages.begin(), m_Messages.end(),
        [&](const LogMessage& m) { return m.level == level && m.text.find(fragment) != std::string::npos; }));
}

} // namespace engine
