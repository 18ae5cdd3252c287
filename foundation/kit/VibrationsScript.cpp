/*
 * Gates vibration requests by the installed setting and a hold in game time, then passes them to
 * the static driver. A second component cancels leftover vibration when it starts.
 */
#include "foundation/kit/VibrationsScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "foundation/kit/Vibrations.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(VibrationsScript, "foundation.VibrationsScript") {}
ENGINE_REGISTER_TYPE(VibrationsInitialization, "foundation.VibrationsInitialization") {}

using TavrinPackages::Tool::Vibrations::Vibrations;

void VibrationsScript::SetVibrationSetting(std::function<bool()> isOn)
{
    s_IsVibrationOn = std::move(isOn);
}

bool VibrationsScript::IsVibrationOn()
{
    return s_IsVibrationOn && s_IsVibrationOn();
}

void VibrationsScript::Awake()
{
    s_Instance = this;
}

void VibrationsScript::Vibrate(HapticTypes type, float requestWait)
{
    if (!IsVibrationOn())
        return;
    const double now = engine::Time::GameTime();
    // The comparison is strict: after a request at time 10 with a requestWait of 0.5, calls up to
    // and including 10.5 are dropped.
    if (!(now > TimeToWait))
        return;
    if (requestWait > 0)
        TimeToWait = static_cast<float>(now + requestWait);
    Vibrations::Haptic(type, false);
}

void VibrationsInitialization::Start()
{
    Vibrations::ClearAllVibration();
}

} // namespace foundation
