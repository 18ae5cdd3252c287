/*
 * Builds small object trees and checks which objects and components a lookup returns, and in what
 * order, when it searches all scenes, an object's children, its parents or the object alone.
 * Pickups carry labels and helpers turn results into those labels, so an expected order reads as a
 * list of strings. Lookups by base class and by interface are held to the same order as lookups by
 * concrete class. Scenes come from a builder callback instead of files, and the fixture removes
 * that callback after each test.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine
{
namespace
{

// Not a component itself, so a lookup by this type has to get from a component to its second base
// class.
class IScorable
{
    ENGINE_INTERFACE(IScorable)
public:
    virtual ~IScorable() = default;
    virtual int Points() const = 0;
};
ENGINE_REGISTER_TYPE(IScorable, "tests.lookup.IScorable")
{
    type.Interface();
}

// Pickups carry a label, so a test can tell which one a lookup found.
class Pickup : public Component
{
    ENGINE_TYPE(Pickup, Component)
public:
    std::string label;
};
ENGINE_REGISTER_TYPE(Pickup, "tests.lookup.Pickup") {}

class Coin : public Pickup, public IScorable
{
    ENGINE_TYPE(Coin, Pickup)
public:
    int Points() const override { return 1; }
};
ENGINE_REGISTER_TYPE(Coin, "tests.lookup.Coin")
{
    // ENGINE_TYPE names a single parent, Pickup, so the interface is declared separately here. The
    // lookups by IScorable expect to find coins.
    type.Implements<IScorable>();
}

// Final: lookups of it compare registered types instead of casting.
class Gem final : public Pickup, public IScorable
{
    ENGINE_TYPE(Gem, Pickup)
public:
    int Points() const override { return 5; }
};
ENGINE_REGISTER_TYPE(Gem, "tests.lookup.Gem")
{
    type.Implements<IScorable>();
}

// Neither a pickup nor scorable: lookups by those types must pass over it.
class Crate : public Component
{
    ENGINE_TYPE(Crate, Component)
};
ENGINE_REGISTER_TYPE(Crate, "tests.lookup.Crate") {}

template <typename T> std::string LabelOf(T* found)
{
    if (!found)
        return "none";
    // With T = IScorable this casts sideways, from the interface to the Pickup base of the same
    // object, which dynamic_cast can do because both classes have virtual functions.
    auto* pickup = dynamic_cast<Pickup*>(found);
    return pickup ? pickup->label : "not a pickup";
}
// Keeps the order of the results, which is what most callers compare.
template <typename T> std::vector<std::string> LabelsOf(const std::vector<T*>& found)
{
    std::vector<std::string> labels;
    for (T* item : found)
        labels.push_back(LabelOf(item));
    return labels;
}
using Labels = std::vector<std::string>;

class LookupTest : public testing::RuntimeFixture
{
protected:
    void TearDown() override
    {
        // The builder is static state and would otherwise still be set when the next test starts.
        SceneManager::SetBuilder(nullptr);
        RuntimeFixture::TearDown();
    }
    // Works for Pickup and classes derived from it, as T needs a label. The label is set after
    // AddComponent returns, so it is still empty during Awake on an active object.
    template <typename T> static T& Add(GameObject& object, const std::string& label)
    {
        T* added = object.AddComponent<T>();
        added->label = label;
        return *added;
    }
    static GameObject& Make(const std::string& name, GameObject* parent = nullptr)
    {
        return GameObject::Create(name, parent ? &parent->GetTransform() : nullptr);
    }

    // Loads "First" (replacing the untitled scene) and "Second" beside it, each holding one root object
    // with a coin labelled with the scene's name.
    static void LoadTwoScenes()
    {
        SceneManager::SetBuildList({{"First", "scenes/First.json"}, {"Second", "scenes/Second.json"}});
        SceneManager::SetBuilder(
            [](const SceneEntry& entry, Scene& scene)
            {
                // Built as a template, which lookups ignore, until AdoptRoots hands it to the
                // scene being loaded. Both scenes use the same object name, so a search by name
                // shows which scene is looked at first.
                GameObject& root = GameObject::CreateTemplate("Shared");
                Add<Coin>(root, entry.name);
                Runtime::AdoptRoots({&root}, scene);
                return true;
            });
        SceneManager::LoadScene("First");
        // Additive keeps "First" loaded; the call before it replaces what was there.
        SceneManager::LoadScene("Second", LoadSceneMode::Additive);
        RunFrames(1);
    }
};

TEST_F(LookupTest, FindObjectOfTypeMatchesDerivedClassesAndInterfaces)
{
    Make("Box").AddComponent<Crate>();
    Add<Coin>(Make("CoinObject"), "coin");
    EXPECT_EQ(LabelOf(Runtime::FindObjectOfType<Coin>()), "coin");
    EXPECT_EQ(LabelOf(Runtime::FindObjectOfType<Pickup>()), "coin");
    EXPECT_EQ(LabelOf(Runtime::FindObjectOfType<IScorable>()), "coin");
    EXPECT_EQ(Runtime::FindObjectOfType<Gem>(), nullptr);
    EXPECT_NE(Runtime::FindObjectOfType<Crate>(), nullptr);
    // No test code adds a transform; each object comes with one.
    EXPECT_NE(Runtime::FindObjectOfType<Transform>(), nullptr);
}

TEST_F(LookupTest, FindObjectOfTypeSkipsInactiveObjectsUnlessAsked)
{
    GameObject& hidden = Make("Hidden");
    Add<Gem>(hidden, "hidden gem");
    hidden.SetActive(false);
    GameObject& parent = Make("Parent");
    // The child stays active in itself and is hidden only by its parent, the second way to be
    // inactive.
    Add<Gem>(Make("Child", &parent), "child gem");
    parent.SetActive(false);
    GameObject& ghost = GameObject::CreateTemplate("Ghost"); // templates are never found
    Add<Gem>(ghost, "template gem");

    EXPECT_EQ(Runtime::FindObjectOfType<Gem>(), nullptr);
    EXPECT_EQ(Runtime::FindObjectOfType<IScorable>(), nullptr);
    EXPECT_EQ(LabelOf(Runtime::FindObjectOfType<Gem>(true)), "hidden gem");
    // Asking for inactive objects brings in both hidden gems but still not the template's.
    EXPECT_EQ(LabelsOf(Runtime::FindObjectsOfType<Gem>(true)), (Labels{"hidden gem", "child gem"}));

    parent.SetActive(true);
    // "Hidden" comes earlier but is still inactive, so the first active match is the child's gem.
    EXPECT_EQ(LabelOf(Runtime::FindObjectOfType<Gem>()), "child gem");
}

TEST_F(LookupTest, FindObjectsOfTypeListsEveryMatchInHierarchyOrder)
{
    GameObject& a = Make("A");
    Add<Coin>(a, "a coin");
    Add<Gem>(a, "a gem");
    GameObject& child = Make("A child", &a);
    Add<Coin>(child, "child coin");
    Make("B").AddComponent<Crate>();
    Add<Coin>(Make("C"), "c coin");
    // Components of one object come in the order they were added, then those of its children, then
    // the next root. B adds nothing, as a Crate is no Pickup.
    EXPECT_EQ(LabelsOf(Runtime::FindObjectsOfType<Pickup>()),
              (Labels{"a coin", "a gem", "child coin", "c coin"}));
    EXPECT_EQ(LabelsOf(Runtime::FindObjectsOfType<IScorable>()),
              (Labels{"a coin", "a gem", "child coin", "c coin"}));
    EXPECT_EQ(LabelsOf(Runtime::FindObjectsOfType<Gem>()), (Labels{"a gem"}));
}

TEST_F(LookupTest, LookupOrderIsLoadedScenesInLoadOrderThenKeptObjects)
{
    GameObject& kept = Make("Shared");
    Add<Coin>(kept, "kept");
    // The kept object is created before either scene is loaded but is still expected last, so age
    // does not decide the order.
    Runtime::DontDestroyOnLoad(kept);
    LoadTwoScenes();

    ASSERT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(LabelOf(Runtime::FindObjectOfType<Coin>()), "First");
    EXPECT_EQ(LabelsOf(Runtime::FindObjectsOfType<Coin>()), (Labels{"First", "Second", "kept"}));
    EXPECT_EQ(LabelOf(GameObject::Find("Shared")->GetComponent<Coin>()), "First");

    // Find returns active objects only, so switching off the current first match uncovers the
    // next: "First", then "Second", then "kept".
    GameObject::Find("Shared")->SetActive(false);
    EXPECT_EQ(LabelOf(GameObject::Find("Shared")->GetComponent<Coin>()), "Second");
    GameObject::Find("Shared")->SetActive(false);
    EXPECT_EQ(LabelOf(GameObject::Find("Shared")->GetComponent<Coin>()), "kept");
    EXPECT_EQ(LabelOf(Runtime::FindObjectOfType<IScorable>()), "kept");
}

TEST_F(LookupTest, FindByNameSearchesActiveObjectsAtAnyDepth)
{
    GameObject& root = Make("Root");
    GameObject& arm = Make("Arm", &root);
    GameObject& hand = Make("Hand", &arm);
    GameObject& asleep = Make("Asleep", &root);
    // Active in itself, but below an inactive object, so it must not be found either.
    Make("Dreamer", &asleep);
    asleep.SetActive(false);
    GameObject::CreateTemplate("Ghost");

    EXPECT_EQ(GameObject::Find("Hand"), &hand);
    EXPECT_EQ(GameObject::Find("Root"), &root);
    EXPECT_EQ(GameObject::Find("Asleep"), nullptr);
    EXPECT_EQ(GameObject::Find("Dreamer"), nullptr);
    EXPECT_EQ(GameObject::Find("Ghost"), nullptr);
    EXPECT_EQ(GameObject::Find("hand"), nullptr); // names match exactly
    EXPECT_EQ(GameObject::Find(""), nullptr);

    // Moves the whole tree to the kept objects; the search has to go below the roots there as
    // well.
    Runtime::DontDestroyOnLoad(root);
    EXPECT_EQ(GameObject::Find("Hand"), &hand);
}

class ChildLookupTest : public LookupTest
{
protected:
    // P ─┬─ A ── A1 (coin "a1")
    //    └─ B (coin "b", gem "b gem")
    void SetUp() override
    {
        // The base set-up must run before objects are created.
        LookupTest::SetUp();
        m_P = &Make("P");
        m_A = &Make("A", m_P);
        m_A1 = &Make("A1", m_A);
        m_B = &Make("B", m_P);
        Add<Coin>(*m_A1, "a1");
        Add<Coin>(*m_B, "b");
        Add<Gem>(*m_B, "b gem");
    }
    GameObject* m_P = nullptr;
    GameObject* m_A = nullptr;
    GameObject* m_A1 = nullptr;
    GameObject* m_B = nullptr;
};

TEST_F(ChildLookupTest, GetComponentInChildrenLooksAtItselfFirstThenDepthFirst)
{
    // "a1" is two levels down and "b" only one, so a search level by level would have returned
    // "b".
    EXPECT_EQ(LabelOf(m_P->GetComponentInChildren<Coin>()), "a1");
    EXPECT_EQ(LabelOf(m_P->GetComponentInChildren<Gem>()), "b gem");
    Add<Coin>(*m_P, "p");
    EXPECT_EQ(LabelOf(m_P->GetComponentInChildren<Coin>()), "p");
    EXPECT_EQ(LabelsOf(m_P->GetComponentsInChildren<Pickup>()), (Labels{"p", "a1", "b", "b gem"}));
    // The search goes down only: the gem on B, in another branch, is not seen from A1.
    EXPECT_EQ(m_A1->GetComponentInChildren<Gem>(), nullptr);
    // The component form asks its object.
    EXPECT_EQ(LabelOf(m_P->GetTransform().GetComponentInChildren<IScorable>()), "p");
}

TEST_F(ChildLookupTest, GetComponentInChildrenSkipsInactiveObjectsUnlessAsked)
{
    m_A->SetActive(false);
    // Switching off A hides A1 with it, although A1 itself is still active.
    EXPECT_EQ(LabelOf(m_P->GetComponentInChildren<Coin>()), "b");
    EXPECT_EQ(LabelOf(m_P->GetComponentInChildren<Coin>(true)), "a1");
    EXPECT_EQ(LabelsOf(m_P->GetComponentsInChildren<Coin>()), (Labels{"b"}));
    EXPECT_EQ(LabelsOf(m_P->GetComponentsInChildren<Coin>(true)), (Labels{"a1", "b"}));
    // An inactive object finds nothing in itself or below unless asked.
    EXPECT_EQ(m_A->GetComponentInChildren<Coin>(), nullptr);
    EXPECT_EQ(LabelOf(m_A->GetComponentInChildren<Coin>(true)), "a1");
}

TEST_F(ChildLookupTest, GetComponentInParentLooksAtItselfThenUpwards)
{
    Add<Coin>(*m_P, "p");
    Add<Coin>(*m_A, "a");
    EXPECT_EQ(LabelOf(m_A1->GetComponentInParent<Coin>()), "a1");
    // From A1 the way up passes A and P. B hangs beside that path, so its gem is not found.
    EXPECT_EQ(LabelOf(m_A1->GetComponentInParent<Gem>()), "none");
    Runtime::Destroy(m_A1->GetComponent<Coin>());
    // The coin is removed at the end of the frame, so one has to pass before the lookup can move
    // on to A.
    RunFrames(1);
    EXPECT_EQ(LabelOf(m_A1->GetComponentInParent<Coin>()), "a");
    EXPECT_EQ(LabelOf(m_B->GetComponentInParent<Gem>()), "b gem");

    m_A->SetActive(false); // A and A1 are inactive now: only P is looked at
    EXPECT_EQ(LabelOf(m_A1->GetComponentInParent<Coin>()), "p");
    EXPECT_EQ(LabelOf(m_A1->GetComponentInParent<Coin>(true)), "a");
}

TEST_F(ChildLookupTest, GetComponentsListsMatchesOnTheObjectInOrder)
{
    Add<Coin>(*m_B, "b second coin");
    EXPECT_EQ(LabelsOf(m_B->GetComponents<Pickup>()), (Labels{"b", "b gem", "b second coin"}));
    EXPECT_EQ(LabelsOf(m_B->GetComponents<Coin>()), (Labels{"b", "b second coin"}));
    EXPECT_EQ(LabelsOf(m_B->GetComponents<IScorable>()), (Labels{"b", "b gem", "b second coin"}));
    EXPECT_EQ(m_B->GetComponents<Crate>().size(), 0u);
    // Two coins, one gem and the transform.
    EXPECT_EQ(m_B->GetComponents<Component>().size(), 4u); // the transform too
    EXPECT_EQ(LabelOf(m_B->GetComponent<IScorable>()), "b");
}

} // namespace
} // namespace engine
