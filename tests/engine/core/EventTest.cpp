#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{

class Listener : public Component
{
    ENGINE_TYPE(Listener, Component)
};
ENGINE_REGISTER_TYPE(Listener, "tests.event.Listener") {}

using Calls = std::vector<std::string>;

class EventTest : public testing::RuntimeFixture
{
protected:
    // A listener that records its name and the raised value.
    Event<int>::Callback Recording(const std::string& name)
    {
        return [this, name](int value) { m_Calls.push_back(name + ":" + std::to_string(value)); };
    }
    Calls TakeCalls() { return std::exchange(m_Calls, {}); }

    Event<int> m_Event;
    Calls m_Calls;
};

TEST_F(EventTest, ListenersRunInSubscriptionOrder)
{
    m_Event.Subscribe(Recording("a"));
    EventToken b = m_Event.Subscribe(Recording("b"));
    m_Event.Subscribe(Recording("c"));
    m_Event.Raise(1);
    EXPECT_EQ(TakeCalls(), (Calls{"a:1", "b:1", "c:1"}));

    // Subscribing again puts a listener last.
    m_Event.Unsubscribe(b);
    m_Event.Subscribe(Recording("b"));
    m_Event.Raise(2);
    EXPECT_EQ(TakeCalls(), (Calls{"a:2", "c:2", "b:2"}));
    EXPECT_EQ(m_Event.ListenerCount(), 3u);
}

TEST_F(EventTest, RaiseWalksASnapshotTakenWhenItBegins)
{
    EventToken removed;
    m_Event.Subscribe(
        [&](int value)
        {
            m_Calls.push_back("remover:" + std::to_string(value));
            m_Event.Unsubscribe(removed);
            if (value == 1)
                m_Event.Subscribe(Recording("added"));
        });
    removed = m_Event.Subscribe(Recording("removed"));

    m_Event.Raise(1);
    // The removed listener still hears the raise that removed it; the added one does not.
    EXPECT_EQ(TakeCalls(), (Calls{"remover:1", "removed:1"}));
    m_Event.Raise(2);
    EXPECT_EQ(TakeCalls(), (Calls{"remover:2", "added:2"}));
}

TEST_F(EventTest, ListenerMayUnsubscribeItselfWhileItRuns)
{
    EventToken self;
    const std::string captured = "a captured string long enough to live on the heap";
    self = m_Event.Subscribe(
        [&, captured](int value)
        {
            m_Event.Unsubscribe(self);
            // The callback's captures are still alive after its own removal.
            m_Calls.push_back(captured + ":" + std::to_string(value));
        });
    m_Event.Raise(1);
    m_Event.Raise(2);
    EXPECT_EQ(TakeCalls(), (Calls{captured + ":1"}));
    EXPECT_FALSE(m_Event.HasListeners());
}

TEST_F(EventTest, RaiseIsReentrant)
{
    m_Event.Subscribe(
        [&](int depth)
        {
            m_Calls.push_back("a:" + std::to_string(depth));
            if (depth == 0)
                m_Event.Raise(1);
        });
    m_Event.Subscribe(Recording("b"));
    m_Event.Raise(0);
    EXPECT_EQ(TakeCalls(), (Calls{"a:0", "a:1", "b:1", "b:0"}));
}

TEST_F(EventTest, ListenerIsSkippedOnceItsOwnerIsDestroyed)
{
    GameObject& object = GameObject::Create("Owner");
    auto* owner = object.AddComponent<Listener>();
    m_Event.Subscribe(owner, Recording("owned"));
    m_Event.Subscribe(Recording("free"));

    object.SetActive(false); // static events still reach listeners on inactive objects
    m_Event.Raise(1);
    EXPECT_EQ(TakeCalls(), (Calls{"owned:1", "free:1"}));

    Runtime::Destroy(&object);
    m_Event.Raise(2); // marked, not yet gone
    EXPECT_EQ(TakeCalls(), (Calls{"owned:2", "free:2"}));
    RunFrames(1);
    m_Event.Raise(3);
    EXPECT_EQ(TakeCalls(), (Calls{"free:3"}));
}

TEST_F(EventTest, ListenerOwnedByAnObjectIsSkippedOnceTheObjectIsDestroyed)
{
    GameObject& object = GameObject::Create("Owner");
    m_Event.Subscribe(&object, Recording("owned"));
    Runtime::Destroy(&object);
    RunFrames(1);
    m_Event.Raise(1);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(EventTest, StaleAndEmptyTokensAreHarmless)
{
    EventToken a = m_Event.Subscribe(Recording("a"));
    m_Event.Subscribe(Recording("b"));
    EventToken copy = a;
    m_Event.Unsubscribe(a);
    EXPECT_FALSE(a);
    m_Event.Unsubscribe(a);    // emptied by the first call
    m_Event.Unsubscribe(copy); // stale
    EventToken empty;
    m_Event.Unsubscribe(empty);
    m_Event.Raise(1);
    EXPECT_EQ(TakeCalls(), (Calls{"b:1"}));
}

// Argument types of their own, so that these events' signatures are used nowhere else in the program.
struct ScoreChanged
{
};
struct LevelEnded
{
};

TEST_F(EventTest, TokenOfAnotherEventNeverRemovesAListenerThere)
{
    // Tokens of events of every signature come from one sequence, so none names a subscription elsewhere.
    Event<ScoreChanged> score;
    Event<LevelEnded> level;
    std::vector<EventToken> scoreTokens;
    for (int i = 0; i < 3; ++i)
    {
        scoreTokens.push_back(score.Subscribe([](ScoreChanged) {}));
        level.Subscribe([](LevelEnded) {});
    }
    for (EventToken& token : scoreTokens)
    {
        EventToken stray = token;
        level.Unsubscribe(stray);
    }
    EXPECT_EQ(level.ListenerCount(), 3u);
    EXPECT_EQ(score.ListenerCount(), 3u);
}

TEST_F(EventTest, ClearDropsEveryListener)
{
    m_Event.Subscribe(Recording("a"));
    m_Event.Subscribe(Recording("b"));
    m_Event.Clear();
    m_Event.Raise(1);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(m_Event.HasListeners());
}

} // namespace
} // namespace engine
