/*
 * Pins down how CurrencyHelper converts amounts to whole money and how it changes the balance. The
 * conversion is checked as a plain function, while the balance tests run a helper on a scene
 * object and listen to GameScript's credits event. The listener stores the balance it sees next to
 * the amount, which exposes the order of announcement and change.
 */
#include "meta/economy/CurrencyHelper.h"

#include "engine/core/GameObject.h"
#include "meta/economy/SkinHelper.h"
#include "run/flow/GameScript.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace meta
{
namespace
{

using ::testing::ElementsAre;

TEST(CurrencyHelperMoney, AmountsRoundHalfToEvenAndClampToTheIntRange)
{
    // Ties go to the even neighbour, so 10.5 gives 10 but 11.5 gives 12. Values beyond int stop at
    // its ends, and NaN, which has no order to clamp by, is expected as INT_MIN.
    const std::pair<double, int> cases[] = {
        {10.5, 10},
        {11.5, 12},
        {-2.5, -2},
        {7.4, 7},
        {2147483647.4, INT_MAX},
        {3e9, INT_MAX},
        {-3e9, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::nan(""), INT_MIN},
    };
    for (const auto& [amount, money] : cases)
        EXPECT_EQ(CurrencyHelper::ToMoney(amount), money) << amount;
}

class CurrencyHelperTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        helper = engine::GameObject::Create("Game").AddComponent<CurrencyHelper>();
        run::GameScript::OnCreditsAdded.Subscribe(
            [this](int amount)
            {
                added.push_back(amount);
                // Reading the balance inside the handler shows whether the event came before or
                // after the change.
                balanceWhenAdded.push_back(helper->CurrentMoney());
            });
    }
    CurrencyHelper* helper = nullptr;
    std::vector<int> added;
    std::vector<int> balanceWhenAdded;
};

TEST_F(CurrencyHelperTest, AGainIsAnnouncedBeforeTheBalanceChanges)
{
    // A change of zero must not raise the event.
    helper->UpdateMoney(0);
    EXPECT_TRUE(added.empty());
    helper->UpdateMoney(7);
    EXPECT_THAT(added, ElementsAre(7));
    EXPECT_THAT(balanceWhenAdded, ElementsAre(0));
    EXPECT_EQ(helper->CurrentMoney(), 7);
    helper->AddReward(3, &helper->GetTransform());
    EXPECT_EQ(helper->CurrentMoney(), 10);
}

TEST_F(CurrencyHelperTest, ASpendBeyondTheBalanceIsRefusedSilently)
{
    helper->UpdateMoney(50);
    helper->UpdateMoney(-100);
    EXPECT_EQ(helper->CurrentMoney(), 50);
    // Spending exactly the balance is allowed and leaves 0.
    helper->UpdateMoney(-50);
    EXPECT_EQ(helper->CurrentMoney(), 0);
    // INT_MIN has no positive counterpart in int, so a check that negates the amount would
    // overflow here.
    helper->UpdateMoney(INT_MIN);
    EXPECT_EQ(helper->CurrentMoney(), 0);
    // The gain of 50 is the sole announcement: neither the accepted spend nor the refused ones
    // raise the event.
    EXPECT_THAT(added, ElementsAre(50));
}

TEST_F(CurrencyHelperTest, NoSkinIsEquippedYet)
{
    EXPECT_EQ(helper->GetGameObject().AddComponent<SkinHelper>()->GetCurrentSkin(), "");
}

} // namespace
} // namespace meta
