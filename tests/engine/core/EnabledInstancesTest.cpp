/*
 * Checks a list that keeps enabled components in the order they were added, passes over instances
 * freed behind its back and may be changed in the middle of a visit. Each test makes named tags on
 * fresh game objects, adds them to the fixture's list by hand and compares the names it reads
 * back. Tag does not add or remove itself, so a freed tag is dropped only when the list notices
 * that it is gone.
 */
#include "engine/core/EnabledInstances.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine
{
namespace
{

class Tag : public Component
{
    ENGINE_TYPE(Tag, Component)
public:
    std::string name;
};
ENGINE_REGISTER_TYPE(Tag, "tests.enabledinstances.Tag") {}

class EnabledInstancesTest : public testing::RuntimeFixture
{
protected:
    Tag& Make(const std::string& name)
    {
        Tag& tag = *GameObject::Create(name).AddComponent<Tag>();
        tag.name = name;
        return tag;
    }

    // Frees the tag's object at the end of a frame, without telling the list.
    static void Free(Tag& tag)
    {
        // Destroy only marks the object, so a frame has to run before it is gone. The caller's
        // reference dangles from then on.
        Runtime::Destroy(&tag.GetGameObject());
        RunFrames(1);
    }

    static std::vector<std::string> Names(const std::vector<Tag*>& tags)
    {
        std::vector<std::string> names;
        for (const Tag* tag : tags)
            names.push_back(tag->name);
        return names;
    }

    // Reads through ForEach, where Names(m_List.Live()) reads a returned vector, so a test can
    // check that both skip the same instances.
    std::vector<std::string> Visited()
    {
        std::vector<std::string> names;
        m_List.ForEach([&](Tag& tag) { names.push_back(tag.name); });
        return names;
    }

    EnabledInstances<Tag> m_List;
};

TEST_F(EnabledInstancesTest, KeepsEnableOrderAndSkipsInstancesFreedWithoutRemoval)
{
    Tag& a = Make("a");
    Tag& b = Make("b");
    Tag& c = Make("c");
    // Added as b, a, c although made as a, b, c, so creation order cannot pass for enable order.
    // Removing b and adding it again turns b, a, c into a, c, b.
    m_List.Add(b);
    m_List.Add(a);
    m_List.Add(c);
    m_List.Remove(b);
    m_List.Add(b);
    EXPECT_EQ(Names(m_List.Live()), (std::vector<std::string>{"a", "c", "b"}))
        << "a re-enabled one goes last";

    Free(a);
    EXPECT_EQ(Names(m_List.Live()), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(Visited(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(m_List.First(), &c);

    Free(c);
    Free(b);
    EXPECT_EQ(m_List.First(), nullptr);
    EXPECT_TRUE(m_List.Empty()) << "only freed instances are left";
}

TEST_F(EnabledInstancesTest, ChangesDuringAVisit)
{
    // The list holds a, b, c, d in that order; e is not in it.
    struct Tags
    {
        Tag& a;
        Tag& b;
        Tag& c;
        Tag& e;
    };
    using List = EnabledInstances<Tag>;
    struct Case
    {
        const char* what;
        std::function<void(List&, const Tags&)> atB; // called when the visit reaches b
        // The names seen by the very visit that makes the change; `after` holds what the list
        // contains once that visit is over.
        std::vector<std::string> visited;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"removing a later one skips it",
         [](List& list, const Tags& tags) { list.Remove(tags.c); },
         {"a", "b", "d"},
         {"a", "b", "d"}},
        {"removing an earlier one",
         [](List& list, const Tags& tags) { list.Remove(tags.a); },
         {"a", "b", "c", "d"},
         {"b", "c", "d"}},
        {"removing the visited one",
         [](List& list, const Tags& tags) { list.Remove(tags.b); },
         {"a", "b", "c", "d"},
         {"a", "c", "d"}},
        {"adding one waits for the next visit",
         [](List& list, const Tags& tags) { list.Add(tags.e); },
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d", "e"}},
        {"removing and adding again moves it last",
         [](List& list, const Tags& tags)
         {
             // The old place of c is gone and its new one lies beyond this visit's end, so the
             // visit sees only a, b, d.
             list.Remove(tags.c);
             list.Add(tags.c);
         },
         {"a", "b", "d"},
         {"a", "b", "d", "c"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Tags of earlier cases are still alive, so without this their names would turn up in the
        // next case.
        m_List.Clear();
        const Tags tags{Make("a"), Make("b"), Make("c"), Make("e")};
        Tag& d = Make("d");
        for (Tag* tag : {&tags.a, &tags.b, &tags.c, &d})
            m_List.Add(*tag);

        std::vector<std::string> visited;
        m_List.ForEach(
            [&](Tag& tag)
            {
                // Recorded before the change, so b counts as visited even in the case that removes
                // it.
                visited.push_back(tag.name);
                if (&tag == &tags.b)
                    test.atB(m_List, tags);
            });
        EXPECT_EQ(visited, test.visited);
        EXPECT_EQ(Names(m_List.Live()), test.after);
    }
}

TEST_F(EnabledInstancesTest, ClearForgetsEveryInstance)
{
    m_List.Add(Make("a"));
    m_List.Add(Make("b"));
    m_List.Clear();
    EXPECT_TRUE(m_List.Empty());
    EXPECT_TRUE(m_List.Live().empty());
}

} // namespace
} // namespace engine
