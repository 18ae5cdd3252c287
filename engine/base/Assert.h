#pragma once

#include <functional>
#include <string>

namespace engine
{

// Handler for a broken invariant of our own code. The default prints and aborts; tests replace it to throw.
using AssertHandler =
    std::function<void(const char* expression, const std::string& message, const char* file, int line)>;

void SetAssertHandler(AssertHandler handler);
void ResetAssertHandler();
void AssertFailed(const char* expression, const std::string& message, const char* file, int line);

} // namespace engine

#define ENGINE_ASSERT(condition, message)                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            ::engine::AssertFailed(#condition, (message), __FILE__, __LINE__);                               \
    } while (false)
