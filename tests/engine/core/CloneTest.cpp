/*
 * Clones object trees with Runtime::Instantiate and checks what the copy shares with its original
 * and what it gets anew: names, fields, handles, pose, scene and wake-up order. Weapon's callbacks
 * append lines to a trace at namespace scope, which the fixture empties before each test and
 * TakeTrace drains, so an expected trace covers just the calls since the last drain. BuildGun
 * makes the tree many of the tests clone, with handles pointing both inside and outside it. The
 * pose tests use a tree of their own, under a turned and scaled holder.
 */
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/engine/math/MathFixture.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

using testing::ComponentsNear;
using testing::SameRotation;
namespace
{

// Shared by the Weapon objects of a test, originals and copies alike, because the callbacks have
// no way to reach the fixture. Lines left by one test would break the exact comparisons of the
// next, so SetUp clears it.
std::vector<std::string> g_Trace;

// A component with registered fields of each kind a clone treats differently: values, and handles to
// objects, transforms and components. Its Awake records what it sees, to show when the copy's fields are set.
class Weapon : public Component
{
    ENGINE_TYPE(Weapon, Component)
public:
    int Ammo = 0;
    float Damage = 0;
    Handle<GameObject> Target;
    Handle<Weapon> Partner;
    Handle<Transform> Mount;
    int unregistered = 0; // not a registered field: a copy keeps the default

protected:
    void Awake() override
    {
        // Reading the partner's Ammo through the handle tests two things at once: that the handle
        // is already set, and that the component it leads to has its fields too. A partner still
        // at its defaults would show as 0, an empty handle as "none".
        g_Trace.push_back(GetName() + ".Awake(ammo=" + std::to_string(Ammo) +
                          ", partner=" + (Partner ? std::to_string(Partner->Ammo) : "none") + ")");
    }
    void OnEnable() override { g_Trace.push_back(GetName() + ".OnEnable"); }
    void Start() override { g_Trace.push_back(GetName() + ".Start"); }
};
// Copies get the fields listed here. A member added to Weapon but not to this list keeps its
// default in a copy, which is the case that `unregistered` stands for.
ENGINE_REGISTER_TYPE(Weapon, "tests.clone.Weapon")
{
    type.Field("Ammo", &Weapon::Ammo)
        .Field("Damage", &Weapon::Damage)
        .Field("Target", &Weapon::Target)
        .Field("Partner", &Weapon::Partner)
        .Field("Mount", &Weapon::Mount);
}

// A derived class: its copy gets the base's fields as well as its own.
class Launcher : public Weapon
{
    ENGINE_TYPE(Launcher, Weapon)
public:
    int Rockets = 0;
};
// Lists just the field Launcher adds. Weapon's fields still reach a copied Launcher, as the first
// test shows with Ammo.
ENGINE_REGISTER_TYPE(Launcher, "tests.clone.Launcher")
{
    type.Field("Rockets", &Launcher::Rockets);
}

using Trace = std::vector<std::string>;

class CloneTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so clearing the trace afterwards also drops anything logged
        // during it.
        RuntimeFixture::SetUp();
        g_Trace.clear();
    }
    // Returns the lines so far and leaves the trace empty, so two calls in a row yield nothing the
    // second time.
    static Trace TakeTrace() { return std::exchange(g_Trace, {}); }

    // Gun (Weapon) with a child Barrel (Weapon): each names the other, and Barrel aims at Player, outside.
    void BuildGun(bool asTemplate = false)
    {
        m_Player = &GameObject::Create("Player");
        m_Gun = asTemplate ? &GameObject::CreateTemplate("Gun") : &GameObject::Create("Gun");
        // Parenting to Gun is what puts Barrel in the cloned subtree, and with asTemplate it makes
        // Barrel a template as well. Player has no parent here and stays an ordinary object in
        // both modes.
        m_Barrel = &GameObject::Create("Barrel", &m_Gun->GetTransform());
        m_GunWeapon = m_Gun->AddComponent<Weapon>();
        m_BarrelWeapon = m_Barrel->AddComponent<Weapon>();
        m_GunWeapon->Ammo = 12;
        m_GunWeapon->Damage = 2.5f;
        m_GunWeapon->Target = m_Barrel;
        m_GunWeapon->Partner = m_BarrelWeapon;
        m_GunWeapon->Mount = &m_Gun->GetTransform();
        // Differs from the default 0, so a copy that wrongly took this member over would show 7.
        m_GunWeapon->unregistered = 7;
        m_BarrelWeapon->Ammo = 5;
        m_BarrelWeapon->Target = m_Player;
        m_BarrelWeapon->Partner = m_GunWeapon;
        m_BarrelWeapon->Mount = &m_Player->GetTransform();
        // Drops the originals' own Awake and OnEnable lines. Their Start has not run yet, so it
        // turns up in the trace of the first frame a test runs.
        TakeTrace();
    }

    GameObject* m_Player = nullptr;
    GameObject* m_Gun = nullptr;
    GameObject* m_Barrel = nullptr;
    Weapon* m_GunWeapon = nullptr;
    Weapon* m_BarrelWeapon = nullptr;
};

