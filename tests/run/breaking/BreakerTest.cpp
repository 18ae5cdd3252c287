/*
 * Checks when a breaker may break something and who reports it. A break goes through if the
 * strength is at least the resistance, or if the breakable names that breaker as a force breaker.
 * TryBreak then calls Break on the breakable, and it is the breakable that raises the static
 * OnBreak event. The fixture subscribes to that event and collects the reports as text, so the
 * tests can compare both their number and their order.
 */
#include "run/breaking/Breaker.h"

#include "engine/core/GameObject.h"
#include "run/breaking/IBreakable.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run
{
namespace
{

// Breaker is abstract, so the tests need a concrete type to add to an object. It adds no
// behaviour, which leaves the rule under test entirely to the base class.
class TestBreaker : public Breaker
{
    ENGINE_TYPE(TestBreaker, Breaker)
};
ENGINE_REGISTER_TYPE(TestBreaker, "tests.run.TestBreaker") {}

// Counts its breaks; raises OnBreak on every break, or only on the first when `countsOnce`. Answers
// IsForceBreaker true for `forcedBy` only.
class TestBreakable : public engine::Component, public IBreakable
{
    ENGINE_TYPE(TestBreakable, engine::Component)
public:
    int Resistance() const override { return m_Resistance; }
    void SetResistance(int resistance) override { m_Resistance = resistance; }
    void Break(Breaker& breaker) override
    {
        // Counted before the early return, so `breaks` also includes the breaks that go
        // unreported.
        ++breaks;
        if (countsOnce && breaks > 1)
            return;
        Breaker::OnBreak.Raise(breaker, *this);
    }
    // Compares identity, not strength or name. With `forcedBy` left null the answer is false for
    // every breaker, since a reference's address is not null.
    bool IsForceBreaker(const Breaker& breaker) const override { return &breaker == forcedBy; }

    int breaks = 0;
    bool countsOnce = false;
    const Breaker* forcedBy = nullptr;

private:
    int m_Resistance = 0;
};
ENGINE_REGISTER_TYPE(TestBreakable, "tests.run.TestBreakable")
{
    // Records the interface in the component's type data; the last test checks the lookup by
    // interface and IsAssignableTo against it.
    type.Implements<IBreakable>();
}

class BreakerTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // The handler captures this fixture, so it must not outlive it; TearDown clears the event
        // for that reason.
        Breaker::OnBreak.Subscribe([this](Breaker& breaker, engine::Component& broken)
                                   { reported.push_back(breaker.GetName() + ">" + broken.GetName()); });
    }
    void TearDown() override
    {
        // OnBreak is static and would carry the handler into the next test, where it would write
        // to a fixture that no longer exists.
        Breaker::OnBreak.Clear();
        RuntimeFixture::TearDown();
    }
    static TestBreaker& MakeBreaker(const std::string& name, int strength)
    {
        TestBreaker* breaker = engine::GameObject::Create(name).AddComponent<TestBreaker>();
        breaker->SetStrength(strength);
        return *breaker;
    }
    static TestBreakable& MakeBreakable(const std::string& name, int resistance)
    {
        TestBreakable* breakable = engine::GameObject::Create(name).AddComponent<TestBreakable>();
        breakable->SetResistance(resistance);
        return *breakable;
    }
    std::vector<std::string> reported; // "breaker>broken" per OnBreak
};

struct RuleCase
{
    int strength;
    int resistance;
    bool forced;
    bool breaks;
};

TEST_F(BreakerTest, StrengthAtLeastResistanceOrAForceBreakerBreaks)
{
    // The rows lie on both sides of the limit: 3 against 3 passes, 3 against 4 fails, and the same
    // 3 against 4 passes once forced.
    const std::vector<RuleCase> cases = {
        {3, 3, false, true},  // a tie breaks
        {3, 4, false, false}, // one short
        {3, 4, true, true},   // forced whatever the strength
        {4, 3, false, true},
        {0, 0, false, true},     // a breaker that never set its strength breaks what resists nothing
        {0, 1, false, false},    // ... and nothing else
        {0, 1000, true, true},   // a pendulum's weight against a held roll
        {1000, 999, false, true} // the boxing glove
    };
    for (const RuleCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "strength " << c.strength << " resistance " << c.resistance
                                          << (c.forced ? " forced" : ""));
        TestBreaker& breaker = MakeBreaker("breaker", c.strength);
        TestBreakable& breakable = MakeBreakable("wall", c.resistance);
        if (c.forced)
            breakable.forcedBy = &breaker;
        // The list is shared by all rows of the loop, so each row has to start with an empty one.
        reported.clear();

        // CanBreak comes first on purpose: the count of 1 expected after TryBreak also shows that
        // asking broke nothing.
        EXPECT_EQ(breaker.CanBreak(breakable), c.breaks);
        EXPECT_EQ(breaker.TryBreak(breakable), c.breaks);
        EXPECT_EQ(breakable.breaks, c.breaks ? 1 : 0);
        EXPECT_EQ(reported, c.breaks ? std::vector<std::string>{"breaker>wall"} : std::vector<std::string>{});
    }
}

TEST_F(BreakerTest, ForceBreakingAnswersForTheBreakerAsked)
{
    // Both breakers have strength 0 against resistance 1, so strength lets neither through and the
    // force answer alone tells them apart.
    TestBreaker& pendulum = MakeBreaker("pendulum", 0);
    TestBreaker& other = MakeBreaker("other", 0);
    TestBreakable& roll = MakeBreakable("roll", 1);
    roll.forcedBy = &pendulum;

    EXPECT_FALSE(other.TryBreak(roll));
    EXPECT_TRUE(pendulum.TryBreak(roll));
    EXPECT_EQ(reported, (std::vector<std::string>{"pendulum>roll"}));
}

TEST_F(BreakerTest, TheBreakableDecidesWhetherASecondBreakIsReported)
{
    TestBreaker& breaker = MakeBreaker("roll", 3);
    TestBreakable& again = MakeBreakable("glass", 1);
    TestBreakable& once = MakeBreakable("saw", 1);
    once.countsOnce = true;

    // Each round breaks the glass, then the saw. The second break of the saw is counted but
    // returns before OnBreak, which leaves three reports out of four breaks.
    for (int i = 0; i < 2; ++i)
    {
        breaker.TryBreak(again);
        breaker.TryBreak(once);
    }
    EXPECT_EQ(once.breaks, 2);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(reported, (std::vector<std::string>{"roll>glass", "roll>saw", "roll>glass"}));
}

TEST_F(BreakerTest, BreakerIsAnAbstractComponentAndBreakablesAreFoundByTheirInterface)
{
    EXPECT_TRUE(Breaker::StaticType().IsAbstract());
    EXPECT_TRUE(TestBreaker::StaticType().IsSubclassOf(Breaker::StaticType()));
    EXPECT_TRUE(IBreakable::StaticType().IsInterface());

    // A breaker meets a collider's object and asks it for the contract.
    engine::GameObject& wall = MakeBreakable("wall", 2).GetGameObject();
    IBreakable* found = wall.GetComponent<IBreakable>();
    // Stops the test here on a null result, because the next line dereferences it.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Resistance(), 2);
    EXPECT_TRUE(TestBreakable::StaticType().IsAssignableTo(IBreakable::StaticType()));
}

} // namespace
} // namespace run
