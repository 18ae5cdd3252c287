/*
 * Checks a manager that keeps named pools of object copies, each split into a free list and a busy
 * list. GetInstance moves a copy from free to busy and activates it, and FreeInstance moves it
 * back. When the free list is empty, an unlimited pool clones its template, while a limited one
 * takes back its oldest busy copy. The remaining tests cover unknown pools, absent templates and
 * copies destroyed outside the manager.
 */
#include "foundation/tech/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation::testing
{
namespace
{
using engine::GameObject;
using engine::Handle;
using engine::LogCapture;
using engine::LogLevel;
using engine::Runtime;
using TavrinPackages::Tech::PoolManager;

class PoolManagerTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the objects created below live in the runtime it
        // prepares.
        RuntimeFixture::SetUp();
        m_Manager = GameObject::Create("PoolManager").AddComponent<PoolManager>();
        m_Template = &GameObject::CreateTemplate("Coin");
    }
    std::vector<std::string> ChildNames() const
    {
        std::vector<std::string> names;
        // Copies created with a pool are children of the manager, so this lists the stock in
        // sibling order; a copy moved to another parent is not included.
        for (engine::Transform* child : m_Manager->GetTransform().Children())
            names.push_back(child->GetGameObject().GetName());
        return names;
    }
    size_t FreeCount(std::string_view pool) const
    {
        // FindPool's result is used unchecked, so the pool must exist when this is called.
        return m_Manager->FindPool(pool)->m_FreeInstances.size();
    }
    size_t BusyCount(std::string_view pool) const
    {
        return m_Manager->FindPool(pool)->m_BusyInstances.size();
    }

    PoolManager* m_Manager = nullptr;
    GameObject* m_Template = nullptr;
};

TEST_F(PoolManagerTest, CreatePoolMakesInactiveNumberedChildrenOnce)
{
    m_Manager->CreatePool("A", m_Template, 3, false);
    // The name is already taken, so this call changes nothing: the pool keeps three copies rather
    // than five and stays unlimited.
    m_Manager->CreatePool("A", m_Template, 5, true);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Coin0", "Coin1", "Coin2"}));
    for (engine::Transform* child : m_Manager->GetTransform().Children())
        EXPECT_FALSE(child->GetGameObject().ActiveSelf());
    EXPECT_FALSE(m_Manager->FindPool("A")->m_LimitedPool);
    EXPECT_TRUE(m_Manager->PoolExists("A"));
    EXPECT_FALSE(m_Manager->PoolExists("B"));
}

TEST_F(PoolManagerTest, FreeCopiesComeLastFreedFirst)
{
    m_Manager->CreatePool("A", m_Template, 3, false);
    GameObject* first = m_Manager->GetInstance("A");
    ASSERT_NE(first, nullptr);
    // The free list works as a stack. Coin0, Coin1 and Coin2 are added in that order, so Coin2
    // comes out first.
    EXPECT_EQ(first->GetName(), "Coin2");
    EXPECT_TRUE(first->ActiveSelf());
    GameObject* second = m_Manager->GetInstance("A");
    m_Manager->FreeInstance("A", *first);
    // Freeing put this copy back on top of the stack, above Coin0, so it is the next one handed
    // out.
    EXPECT_EQ(m_Manager->GetInstance("A"), first);
    EXPECT_NE(second, first);
}

TEST_F(PoolManagerTest, AnUnlimitedPoolGrowsWithPlainCopies)
{
    m_Manager->CreatePool("A", m_Template, 1, false);
    GameObject* stored = m_Manager->GetInstance("A");
    // The only stored copy is busy and the pool has no limit, so this call clones the template.
    // The clone gets no number and no parent, but it counts as busy like the stored one.
    GameObject* grown = m_Manager->GetInstance("A");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(stored->GetName(), "Coin0");
    EXPECT_EQ(grown->GetName(), "Coin(Clone)");
    EXPECT_EQ(grown->GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(grown->ActiveInHierarchy());
    EXPECT_EQ(BusyCount("A"), 2u);
}

TEST_F(PoolManagerTest, ALimitedPoolTakesBackItsOldestBusyCopy)
{
    m_Manager->CreatePool("A", m_Template, 2, true);
    GameObject* first = m_Manager->GetInstance("A");
    GameObject* second = m_Manager->GetInstance("A");
    GameObject& parent = GameObject::Create("User");
    first->GetTransform().SetParent(&parent.GetTransform());
    // With both copies busy, the limited pool reuses the one handed out first. It returns to the
    // manager from the parent its user gave it, and joins the end of the busy list, so the second
    // copy is now at the front and will be taken next.
    GameObject* again = m_Manager->GetInstance("A");
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->GetTransform().GetParent(), &m_Manager->GetTransform());
    EXPECT_EQ(m_Manager->FindPool("A")->m_BusyInstances.front().Get(), second);
}