TEST_F(CloneTest, CopiesTheStructureNamesAndRegisteredFields)
{
    BuildGun();
    m_Gun->SetLayer(5);
    // Layer 9 under a parent on layer 5 shows that a copy takes the layer object by object, not
    // from its root.
    GameObject::Create("Sight", &m_Gun->GetTransform()).SetLayer(9);
    auto* launcher = m_Barrel->AddComponent<Launcher>();
    launcher->Ammo = 4;
    launcher->Rockets = 3;

    GameObject& copy = Runtime::Instantiate(*m_Gun);
    // The root alone gets the "(Clone)" suffix; the children checked below keep their plain names.
    // Traces rely on this, as a copied barrel logs under the same name as the original.
    EXPECT_EQ(copy.GetName(), "Gun(Clone)");
    EXPECT_EQ(copy.GetLayer(), 5);
    ASSERT_EQ(copy.GetTransform().ChildCount(), 2);
    GameObject& barrel = copy.GetTransform().GetChild(0)->GetGameObject();
    GameObject& sight = copy.GetTransform().GetChild(1)->GetGameObject();
    EXPECT_EQ(barrel.GetName(), "Barrel");
    EXPECT_EQ(sight.GetName(), "Sight");
    EXPECT_EQ(sight.GetLayer(), 9);

    auto* weapon = copy.GetComponent<Weapon>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_NE(weapon, m_GunWeapon);
    EXPECT_EQ(weapon->Ammo, 12);
    EXPECT_EQ(weapon->Damage, 2.5f);
    EXPECT_EQ(weapon->unregistered, 0);

    ASSERT_EQ(barrel.Components().size(), 3u); // transform, weapon, launcher, in that order
    // Taken by index, because a Launcher is also a Weapon and a lookup by that type could find the
    // plain one before it. The index also checks that component order is kept.
    auto* copiedLauncher = dynamic_cast<Launcher*>(barrel.Components()[2].get());
    ASSERT_NE(copiedLauncher, nullptr);
    EXPECT_EQ(copiedLauncher->Rockets, 3);
    EXPECT_EQ(copiedLauncher->Ammo, 4); // a base class field

    weapon->Ammo = 1; // the copy is apart from the original
    EXPECT_EQ(m_GunWeapon->Ammo, 12);
}

// A handle to something inside the cloned tree moves to its counterpart in the copy, and one to
// something outside keeps its target. Gun's three handles all point inside; Barrel has one inside
// (Partner) and two on Player. Object, transform and component handles follow the same rule.
TEST_F(CloneTest, HandlesIntoTheSubtreePointToTheCopiesAndOthersAreKept)
{
    BuildGun();
    GameObject& copy = Runtime::Instantiate(*m_Gun);
    GameObject& barrel = copy.GetTransform().GetChild(0)->GetGameObject();
    auto* gunCopy = copy.GetComponent<Weapon>();
    auto* barrelCopy = barrel.GetComponent<Weapon>();

    EXPECT_EQ(gunCopy->Target.Get(), &barrel);
    EXPECT_EQ(gunCopy->Partner.Get(), barrelCopy);
    EXPECT_EQ(gunCopy->Mount.Get(), &copy.GetTransform());
    EXPECT_EQ(barrelCopy->Target.Get(), m_Player);
    EXPECT_EQ(barrelCopy->Partner.Get(), gunCopy);
    EXPECT_EQ(barrelCopy->Mount.Get(), &m_Player->GetTransform());
    // The originals are untouched.
    EXPECT_EQ(m_GunWeapon->Partner.Get(), m_BarrelWeapon);
    EXPECT_EQ(m_BarrelWeapon->Partner.Get(), m_GunWeapon);
}

