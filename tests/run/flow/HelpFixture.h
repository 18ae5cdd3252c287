#pragma once

#include "engine/core/GameObject.h"
#include "run/flow/HelpScript.h"

namespace run::testing
{

// A hint component without renderers, at the given rates (cycles per second); its cohort is read now, so make
// it after the SDK has started when the swipe hint matters.
inline HelpScript& MakeBareHelp(float holdRate = 0.25f, float swipeRate = 0.25f)
{
    HelpScript& help = *engine::GameObject::Create("Help").AddComponent<HelpScript>();
    help.HoldHelpFrequence = holdRate;
    help.SwipeHelpFrequence = swipeRate;
    return help;
}

} // namespace run::testing
