#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/QueuedInputSource.h"
#include "run/flow/GameStateManager.h"
#include "tests/support/RuntimeFixture.h"

#include <memory>

namespace run::testing
{

// A clean runtime with a 1080 x 1920 screen and a pointer that tests drive between frames; the input is
// polled at the start of each frame, as the app does.
class PointerFixture : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        engine::Input::SetSource(m_Pointer);
        engine::Runtime::AddHook(
            engine::FramePhase::Input,
            [] { engine::Input::BeginFrame({.frameIndex = engine::Time::FrameCount() - 1}); });
    }
    void TearDown() override
    {
        GameStateManager::OnGameStateChanged.Clear();
        RuntimeFixture::TearDown();
    }

    // Pointer events seen by the next frame's poll; positions in pixels from the bottom-left, y up.
    void Press(float x, float y) { m_Pointer->Push(engine::InputEvent::PointerDown({x, y})); }
    void Move(float x, float y) { m_Pointer->Push(engine::InputEvent::PointerMove({x, y})); }
    void Release() { m_Pointer->Push(engine::InputEvent::PointerUp()); }

private:
    std::shared_ptr<engine::QueuedInputSource> m_Pointer = std::make_shared<engine::QueuedInputSource>();
};

} // namespace run::testing
