#include "engine/base/Assert.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook on the lookup of thread-local data records the block of a library loaded at
// run time (the software GL driver's shader compiler) for the leak checker to scan. When an allocated block
// sits 16 bytes into a page, the hook takes the allocator's chunk header in front of it for the C library's
// block header and records a bogus range; the leak checker's thread then faults reading it at exit ("Tracer
// caught signal 11") and the test fails. Which test hits it depends only on how the heap happens to be laid
// out. Without the hook the leak checker still reaches those blocks through the thread's own list of them,
// and our thread-local data is in the static block it always scans.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

// Every test binary turns broken engine invariants into exceptions, so EXPECT_THROW can check them.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture what they check; printing is on only when asked for (CHISELRUN_TEST_LOG=1).
    if (!std::getenv("CHISELRUN_TEST_LOG"))
        engine::Log::SetPrintLevel(engine::LogLevel::Off);
    engine::SetAssertHandler([](const char* expression, const std::string& message, const char*, int)
                             { throw std::logic_error(std::string(expression) + ": " + message); });
    return RUN_ALL_TESTS();
}
