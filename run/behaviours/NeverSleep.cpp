/*
 * Wakes a sleeping body in FixedUpdate through the handle that Awake took once; Awake destroys
 * this component, not the object, when no body is found.
 */
#include "run/behaviours/NeverSleep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"

namespace run
{

ENGINE_REGISTER_TYPE(NeverSleep, "run.NeverSleep") {}

void NeverSleep::Awake()
{
    RB = GetComponent<engine::Rigidbody>();
    if (!RB)
        engine::Runtime::Destroy(this);
}

void NeverSleep::FixedUpdate()
{
    if (engine::Rigidbody* body = RB.Get(); body && body->IsSleeping())
        body->WakeUp();
}

} // namespace run
