/*
 * Builds a small chisel object in memory and checks which skin, hand and arms character its
 * controller puts on it. A shop link answers with a collectible, the controller turns that into a
 * skin under its container, and the tests read the result from the object tree, the analytics log
 * and the animator state. Initialize and a change to IDLE both lead to a refresh, so the shop and
 * the cohort have to be set before them. Destruction and delayed actions take effect only as
 * frames run, which is why several tests advance time by hand.
 */
#include "run/skins/SkinController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/AnalyticsLog.h"
#include "foundation/framework/FabricRetailer.h"
#include "run/skins/Hand.h"
#include "run/skins/Skin.h"
#include "run/skins/WoodmanCharacterController.h"
#include "tests/run/skins/SkinFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace run::testing
{
namespace
{

// A chisel-like object: the root with a SkinController whose container is the child "SkinContainer" of the
// child "Chisel", the default skin "Steel" and the hand template; a state machine in PLAY.
class SkinControllerTest : public SkinFixture
{
protected:
    // Returns a controller that has its default skin but no registry yet; a test that needs the
    // shop's skin calls Initialize on the result. A second call points `controller` and
    // `container` at the new object and leaves the earlier one in the scene.
    SkinController& MakeController(WoodmanCharacterController* arms = nullptr)
    {
        engine::GameObject& root = engine::GameObject::Create("ChiselGroup");
        // Activation is what makes the default skin, so the object stays inactive until the
        // container and templates are assigned; otherwise the controller would wake with empty
        // fields.
        root.SetActive(false);
        controller = root.AddComponent<SkinController>();
        controller->m_WoodmanCharacterController = arms;
        engine::GameObject& blade = engine::GameObject::Create("Chisel", &root.GetTransform());
        container = &engine::GameObject::Create("SkinContainer", &blade.GetTransform()).GetTransform();
        controller->m_SkinContainer = container;
        controller->m_DefaultSkin = engine::TemplateRef("skins/Steel.json");
        controller->m_DefaultHandSkin = engine::TemplateRef("skins/Hand.json");
        controller->fadingDuration = 0;
        root.SetActive(true);
        return *controller;
    }
    // The shop answers `collectible` for label 286 and nothing for any other.
    void OpenShop(std::optional<SkinCollectible> collectible)
    {
        // The collectible is captured by value because the link is static and outlives this call.
        // Tests that never set m_LabelId still receive their collectible, so they rely on the
        // controller's label being 286 from the start.
        SkinController::Links.GetCurrentlyUsedCollectibleFor = [collectible](int labelId)
        { return labelId == 286 ? collectible : std::nullopt; };
    }
    static SkinCollectible Red(int id = 633) { return {id, "Red", engine::TemplateRef("skins/Red.json")}; }

    // The template name of a copy ("Steel" for "Steel(Clone)").
    static std::string TemplateName(const Skin& skin)
    {
        std::string name = skin.GetName();
        // Erases from the suffix to the end of the name; a name without the suffix comes back
        // unchanged.
        if (const std::size_t clone = name.find("(Clone)"); clone != std::string::npos)
            name.erase(clone);
        return name;
    }
    // Skins alive under the container, by template name.
    std::vector<std::string> SkinsInContainer() const
    {
        std::vector<std::string> names;
        // Inactive skins count too. A destroyed skin stays in the tree until the frame ends, so
        // the mark for destruction is checked; without that, a replaced "Steel" would still be
        // listed beside "Red" in the same frame.
        for (const Skin* skin : container->GetGameObject().GetComponentsInChildren<Skin>(true))
            if (!skin->GetGameObject().IsMarkedForDestroy())
                names.push_back(TemplateName(*skin));
        return names;
    }
    static std::vector<nlohmann::ordered_json> SkinEvents()
    {
        std::vector<nlohmann::ordered_json> events;
        // A custom line that has no name falls back to the empty string and is skipped rather than
        // throwing.
        for (const nlohmann::ordered_json& line : engine::AnalyticsLog::LinesOfKind("custom"))
            if (line.value("name", "") == "Skin")
                events.push_back(line);
        return events;
    }

    // A handle reads as empty once its object is destroyed, while the raw container pointer below
    // is good only as long as the chisel object lives.
    engine::Handle<SkinController> controller;
    engine::Transform* container = nullptr;
    TavrinPackages::Tech::Structure::FabricRetailer retailer;
};

TEST_F(SkinControllerTest, TheDefaultSkinIsMadeAtCreation)
{
    // Initialize is not called here: the default skin depends on neither the registry nor the
    // shop.
    MakeController();
    EXPECT_EQ(SkinsInContainer(), std::vector<std::string>{"Steel"});
    ASSERT_NE(controller->ActiveSkin(), nullptr);
    EXPECT_EQ(TemplateName(*controller->ActiveSkin()), "Steel");
}

// Without a shop the arms character holds the default skin from the start and again after each return to the
// menu; outside its cohort the same call switches it off.
TEST_F(SkinControllerTest, TheArmsCharacterHoldsTheDefaultSkinOrIsSwitchedOffOutsideItsCohort)
{
    // The pass outside the cohort has to come first, because UseCohort starts the SDK and the
    // cohort then holds for the rest of the test.
    for (const bool inCohort : {false, true})
    {
        SCOPED_TRACE(inCohort ? "in the cohort" : "outside the cohort");
        if (inCohort)
            UseCohort("StackColorCharacter");
        WoodmanCharacterController& arms =
            *engine::GameObject::Create("Woodman").AddComponent<WoodmanCharacterController>();
        MakeController(&arms).Initialize(retailer);
        EXPECT_EQ(arms.GetGameObject().ActiveSelf(), inCohort);
        EXPECT_EQ(arms._currentSkin.Get(), inCohort ? controller->ActiveSkin() : nullptr);

        // Entering IDLE replaces the skin, so the arms must be given the new copy and not keep the
        // one handed over by Initialize.
        states->ChangeState(GameState::IDLE);
        EXPECT_EQ(arms.GetGameObject().ActiveSelf(), inCohort);
        ASSERT_NE(controller->ActiveSkin(), nullptr);
        EXPECT_EQ(arms._currentSkin.Get(), inCohort ? controller->ActiveSkin() : nullptr)
            << "the new default";
        // Puts the game back in PLAY so that the next pass enters IDLE from the same state as this
        // one.
        states->ChangeState(GameState::PLAY);
    }
}

// One row of the refresh table. `events` counts what a single refresh sends, not the total for the
// row.
struct RefreshCase
{
    const char* name;
    bool initialised;                       // the registry was given
    bool shop;                              // the shop link is set
    std::optional<SkinCollectible> current; // what the shop answers for label 286
    int labelId;
    const char* skin; // the skin on the chisel afterwards
    int events;       // "Skin" events sent
};

// A refresh changes the skin only if the registry, the shop link, a collectible for the label and
// a template with a Skin are all present. Each of the first six rows removes one of these and
// expects "Steel" to stay and no event to be sent.
TEST_F(SkinControllerTest, RefreshEquipsTheShopsSkinOnlyWhenItCanBeMade)
{
    // Two different failures: this template exists but its object has no Skin, while the next one
    // names a template that was never installed.
    const SkinCollectible noSkin{640, "Broken", engine::TemplateRef("skins/NoSkin.json")};
    const SkinCollectible missing{641, "Gone", engine::TemplateRef("skins/Missing.json")};
    const std::vector<RefreshCase> cases = {
        {"without a shop", true, false, Red(), 286, "Steel", 0},
        {"before the registry", false, true, Red(), 286, "Steel", 0},
        {"no used collectible", true, true, std::nullopt, 286, "Steel", 0},
        {"another label", true, true, Red(), 999, "Steel", 0},
        {"a template without a Skin", true, true, noSkin, 286, "Steel", 0},
        {"a missing template", true, true, missing, 286, "Steel", 0},
        {"the shop's skin", true, true, Red(), 286, "Red", 1},
    };
    for (const RefreshCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.shop)
            OpenShop(c.current);
        // The label is set before Initialize, which already does a refresh of its own and would
        // otherwise ask the shop for the wrong label.
        MakeController().m_LabelId = c.labelId;
        if (c.initialised)
            controller->Initialize(retailer);
        controller->RefreshSkin();
        EXPECT_EQ(SkinsInContainer(), std::vector<std::string>{c.skin});
        ASSERT_NE(controller->ActiveSkin(), nullptr);
        EXPECT_EQ(TemplateName(*controller->ActiveSkin()), c.skin);
        // Initialize refreshes once and the explicit call refreshes again, so the last row expects
        // 1 * 2 = 2 events. Rows that expect none stay at 0 with either factor.
        EXPECT_EQ(SkinEvents().size(), static_cast<std::size_t>(c.events) * (c.initialised ? 2 : 1));
        // Each row gets a fresh fixture. Tearing down before setting up keeps the calls paired
        // with the SetUp and TearDown that googletest itself runs around the test body.
        TearDown();
        SetUp();
    }
}

TEST_F(SkinControllerTest, TheSkinEventCarriesTheIdAsIntegersUnderBothNames)
{
    OpenShop(Red(631));
    MakeController().Initialize(retailer);
    const std::vector<nlohmann::ordered_json> events = SkinEvents();
    // Initialize alone equips the shop's skin, so exactly one event exists without any RefreshSkin
    // call.
    ASSERT_EQ(events.size(), 1u);
    const nlohmann::ordered_json& properties = events[0]["properties"];
    ASSERT_TRUE(properties.is_object());
    EXPECT_EQ(properties.size(), 2u);
    for (const char* key : {"SkinUsedId", "SkinUsedName"})
    {
        // The type is asserted before the value is read, since get<int> throws on a string and
        // would quietly convert a floating-point number.
        ASSERT_TRUE(properties[key].is_number_integer()) << key << ": " << properties.dump();
        EXPECT_EQ(properties[key].get<int>(), 631) << key;
    }
}

TEST_F(SkinControllerTest, EachReturnToTheMenuRebuildsTheSkin)
{
    MakeController().Initialize(retailer);
    // Marks the old copy, so that the full scale checked after IDLE belongs to a newly made skin.
    controller->ActiveSkin()->HideChisel();
    states->ChangeState(GameState::IDLE);
    EXPECT_EQ(SkinsInContainer(), std::vector<std::string>{"Steel"}) << "the default again, without a shop";
    EXPECT_EQ(controller->ActiveSkin()->GetTransform().GetLocalScale(), engine::Vector3::One());

    // The shop opens after Initialize; the link is looked up at each refresh, so the next IDLE
    // finds it without a second Initialize.
    OpenShop(Red());
    states->ChangeState(GameState::PLAY);
    EXPECT_EQ(SkinsInContainer(), std::vector<std::string>{"Steel"}) << "only IDLE rebuilds";
    states->ChangeState(GameState::IDLE);
    EXPECT_EQ(SkinsInContainer(), std::vector<std::string>{"Red"});
}

TEST_F(SkinControllerTest, ADestroyedControllerLeavesTheStateEvent)
{
    // Counts are compared with this starting value, so listeners that belong to other objects do
    // not matter.
    const std::size_t before = GameStateManager::OnGameStateChanged.ListenerCount();
    MakeController().Initialize(retailer);
    // A repeated Initialize must not add a second listener, or each return to the menu would
    // rebuild the skin twice.
    controller->Initialize(retailer);
    EXPECT_EQ(GameStateManager::OnGameStateChanged.ListenerCount(), before + 1) << "one subscription";
    engine::Runtime::Destroy(&controller->GetGameObject());
    // Destroy is deferred, so a frame has to pass before the controller gives up its subscription.
    RunFrames();
    EXPECT_EQ(GameStateManager::OnGameStateChanged.ListenerCount(), before);
    // Has no expectation of its own: a listener left behind would run here on a destroyed
    // controller.
    states->ChangeState(GameState::IDLE);
}

TEST_F(SkinControllerTest, ActiveSkinAndContainerIgnoreNoneAndReplaceTheOldSkin)
{
    MakeController();
    Skin* steel = controller->ActiveSkin();
    controller->SetActiveSkin(nullptr);
    controller->SetActiveContainer(nullptr);
    EXPECT_EQ(controller->ActiveSkin(), steel);
    EXPECT_EQ(controller->ActiveContainer(), container);

    // Setting a skin destroys the one it replaces, so the skin already in use must be recognised
    // or it would destroy itself.
    controller->SetActiveSkin(steel);
    EXPECT_FALSE(steel->GetGameObject().IsMarkedForDestroy()) << "the same skin again";

    // The new skin is created under the new container before either is handed to the controller.
    engine::GameObject& spare = engine::GameObject::Create("Spare");
    Skin* red =
        engine::TemplateRef("skins/Red.json").Instantiate(&spare.GetTransform())->GetComponent<Skin>();
    controller->SetActiveContainer(&spare.GetTransform());
    controller->SetActiveSkin(red);
    // No frame has run since the swap, so the old skin is marked but its pointer can still be
    // read.
    EXPECT_TRUE(steel->GetGameObject().IsMarkedForDestroy());
    EXPECT_EQ(controller->ActiveSkin(), red);
    EXPECT_EQ(controller->ActiveContainer(), &spare.GetTransform());
}

TEST_F(SkinControllerTest, InTheHandCohortTheHandTakesTheGripOfTheNewSkin)
{
    UseCohort("HandCharacter");
    OpenShop(Red(633));
    MakeController().Initialize(retailer);
    Hand* hand = controller->GetHand();
    ASSERT_NE(hand, nullptr);
    // The hand hangs beside the skin container, under "Chisel", and so moves with the blade
    // without being listed among the container's children.
    EXPECT_EQ(hand->GetTransform().GetParent(), container->GetParent()) << "held by the moving part";
    // Id 633 selects "Cutter" in the grip table tested below.
    EXPECT_EQ(hand->m_Animator->GetCurrentStateName(), "Cutter");
}

TEST_F(SkinControllerTest, OutsideTheHandCohortThereIsNoHand)
{
    OpenShop(Red(633));
    MakeController().Initialize(retailer);
    EXPECT_EQ(controller->GetHand(), nullptr);
    // Throwing when there is no hand must do nothing; the test passes if the call returns.
    controller->RagdollHand();
}

TEST_F(SkinControllerTest, EachThrownHandIsDestroyedFourSecondsAfterItsOwnThrow)
{
    UseCohort("HandCharacter");
    OpenShop(Red(633));
    MakeController().Initialize(retailer);
    // Held as a handle so that the later checks can see the hand disappear.
    engine::Handle<Hand> first = controller->GetHand();
    controller->RagdollHand();
    EXPECT_EQ(first->GetTransform().GetParent(), nullptr) << "detached";
    EXPECT_FALSE(first->m_Animator->IsEnabled());
    // 100 frames of 0.02 s put the second throw 2 s after the first.
    RunFrames(100);

    controller->RefreshSkin();
    engine::Handle<Hand> second = controller->GetHand();
    ASSERT_TRUE(second);
    // The first hand is only 2 s into its 4 s and still exists, so differing addresses do prove
    // two separate hands.
    EXPECT_NE(second.Get(), first.Get()) << "a fresh hand";
    controller->RagdollHand();

    // The delayed action looks once a second: each hand goes at 4 s after its throw, or at the next look.
    RunFrames(175); // 5.5 s after the first throw
    EXPECT_FALSE(first);
    EXPECT_TRUE(second) << "the second throw keeps its own 4 s";
    // The second hand was 3.5 s old at the last check; 2 s more takes it to 5.5 s, past its limit
    // and the next look.
    RunFrames(100);
    EXPECT_FALSE(second);
}

TEST_F(SkinControllerTest, TheGripTableAndAnUnknownIdKeepsThePose)
{
    struct Grip
    {
        int id;
        const char* state;
    };
    // Row order matters, because one hand goes through the whole table. The ids 286, 0 and -1 are
    // unknown and follow 635, so each must leave the "Dragon" pose set by that row; moved
    // elsewhere they would expect a different state.
    const std::vector<Grip> grips = {{285, "Standard"}, {287, "Standard"}, {535, "Standard"}, {630, "Flat"},
                                     {631, "Pirate"},   {632, "Celt"},     {633, "Cutter"},   {634, "Saw"},
                                     {635, "Dragon"},   {286, "Dragon"},   {0, "Dragon"},     {-1, "Dragon"}};
    Hand* hand = engine::TemplateRef("skins/Hand.json").Instantiate()->GetComponent<Hand>();
    ASSERT_NE(hand, nullptr);
    for (const Grip& grip : grips)
    {
        hand->SetHandAnimation(grip.id);
        EXPECT_EQ(hand->m_Animator->GetCurrentStateName(), grip.state) << grip.id;
    }
}

TEST_F(SkinControllerTest, ARagdollHandsItsBonesToPhysicsAndFliesUpAndForward)
{
    Hand* hand = engine::TemplateRef("skins/Hand.json").Instantiate()->GetComponent<Hand>();
    std::vector<engine::Rigidbody*> bones =
        hand->GetGameObject().GetComponentsInChildren<engine::Rigidbody>();
    // The hand template has two bodies, the palm and the finger jointed to it.
    ASSERT_EQ(bones.size(), 2u);
    for (const engine::Rigidbody* bone : bones)
    {
        EXPECT_TRUE(bone->IsKinematic()) << "animated until thrown";
        EXPECT_FALSE(bone->GetUseGravity());
    }
    hand->RagdollHand();
    for (const engine::Rigidbody* bone : bones)
    {
        EXPECT_FALSE(bone->IsKinematic());
        EXPECT_TRUE(bone->GetUseGravity());
    }
    // The throw shows in the velocities after a physics step. The limits below are lower bounds,
    // which leaves room for gravity and for the joint pulling the two bones together.
    RunFrames();
    for (const engine::Rigidbody* bone : bones)
    {
        const engine::Vector3 velocity = bone->GetVelocity();
        EXPECT_GT(velocity.z, 10) << "forward";
        EXPECT_GT(velocity.y, 2) << "and up";
    }
}

} // namespace
} // namespace run::testing
