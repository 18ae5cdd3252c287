#include "engine/base/Assert.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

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