// Inside and outside are judged from the object being cloned, not from the whole tree. With Barrel
// as the root, Gun is outside, so the copy's Partner still names the original Gun's weapon.
TEST_F(CloneTest, CloningAChildTreatsItsParentAsOutside)
{
    BuildGun();
    m_Gun->GetTransform().SetPosition({1, 0, 0});
    m_Gun->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    // Turned by 90 degrees about Y, (0, 0, 2) becomes (2, 0, 0); adding the parent's (1, 0, 0)
    // gives the world position (3, 0, 0) expected below.
    m_Barrel->GetTransform().SetLocalPosition({0, 0, 2});

    GameObject& copy = Runtime::Instantiate(*m_Barrel);
    EXPECT_EQ(copy.GetName(), "Barrel(Clone)");
    EXPECT_EQ(copy.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(copy.GetScene(), &Runtime::ActiveScene());
    auto* weapon = copy.GetComponent<Weapon>();
    EXPECT_EQ(weapon->Partner.Get(), m_GunWeapon);
    EXPECT_EQ(weapon->Target.Get(), m_Player);
    // As a root it takes the original's world pose.
    EXPECT_TRUE(ComponentsNear(copy.GetTransform().GetPosition(), {3, 0, 0}, 1e-4f));
    EXPECT_TRUE(SameRotation(copy.GetTransform().GetRotation(), Quaternion::Euler(0, 90, 0)));
}

// Gives the original different local and world poses, and the new parent a different place from
// the holder, so a test can tell which pose a copy took.
class ClonePoseTest : public CloneTest
{
protected:
    // An original under a turned, scaled holder, and a new parent somewhere else.
    void SetUp() override
    {
        CloneTest::SetUp();
        Transform& holder = GameObject::Create("Holder").GetTransform();
        holder.SetPosition({10, 0, 0});
        holder.SetRotation(Quaternion::Euler(0, 90, 0));
        holder.SetLocalScale({2, 2, 2});
        m_Original = &GameObject::Create("Original", &holder);
        m_Original->GetTransform().SetLocalPosition({0, 1, 1});
        m_Original->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 30));
        m_Original->GetTransform().SetLocalScale({1, 3, 1});
        m_NewParent = &GameObject::Create("NewParent").GetTransform();
        m_NewParent->SetPosition({0, 5, 0});
    }
    Transform& Original() const { return m_Original->GetTransform(); }

    GameObject* m_Original = nullptr;
    Transform* m_NewParent = nullptr;
};

TEST_F(ClonePoseTest, UnderAParentTheCopyTakesTheOriginalsLocalPose)
{
    Transform& copy = Runtime::Instantiate(*m_Original, m_NewParent).GetTransform();
    EXPECT_EQ(copy.GetParent(), m_NewParent);
    EXPECT_TRUE(ComponentsNear(copy.GetLocalPosition(), {0, 1, 1}, 1e-4f));
    EXPECT_TRUE(SameRotation(copy.GetLocalRotation(), Quaternion::Euler(0, 0, 30)));
    EXPECT_TRUE(ComponentsNear(copy.GetLocalScale(), {1, 3, 1}, 1e-4f));
    // NewParent is neither turned nor scaled, so the world position is plain addition: (0, 1, 1) +
    // (0, 5, 0) = (0, 6, 1).
    EXPECT_TRUE(ComponentsNear(copy.GetPosition(), {0, 6, 1}, 1e-4f));
}

