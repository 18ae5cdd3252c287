/*
 * Counts a delay down by frame time and, once it runs out, makes a single addition and destroys
 * itself, so additions waiting at the same time each need their own component.
 */
#include "course/finish/AddToCounterWithDelay.h"

#include "course/finish/BalanceScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(AddToCounterWithDelay, "course.AddToCounterWithDelay")
{
    type.Field("Balance", &AddToCounterWithDelay::Balance)
        .Field("ValueToAdd", &AddToCounterWithDelay::ValueToAdd)
        .Field("Delay", &AddToCounterWithDelay::Delay);
}

void AddToCounterWithDelay::Update()
{
    Delay -= static_cast<float>(engine::Time::DeltaTime());
    // A Delay of 0 or less passes on the first Update.
    if (Delay > 0)
        return;
    if (BalanceScript* balance = Balance.Get())
        balance->AddToCounter(ValueToAdd);
    engine::Runtime::Destroy(this);
}

} // namespace course
