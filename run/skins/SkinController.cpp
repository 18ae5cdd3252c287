/*
 * Owns the skin object shown on the chisel and the hand that goes with it. Awake puts in the
 * default skin; OnInitialization stores the retailer, without which the shop is not asked, and
 * then tries to replace the default with the shop's skin. Each later IDLE state removes the skin,
 * makes the default again and refreshes, so the default remains when the shop has no usable
 * answer. Both ways of making a skin end by handing it to the arms character, and a shop skin also
 * sets the hand's animation.
 */
#include "run/skins/SkinController.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "foundation/tech/DelayAction.h"
#include "foundation/tech/DelayManager.h"
#include "run/flow/GameStateManager.h"
#include "run/skins/Hand.h"
#include "run/skins/Skin.h"
#include "run/skins/WoodmanCharacterController.h"
#include "sdk/Corvex.h"
#include "sdk/config/CohortNames.h"

namespace run
{

ENGINE_REGISTER_TYPE(SkinController, "run.SkinController")
{
    type.Field("m_LabelId", &SkinController::m_LabelId)
        .Field("m_SkinContainer", &SkinController::m_SkinContainer)
        .Field("m_DefaultSkin", &SkinController::m_DefaultSkin)
        .Field("m_WoodmanCharacterController", &SkinController::m_WoodmanCharacterController)
        .Field("m_DefaultHandSkin", &SkinController::m_DefaultHandSkin);
}

namespace
{

void ResetLinksForTests()
{
    // Links is static, so a shop set by one test would otherwise still be there in the next.
    SkinController::Links = {};
}

} // namespace

ENGINE_REGISTER_TEST_RESET(AboveEngine, SkinController, &ResetLinksForTests);

void SkinController::Awake()
{
    InitDefaultSkin();
}

void SkinController::OnDestroy(engine::DestroyReason reason)
{
    // The subscribed callback captures `this`, so it has to be gone before the object is.
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    View::OnDestroy(reason);
}

void SkinController::OnInitialization(TavrinPackages::Tech::Structure::FabricRetailer& retailer)
{
    // Read once per initialisation and before RefreshSkin, which can reach GetHand and its cohort
    // check.
    m_IsHandActive = sdk::Corvex::GetPlayerCohortName() == sdk::CohortNames::kHandCharacter;
    m_Retailer = &retailer;
    SetVisibility(true);
    // Dropping the old token first keeps a repeated initialisation at one subscription; otherwise
    // each IDLE would rebuild the skin more than once.
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
    RefreshSkin();
}

void SkinController::OnGameStateChanged(GameState state)
{
    if (state != GameState::IDLE)
        return;
    // The removal comes first because SetActiveSkin ignores nullptr: if the default template
    // failed, the old shop skin would otherwise stay.
    RemoveExistingSkin();
    InitDefaultSkin();
    RefreshSkin();
}

Hand* SkinController::GetHand()
{
    // An empty handle is the sign to create, so a hand that was thrown away is replaced at the
    // next request.
    if (!m_Hand && m_IsHandActive)
    {
        engine::Transform* container = m_SkinContainer.Get();
        // Placed beside the container and not in it, the hand is not part of the skin object that
        // gets replaced. Without a container it goes under this controller.
        engine::Transform* parent = container ? container->GetParent() : &GetTransform();
        if (engine::GameObject* hand = m_DefaultHandSkin.Instantiate(parent))
            m_Hand = hand->GetComponentInChildren<Hand>(true);
    }
    return m_Hand.Get();
}

void SkinController::SetHand(Hand* hand)
{
    m_Hand = hand;
}

Skin* SkinController::ActiveSkin() const
{
    return m_CurrentChiselSkin.Get();
}

void SkinController::SetActiveSkin(Skin* skin)
{
    if (!skin)
        return;
    // Passing the skin already in use must not destroy it, hence the comparison.
    if (Skin* current = m_CurrentChiselSkin.Get(); current && current != skin)
        engine::Runtime::Destroy(&current->GetGameObject());
    m_CurrentChiselSkin = skin;
}

void SkinController::SetActiveContainer(engine::Transform* container)
{
    if (container)
        m_SkinContainer = container;
}

bool SkinController::HasShop() const
{
    return m_Retailer && Links.GetCurrentlyUsedCollectibleFor;
}

Skin* SkinController::SkinOf(engine::GameObject* skinObject, std::string_view what)
{
    // Serves both for a template that is only being checked and for a copy just made; a null
    // object and an object without a Skin end in the same error.
    Skin* skin = skinObject ? skinObject->GetComponentInChildren<Skin>(true) : nullptr;
    if (!skin)
        engine::Log::Error("SkinController: the skin template \"{}\" cannot be made or has no Skin", what);
    return skin;
}

void SkinController::InitDefaultSkin()
{
    engine::Transform* container = m_SkinContainer.Get();
    if (!container)
        return;
    SetActiveSkin(SkinOf(m_DefaultSkin.Instantiate(container), m_DefaultSkin.Path()));
    // Until a shop equips a skin the arms character holds the default one, and outside its cohort this is
    // what switches it off.
    InitArms();
}

void SkinController::InitArms()
{
    // The arms keep their own handle to the skin, so they have to be told after each replacement.
    if (WoodmanCharacterController* arms = m_WoodmanCharacterController.Get())
        arms->Init(m_CurrentChiselSkin.Get());
}

void SkinController::RemoveExistingSkin()
{
    if (Skin* current = m_CurrentChiselSkin.Get())
        engine::Runtime::Destroy(&current->GetGameObject());
    // Cleared at once, so ActiveSkin gives nullptr until a new skin is stored.
    m_CurrentChiselSkin = {};
}

void SkinController::RefreshSkin()
{
    engine::Transform* container = m_SkinContainer.Get();
    if (!HasShop() || !container)
        return;
    const std::optional<SkinCollectible> collectible = Links.GetCurrentlyUsedCollectibleFor(m_LabelId);
    if (!collectible)
        return;
    // The template is checked before the current skin is removed; the other way round, an unusable
    // shop item would leave the chisel bare.
    if (!SkinOf(collectible->Prefab.Get(), collectible->Prefab.Path()))
        return;
    RemoveExistingSkin();
    OnSkinChanged(collectible->Id);
    sdk::Corvex::TrackCustomEvent(std::string(kSkinEvent),
                                  {{kSkinUsedId, collectible->Id}, {kSkinUsedName, collectible->Id}});
    // Assigned directly, as RemoveExistingSkin above has already dealt with the old skin.
    m_CurrentChiselSkin = SkinOf(collectible->Prefab.Instantiate(container), collectible->Prefab.Path());
    InitArms();
}

void SkinController::OnSkinChanged(int skinId)
{
    // GetHand may create the hand here. Outside the cohort, with no hand set, there is nothing to
    // animate.
    if (Hand* hand = GetHand())
        hand->SetHandAnimation(skinId);
}

void SkinController::RagdollHand()
{
    // Reads the handle and not GetHand, so a throw does not create a hand just to discard it.
    Hand* hand = m_Hand.Get();
    if (!hand)
        return;
    hand->RagdollHand();
    m_DestroyedHand = hand;
    // Emptying m_Hand lets GetHand make a replacement while the thrown hand is still around.
    m_Hand = {};
    // The delayed action holds a handle, since the object may be gone by the time it runs and a
    // raw pointer would then dangle.
    engine::Handle<engine::GameObject> thrown = &hand->GetGameObject();
    TavrinPackages::Tech::ExtendedAction::Delay([thrown] { engine::Runtime::Destroy(thrown.Get()); },
                                                kThrownHandLifetime)
        .Begin();
}

} // namespace run
