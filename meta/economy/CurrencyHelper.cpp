#include "meta/economy/CurrencyHelper.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace meta
{

ENGINE_REGISTER_TYPE(CurrencyHelper, "meta.CurrencyHelper")
{
    type.Field("id", &CurrencyHelper::id);
}

int CurrencyHelper::CurrentMoney() const
{
    return 0;
}
void CurrencyHelper::UpdateMoney(int) {}
void CurrencyHelper::AddReward(int, engine::Transform*) {}

} // namespace meta