// The third argument switches from keeping the local pose to keeping the world pose. Position and
// rotation are compared; scale is not.
TEST_F(ClonePoseTest, UnderAParentKeepingTheWorldPose)
{
    Transform& copy = Runtime::Instantiate(*m_Original, m_NewParent, true).GetTransform();
    EXPECT_EQ(copy.GetParent(), m_NewParent);
    EXPECT_TRUE(ComponentsNear(copy.GetPosition(), Original().GetPosition(), 1e-4f));
    EXPECT_TRUE(SameRotation(copy.GetRotation(), Original().GetRotation()));
}

TEST_F(ClonePoseTest, AsARootTheCopyTakesTheOriginalsWorldPose)
{
    Transform& copy = Runtime::Instantiate(*m_Original).GetTransform();
    EXPECT_EQ(copy.GetParent(), nullptr);
    // (0, 2, 2) from the holder, turned to (2, 2, 0), then moved by (10, 0, 0).
    EXPECT_TRUE(ComponentsNear(copy.GetPosition(), {12, 2, 0}, 1e-4f));
    EXPECT_TRUE(SameRotation(copy.GetRotation(), Quaternion::Euler(0, 90, 30)));
    // The holder's factor of 2 is not carried over: the root keeps the local scale (1, 3, 1), not
    // (2, 6, 2), although its position and rotation are the world ones.
    EXPECT_TRUE(ComponentsNear(copy.GetLocalScale(), {1, 3, 1}, 1e-4f));
}

TEST_F(ClonePoseTest, AtAGivenWorldPositionAndRotation)
{
    const Quaternion turn = Quaternion::Euler(0, 180, 0);
    Transform& root = Runtime::Instantiate(*m_Original, Vector3{4, 0, 4}, turn).GetTransform();
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_TRUE(ComponentsNear(root.GetPosition(), {4, 0, 4}, 1e-4f));
    EXPECT_TRUE(SameRotation(root.GetRotation(), turn));

    // The position and rotation given are in world space even with a parent. Under NewParent at
    // (0, 5, 0), world (4, 0, 4) therefore becomes local (4, -5, 4).
    Transform& child = Runtime::Instantiate(*m_Original, Vector3{4, 0, 4}, turn, m_NewParent).GetTransform();
    EXPECT_EQ(child.GetParent(), m_NewParent);
    EXPECT_TRUE(ComponentsNear(child.GetPosition(), {4, 0, 4}, 1e-4f));
    EXPECT_TRUE(ComponentsNear(child.GetLocalPosition(), {4, -5, 4}, 1e-4f));
    EXPECT_TRUE(SameRotation(child.GetRotation(), turn));
}

// Each Awake line already shows the copied ammo and the redirected partner, even for Gun, which
// wakes before its child. Waking objects while building them would give Gun's line a partner
// without its 5.
TEST_F(CloneTest, CopiesWakeOnlyOnceTheWholeTreeIsBuiltWithItsFields)
{
    BuildGun();
    Runtime::Instantiate(*m_Gun);
    EXPECT_EQ(TakeTrace(), (Trace{"Gun(Clone).Awake(ammo=12, partner=5)", "Gun(Clone).OnEnable",
                                  "Barrel.Awake(ammo=5, partner=12)", "Barrel.OnEnable"}));
    RunFrames(1);
    // Start waits for a frame, and the originals' pending calls come before the copies'. The
    // second "Barrel.Start" belongs to the copied barrel.
    EXPECT_EQ(TakeTrace(), (Trace{"Gun.Start", "Barrel.Start", "Gun(Clone).Start", "Barrel.Start"}));
}

