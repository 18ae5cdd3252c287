#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "foundation/kit/HapticTypes.h"

#include <functional>

namespace foundation
{

using TavrinPackages::Tool::Vibrations::HapticTypes;

// The game's haptic feedback: obeys the player's vibration setting and can hold further vibrations back for
// a while (game time). Reached through Instance(), the last one that woke (a handle: null once destroyed).
//
// The setting belongs to the run controller (its Vibration switch, saved as "VibrationsStatus"), which this
// kit does not know: it installs a reader with SetVibrationSetting. Without one, vibration is off.
class VibrationsScript final : public engine::Component
{
    ENGINE_TYPE(VibrationsScript, engine::Component)
public:
    static VibrationsScript* Instance() { return s_Instance.Get(); }

    // Reads the player's vibration switch; empty means off.
    static void SetVibrationSetting(std::function<bool()> isOn);
    static bool IsVibrationOn();

    void Vibrate(HapticTypes type) { Vibrate(type, 0); }
    // Plays `type` when vibration is on and the game time is past TimeToWait; a positive requestWait then
    // holds later vibrations back for that many seconds.
    void Vibrate(HapticTypes type, float requestWait);
    void LightImpact() { Vibrate(HapticTypes::LightImpact, 0); }
    void MediumImpact() { Vibrate(HapticTypes::MediumImpact, 0); }
    void HeavyImpact() { Vibrate(HapticTypes::HeavyImpact, 0); }

    // Game time in seconds until which vibrations are held back; only grows.
    float TimeToWait = 0;

protected:
    void Awake() override;

private:
    static inline engine::Handle<VibrationsScript> s_Instance;
    static inline std::function<bool()> s_IsVibrationOn;
};

// Cancels any vibration in progress when its scene starts.
class VibrationsInitialization final : public engine::Component
{
    ENGINE_TYPE(VibrationsInitialization, engine::Component)

protected:
    void Start() override;
};

} // namespace foundation
