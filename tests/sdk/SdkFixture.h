#pragma once

#include "engine/core/Runtime.h"
#include "sdk/Corvex.h"
#include "sdk/CorvexRoot.h"
#include "tests/engine/services/ServicesFixture.h"

namespace sdk::testing
{

// Clean stand-ins, a clean facade (both reset by ResetAllForTests) and folders of its own for each test;
// StartSdk creates the root and plays the frame on which init finishes (with the default delay).
class SdkFixture : public engine::testing::ServicesFixture
{
protected:
    void StartSdk()
    {
        CorvexRoot::Create();
        RunFrames(1);
    }
    // A new process on the same data folder: objects, facade and stand-ins forget everything but the files.
    static void Restart()
    {
        engine::Runtime::ResetForTests();
        Corvex::ResetForTests();
    }
};

} // namespace sdk::testing