TEST_F(CloneTest, InactiveChildrenAndDisabledComponentsStayThatWay)
{
    BuildGun();
    m_Barrel->SetActive(false);
    Weapon* spare = m_Gun->AddComponent<Weapon>();
    spare->Ammo = 99;
    spare->SetEnabled(false);
    // Drops the lines from changing the originals, so the trace below holds the copy's calls
    // alone.
    TakeTrace();

    GameObject& copy = Runtime::Instantiate(*m_Gun);
    GameObject& barrel = copy.GetTransform().GetChild(0)->GetGameObject();
    EXPECT_FALSE(barrel.ActiveSelf());
    EXPECT_FALSE(barrel.ActiveInHierarchy());
    EXPECT_FALSE(copy.GetComponents<Weapon>()[1]->IsEnabled());
    // The disabled component wakes without enabling; the inactive child does not wake.
    EXPECT_EQ(TakeTrace(), (Trace{"Gun(Clone).Awake(ammo=12, partner=5)", "Gun(Clone).OnEnable",
                                  "Gun(Clone).Awake(ammo=99, partner=none)"}));
    barrel.SetActive(true);
    EXPECT_EQ(TakeTrace(), (Trace{"Barrel.Awake(ammo=5, partner=12)", "Barrel.OnEnable"}));
}

TEST_F(CloneTest, CloneOfAnInactiveRootStaysInactiveUntilActivated)
{
    BuildGun();
    m_Gun->SetActive(false);
    TakeTrace();
    GameObject& copy = Runtime::Instantiate(*m_Gun);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_TRUE(TakeTrace().empty());
    copy.SetActive(true);
    // Awake and OnEnable for each of the two weapons, held back until the root became active.
    EXPECT_EQ(TakeTrace().size(), 4u);
}

TEST_F(CloneTest, CloningATemplateNeverWakesTheTemplate)
{
    BuildGun(true);
    EXPECT_TRUE(m_Gun->IsTemplate());
    EXPECT_TRUE(m_Barrel->IsTemplate());
    EXPECT_FALSE(m_Gun->ActiveInHierarchy());

    GameObject& first = Runtime::Instantiate(*m_Gun);
    GameObject& second = Runtime::Instantiate(*m_Gun);
    // Two frames, yet "Barrel.Start" is expected twice for two copies, so Start must not repeat on
    // the second frame.
    RunFrames(2);
    const Trace trace = TakeTrace();
    auto count = [&](const std::string& line) { return std::count(trace.begin(), trace.end(), line); };
    // The copies' barrels share the template barrel's name: two of each line means only the copies ran.
    EXPECT_EQ(count("Gun(Clone).Awake(ammo=12, partner=5)"), 2);
    EXPECT_EQ(count("Barrel.Awake(ammo=5, partner=12)"), 2);
    EXPECT_EQ(count("Barrel.Start"), 2);
    // The dot in "Gun." matters: the copies log as "Gun(Clone).", so this prefix matches the
    // template alone.
    for (const std::string& line : trace)
        EXPECT_FALSE(line.starts_with("Gun.")) << line;
    EXPECT_FALSE(m_GunWeapon->IsActiveAndEnabled());
    EXPECT_FALSE(m_BarrelWeapon->IsActiveAndEnabled());
    EXPECT_TRUE(m_Gun->IsTemplate());
    EXPECT_EQ(m_Gun->GetScene(), &Runtime::TemplateScene());
    for (GameObject* copy : {&first, &second})
    {
        EXPECT_FALSE(copy->IsTemplate());
        EXPECT_TRUE(copy->ActiveInHierarchy());
        EXPECT_EQ(copy->GetScene(), &Runtime::ActiveScene());
        EXPECT_TRUE(copy->GetComponent<Weapon>()->IsActiveAndEnabled());
    }
    // Each copy's handles lead into its own tree, so two copies of one template do not share a
    // partner.
    EXPECT_NE(first.GetComponent<Weapon>()->Partner.Get(), second.GetComponent<Weapon>()->Partner.Get());
}

// Passing a component clones its whole object and returns the component at the same place in the
// copy. The barrel holds two weapons, so returning the first by mistake would give Ammo 5, not 40.
TEST_F(CloneTest, InstantiatingAComponentReturnsTheCopysMatchingComponent)
{
    BuildGun();
    Weapon* second = m_Barrel->AddComponent<Weapon>();
    second->Ammo = 40;
    Weapon& copy = Runtime::Instantiate(*second);
    EXPECT_EQ(copy.GetName(), "Barrel(Clone)");
    EXPECT_EQ(copy.Ammo, 40);
    EXPECT_EQ(&copy, copy.GetGameObject().GetComponents<Weapon>()[1]);
}

} // namespace
} // namespace engine
