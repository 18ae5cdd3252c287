#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace engine::testing
{

// A clean runtime for each test: no objects, scenes, routines or clocks left from the previous one, and every
// module that enrolled a reset back at its start-up state (ResetAllForTests), before and after the test.
class RuntimeFixture : public ::testing::Test
{
protected:
    void SetUp() override { ResetAllForTests(); }
    void TearDown() override { ResetAllForTests(); }

    // Runs `frames` frames of `delta` seconds each (the fixed step by default: one physics step per frame).
    static void RunFrames(int frames = 1, double delta = 0.02)
    {
        for (int i = 0; i < frames; ++i)
            Runtime::Tick(delta);
    }
};

} // namespace engine::testing
