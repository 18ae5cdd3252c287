/*
 * Numbers the haptic effects and registers each value under its text name, so an effect added to
 * the enum needs its own entry in the table below.
 */
#pragma once

#include "engine/core/EnumInfo.h"

namespace TavrinPackages::Tool::Vibrations
{

// The haptic effects the game plays.
enum class HapticTypes
{
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    // None is 7, not 0: a zero-initialised value means Selection.
    None = 7,
};
ENGINE_REGISTER_ENUM(HapticTypes, {{"Selection", HapticTypes::Selection},
                                   {"Success", HapticTypes::Success},
                                   {"Warning", HapticTypes::Warning},
                                   {"Failure", HapticTypes::Failure},
                                   {"LightImpact", HapticTypes::LightImpact},
                                   {"MediumImpact", HapticTypes::MediumImpact},
                                   {"HeavyImpact", HapticTypes::HeavyImpact},
                                   {"None", HapticTypes::None}})

} // namespace TavrinPackages::Tool::Vibrations