TEST_F(PoolManagerTest, FreeingAFreeCopyAddsNoDuplicate)
{
    m_Manager->CreatePool("A", m_Template, 2, false);
    GameObject* copy = m_Manager->GetInstance("A");
    m_Manager->FreeInstance("A", *copy);
    // A second free must do nothing. Listing the copy twice would let two callers receive the same
    // object.
    m_Manager->FreeInstance("A", *copy);
    EXPECT_EQ(FreeCount("A"), 2u);
    EXPECT_EQ(BusyCount("A"), 0u);
}

TEST_F(PoolManagerTest, ReleasePoolDestroysOnlyFreeCopies)
{
    m_Manager->CreatePool("A", m_Template, 3, false);
    // A handle rather than a raw pointer, so the test can ask afterwards whether the object still
    // exists.
    Handle<GameObject> busy(m_Manager->GetInstance("A"));
    m_Manager->ReleasePool("A");
    EXPECT_FALSE(m_Manager->PoolExists("A"));
    // Destruction takes effect during the frame, so the children are counted only after one has
    // run. Coin0 and Coin1 were free and are gone; Coin2 was busy and stays with its user.
    RunFrames(1);
    EXPECT_TRUE(busy);
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"Coin2"});
}

TEST_F(PoolManagerTest, UnknownPoolsAreLoggedAndGiveNothing)
{
    LogCapture capture;
    GameObject& stray = GameObject::Create("Stray");
    EXPECT_EQ(m_Manager->GetInstance("Nope"), nullptr);
    m_Manager->FreeInstance("Nope", stray);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"There is no pool for the object Nope ! can't return any object",
                                        "There is no pool for the object Nope ! can't free this object"}));
    // The failed free must leave the object alone, without deactivating it.
    EXPECT_TRUE(stray.ActiveSelf());
}

TEST_F(PoolManagerTest, APoolWithoutTemplateIsRegisteredEmptyAndHandsOutNothing)
{
    LogCapture capture;
    // A missing template is only a warning here and the pool is still registered; asking it for a
    // copy is what logs the error.
    m_Manager->CreatePool("Empty", nullptr, 4, false);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "There is no prefab for the pool Empty"), 1);
    EXPECT_TRUE(m_Manager->PoolExists("Empty"));
    EXPECT_EQ(m_Manager->GetInstance("Empty"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "There is no prefab for the pool Empty"), 1);
}

TEST_F(PoolManagerTest, ADestroyedTemplateHandsOutNothingOnceTheStockIsGone)
{
    // An ordinary scene object serves as template here, so the test can destroy it while its pool
    // remains.
    GameObject& live = GameObject::Create("Brick");
    m_Manager->CreatePool("B", &live, 1, false);
    Runtime::Destroy(&live);
    RunFrames(1);
    // The copy made in advance does not depend on the template and can still be handed out. The
    // next request needs a new clone, and that one fails.
    EXPECT_NE(m_Manager->GetInstance("B"), nullptr);
    LogCapture capture;
    EXPECT_EQ(m_Manager->GetInstance("B"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "There is no prefab for the pool B"), 1);
}

TEST_F(PoolManagerTest, CopiesDestroyedByTheirUsersArePruned)
{
    m_Manager->CreatePool("A", m_Template, 2, true);
    GameObject* busy = m_Manager->GetInstance("A");
    Runtime::Destroy(busy);
    // The free copy is destroyed too, by someone who should not have.
    Runtime::Destroy(&m_Manager->GetTransform().Children().front()->GetGameObject());
    // Lets both destructions finish, so each list now refers to an object that no longer exists.
    RunFrames(1);
    LogCapture capture;
    // The limited pool has nothing left to reuse and does not clone a replacement. The same call
    // removes the dead entries from both lists.
    EXPECT_EQ(m_Manager->GetInstance("A"), nullptr);
    EXPECT_EQ(FreeCount("A"), 0u);
    EXPECT_EQ(BusyCount("A"), 0u);
}

TEST_F(PoolManagerTest, ACopyMarkedForDestructionIsNotHandedOutAgain)
{
    m_Manager->CreatePool("A", m_Template, 1, true);
    GameObject* copy = m_Manager->GetInstance("A");
    Runtime::Destroy(copy);
    // No frame has run, so the copy still exists and is the oldest busy one. The pool must
    // recognise the pending destruction and return null instead of taking it back.
    EXPECT_EQ(m_Manager->GetInstance("A"), nullptr);
}

} // namespace
} // namespace foundation::testing
