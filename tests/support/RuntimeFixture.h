#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace engine::testing
{

// A clean runtime for each test: no objects, scenes, routines or clocks left from the previous one.
class RuntimeFixture : public ::testing::Test
{
protected:
    void SetUp() override { Runtime::ResetForTests(); }
    void TearDown() override { Runtime::ResetForTests(); }

    // Runs `frames` frames of `delta` seconds each (the fixed step by default: one physics step per frame).
    static void RunFrames(int frames = 1, double delta = 0.02)
    {
        for (int i = 0; i < frames; ++i)
            Runtime::Tick(delta);
    }
};

} // namespace engine::testing
