#include "engine/core/Assert.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Every test binary turns broken engine invariants into exceptions, so EXPECT_THROW can check them.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    engine::SetAssertHandler([](const char* expression, const std::string& message, const char*, int) {
        throw std::logic_error(std::string(expression) + ": " + message);
    });
    return RUN_ALL_TESTS();
}
