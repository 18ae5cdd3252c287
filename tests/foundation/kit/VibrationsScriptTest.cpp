/*
 * Counts the calls that reach a recording haptics backend to show when VibrationsScript lets a
 * vibration through. The fixture installs the backend and a setting callback that reads
 * m_VibrationOn, then adds the script and runs one frame, so a test can switch vibration off by
 * changing that field. Requests travel from the script to the static Haptics backend, where the
 * recorded calls are read back.
 */
#include "foundation/kit/VibrationsScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Haptics.h"
#include "foundation/kit/Vibrations.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace foundation::testing
{
namespace
{
using engine::Haptics;
using engine::RecordingHaptics;
using foundation::VibrationsInitialization;
using foundation::VibrationsScript;
using TavrinPackages::Tool::Vibrations::HapticTypes;
using TavrinPackages::Tool::Vibrations::Vibrations;

class VibrationsScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        Haptics::Install(std::make_unique<RecordingHaptics>());
        VibrationsScript::SetVibrationSetting([this] { return m_VibrationOn; });
        m_Script = engine::GameObject::Create("Vibrations").AddComponent<VibrationsScript>();
        RunFrames(1);
    }
    void TearDown() override
    {
        // The setting is static and its callback captures this fixture, so it is emptied here; a
        // later call would otherwise read a destroyed m_VibrationOn.
        VibrationsScript::SetVibrationSetting({});
        RuntimeFixture::TearDown();
    }
    static std::size_t CallCount() { return Haptics::BackendAs<RecordingHaptics>()->Calls().size(); }

    bool m_VibrationOn = true;
    VibrationsScript* m_Script = nullptr;
};

TEST_F(VibrationsScriptTest, WithTheSettingOffNothingReachesTheVibrator)
{
    m_VibrationOn = false;
    for (int type = 0; type <= 7; ++type)
        m_Script->Vibrate(static_cast<HapticTypes>(type), 0.5f);
    m_Script->LightImpact();
    EXPECT_EQ(CallCount(), 0u);
    // The refused requests asked for a wait of 0.5 s, and that must not start a wait either.
    EXPECT_EQ(m_Script->TimeToWait, 0.0f);
}

TEST_F(VibrationsScriptTest, WithoutARunControllerVibrationIsOff)
{
    VibrationsScript::SetVibrationSetting({});
    m_Script->MediumImpact();
    EXPECT_EQ(CallCount(), 0u);
}

TEST_F(VibrationsScriptTest, ARequestedWaitHoldsLaterVibrationsBack)
{
    m_Script->Vibrate(HapticTypes::HeavyImpact, 0.5f);
    EXPECT_EQ(CallCount(), 1u);
    RunFrames(10); // 0.2 s
    // At 0.2 s the 0.5 s wait still runs. This request is dropped, not queued: the final count is
    // 2, not 3.
    m_Script->MediumImpact();
    EXPECT_EQ(CallCount(), 1u);
    RunFrames(20); // 0.6 s after the first
    m_Script->MediumImpact();
    EXPECT_EQ(CallCount(), 2u);
}

TEST_F(VibrationsScriptTest, TheInstanceIsTheLastToWakeAndEmptyOnceDestroyed)
{
    EXPECT_EQ(VibrationsScript::Instance(), m_Script);
    auto* later = engine::GameObject::Create("More").AddComponent<VibrationsScript>();
    EXPECT_EQ(VibrationsScript::Instance(), later);
    engine::Runtime::Destroy(&later->GetGameObject());
    RunFrames(1);
    // The instance does not fall back to m_Script, although that one is still alive.
    EXPECT_EQ(VibrationsScript::Instance(), nullptr);
}

TEST_F(VibrationsScriptTest, TheInitializationCancelsWhenItsSceneStarts)
{
    engine::GameObject::Create("Init").AddComponent<VibrationsInitialization>();
    EXPECT_EQ(CallCount(), 0u);
    RunFrames(1);
    ASSERT_EQ(CallCount(), 1u);
    EXPECT_EQ(Haptics::BackendAs<RecordingHaptics>()->Calls()[0].kind, RecordingHaptics::Kind::Cancel);
}

} // namespace
} // namespace foundation::testing
