#pragma once

#include "engine/core/Runtime.h"
#include "sdk/Corvex.h"
#include "sdk/CorvexRoot.h"
#include "tests/engine/services/ServicesTestSupport.h"

namespace sdk::test
{

// Clean stand-ins, a clean facade and folders of its own for each test; StartSdk creates the root and plays
// the frame on which init finishes (with the default delay).
class SdkFixture : public engine::test::ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        Corvex::ResetForTests();
    }
    void TearDown() override
    {
        Corvex::ResetForTests();
        ServicesFixture::TearDown();
    }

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

} // namespace sdk::test
