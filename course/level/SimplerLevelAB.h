#pragma once

#include "course/level/PremadeLevel.h"
#include "course/level/SpecificPremadeLevel.h"
#include "engine/core/Component.h"
#include "engine/core/RecordRef.h"
#include "engine/math/AnimationCurve.h"

#include <vector>

namespace course
{

// The authored data of a finished simpler-level A/B test. The test no longer runs: the component destroys its
// object when it wakes, before anything reads the data.
class SimplerLevelAB : public engine::Component
{
    ENGINE_TYPE(SimplerLevelAB, engine::Component)
public:
    engine::AnimationCurve NewLenghtToDig;
    std::vector<engine::RecordRef<PremadeLevel>> NewPremadeLevels;
    std::vector<engine::RecordRef<SpecificPremadeLevel>> NewSpecificPremadeLevels;
    engine::RecordRef<PremadeLevel> NewInfinitePremadeLevel;

    void Awake() override;
};

} // namespace course
