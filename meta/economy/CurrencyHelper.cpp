/*
 * Keeps the coin balance as a double and shows it to the game as an int through ToMoney, which
 * also decides whether a spend is covered.
 */
#include "meta/economy/CurrencyHelper.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "run/flow/GameScript.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace meta
{

ENGINE_REGISTER_TYPE(CurrencyHelper, "meta.CurrencyHelper")
{
    type.Field("id", &CurrencyHelper::id);
}

// 2.5 has remainder 0.5 and gives 2; 3.5 has remainder -0.5 and gives 4. NaN fails the range test
// and yields the lowest int.
int CurrencyHelper::ToMoney(double amount)
{
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    // Halves to even, whatever the rounding mode in force.
    const double rounded = amount - std::remainder(amount, 1.0);
    if (!(rounded >= kLowest && rounded <= kHighest))
        return amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

int CurrencyHelper::CurrentMoney() const
{
    return ToMoney(m_Amount);
}

// The 64-bit negation keeps the lowest int from overflowing. With 10 coins, -10 leaves 0 and -11
// changes nothing.
void CurrencyHelper::UpdateMoney(int value)
{
    if (value > 0)
    {
        // Listeners that read the balance here still see the old amount.
        run::GameScript::OnCreditsAdded.Raise(value);
        m_Amount += value;
    }
    else if (value < 0 && std::int64_t{CurrentMoney()} >= -std::int64_t{value})
    {
        m_Amount += value;
    }
}

void CurrencyHelper::AddReward(int value, engine::Transform* coinsOrigin)
{
    m_CoinsOrigin = coinsOrigin;
    UpdateMoney(value);
}

} // namespace meta
