/*
 * Sends a failed ENGINE_ASSERT to the installed handler, or prints it to stderr and aborts when
 * none is set.
 */
#include "engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine
{
namespace
{
AssertHandler& Handler()
{
    static AssertHandler handler;
    return handler;
}
} // namespace

void SetAssertHandler(AssertHandler handler)
{
    Handler() = std::move(handler);
}
void ResetAssertHandler()
{
    Handler() = nullptr;
}

void AssertFailed(const char* expression, const std::string& message, const char* file, int line)
{
    if (Handler())
    {
        // A handler that returns lets execution go on past the failed assertion; one that throws
        // unwinds from it.
        Handler()(expression, message, file, line);
        return;
    }
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, expression, message.c_str());
    std::abort();
}

} // namespace engine
