/*
 * Registers the authored test data as fields and, on waking, removes the object that carries it.
 */
#include "course/level/SimplerLevelAB.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace course
{

ENGINE_REGISTER_TYPE(SimplerLevelAB, "course.SimplerLevelAB")
{
    type.Field("NewLenghtToDig", &SimplerLevelAB::NewLenghtToDig);
    type.Field("NewPremadeLevels", &SimplerLevelAB::NewPremadeLevels);
    type.Field("NewSpecificPremadeLevels", &SimplerLevelAB::NewSpecificPremadeLevels);
    type.Field("NewInfinitePremadeLevel", &SimplerLevelAB::NewInfinitePremadeLevel);
}

void SimplerLevelAB::Awake()
{
    // Destroys the whole object, not just this component, so whatever else sits on it goes too.
    engine::Runtime::Destroy(&GetGameObject());
}

} // namespace course
