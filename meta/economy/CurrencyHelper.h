#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class Transform;
}

namespace meta
{

// The coin balance, which every gain and spend of the game reaches through GameScript::Credits. Until the
// collectible model holds the coins, the amount lives here, in memory.
class CurrencyHelper : public engine::Component
{
    ENGINE_TYPE(CurrencyHelper, engine::Component)
public:
    int id = 0; // the coin collectible's configuration id (data)

    // The amount rounded to the nearest int (halves to even); the int range's ends beyond it.
    int CurrentMoney() const;
    // Positive: raises GameScript::OnCreditsAdded, then adds. Negative: only when the balance covers it
    // (silently refused otherwise). Zero: nothing.
    void UpdateMoney(int value);
    // A gain whose collect effect starts at `coinsOrigin` (may be null).
    void AddReward(int value, engine::Transform* coinsOrigin);

    // An amount as a balance: rounded to the nearest int, halves to even; beyond the int range (or not a
    // number) the range's top when positive, its bottom otherwise.
    static int ToMoney(double amount);

private:
    double m_Amount = 0;
    engine::Handle<engine::Transform> m_CoinsOrigin;
};

} // namespace meta
