#pragma once

#include "engine/tween/Tweens.h"
#include "tests/support/RuntimeFixture.h"

namespace engine::testing
{

// A clean runtime with the tween step installed; frames of 0.02 s by default.
class TweenFixture : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        Tweens::Install();
    }

    // A float the tests animate, read and written through the tween's getter and setter.
    Tween FloatTo(float end, float duration)
    {
        return Tweens::To<float>([this] { return m_Value; }, [this](float v) { m_Value = v; }, end, duration);
    }

    float m_Value = 0.0f;
};

} // namespace engine::testing
