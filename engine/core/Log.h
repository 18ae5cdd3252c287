#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class LogLevel
{
    Info = 0,
    Warning = 1,
    Error = 2,
    Off = 3,
};

struct LogMessage
{
    LogLevel level = LogLevel::Info;
    std::string text;
};

// The runtime's log: three levels, written to stderr from a threshold on, and handed to any capture in place.
class Log
{
public:
    static void Write(LogLevel level, std::string_view text);

    template <typename... Args> static void Info(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Warning(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    // Messages below this level are not printed (captures still see them). Default: Warning.
    static void SetPrintLevel(LogLevel level);
    static LogLevel PrintLevel();

    // Parses "info", "warning", "error", "off"; false for anything else.
    static bool ParseLevel(std::string_view name, LogLevel& out);
};

// Collects every message written while it lives (nested captures all see them). For tests.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogMessage>& Messages() const { return m_Messages; }
    // Messages of exactly this level.
    std::vector<std::string> Texts(LogLevel level) const;
    // How many messages of this level contain the fragment.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    void Clear() { m_Messages.clear(); }

private:
    friend class Log;
    std::vector<LogMessage> m_Messages;
};

} // namespace engine
