#pragma once

#include "foundation/framework/View.h"
#include "run/flow/GameState.h"

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{
class Transform;
}

namespace run
{

class Hand;
class Skin;
class WoodmanCharacterController;

// A shop item of the chisel-skin label: its id, its name and the skin template it equips.
struct SkinCollectible
{
    int Id = 0;
    std::string Name;
    engine::TemplateRef Prefab;
};

// Stand-in for the shop view model, which comes with the meta game; an empty link means no shop yet (the
// default skin stays).
struct SkinControllerLinks
{
    // The collectible currently used for the label `labelId`; nullopt when the label has no record or no
    // used collectible.
    std::function<std::optional<SkinCollectible>(int labelId)> GetCurrentlyUsedCollectibleFor;
};

// The chisel's skin: a framework view on the chisel that instantiates the shop's current skin under the
// skin container, rebuilds it at each return to the main menu and reports the skin in use. It also keeps
// the hand that holds the chisel (cohort "HandCharacter") and the arms character, when one is set.
class SkinController : public TavrinPackages::Tech::Structure::View
{
    ENGINE_TYPE(SkinController, TavrinPackages::Tech::Structure::View)
public:
    static inline SkinControllerLinks Links;

    static constexpr std::string_view kSkinEvent = "Skin";
    static constexpr std::string_view kSkinUsedId = "SkinUsedId";
    static constexpr std::string_view kSkinUsedName = "SkinUsedName";
    // Seconds of game time a thrown hand lives.
    static constexpr float kThrownHandLifetime = 4;

    // Data.
    int m_LabelId = 286; // the chisel-skin label of the shop
    engine::Handle<engine::Transform> m_SkinContainer;
    engine::TemplateRef m_DefaultSkin; // a template with a Skin, used until the shop is available
    engine::Handle<WoodmanCharacterController> m_WoodmanCharacterController; // may be empty
    engine::TemplateRef m_DefaultHandSkin;                                   // a template with a Hand

    // State.
    TavrinPackages::Tech::Structure::FabricRetailer* m_Retailer = nullptr; // given at initialisation
    engine::Handle<Skin> m_CurrentChiselSkin;
    engine::Handle<Hand> m_DestroyedHand; // the thrown hand, until it is destroyed
    engine::Handle<Hand> m_Hand;
    bool m_IsHandActive = false; // the player is in the cohort "HandCharacter"

    // The hand in use, created under the skin container's parent on first use in its cohort; nullptr
    // otherwise.
    Hand* GetHand();
    void SetHand(Hand* hand);
    Skin* ActiveSkin() const;
    // Ignores nullptr; otherwise destroys the current skin's object (unless it is `skin`'s) and keeps `skin`.
    void SetActiveSkin(Skin* skin);
    engine::Transform* ActiveContainer() const { return m_SkinContainer.Get(); }
    // Ignores nullptr.
    void SetActiveContainer(engine::Transform* container);
    // Whether the shop can be asked: a registry was given and the shop link is set.
    bool HasShop() const;

    // Equips the shop's current skin, reports it ("Skin" with its id as "SkinUsedId" and "SkinUsedName")
    // and hands it to the arms character. Nothing without a shop or a container; a label or collectible the
    // shop does not answer, or one without a skin template, keeps the current skin.
    void RefreshSkin();
    // With a container: a copy of the default skin under it becomes the current skin.
    void InitDefaultSkin();
    // Destroys the current skin's object.
    void RemoveExistingSkin();
    // The hand (created now in its cohort) takes the grip of skin `skinId`.
    void OnSkinChanged(int skinId);
    // Throws the hand away as a ragdoll and destroys it 4 s later; the next use creates a new one.
    void RagdollHand();

protected:
    void Awake() override;
    void OnDestroy(engine::DestroyReason reason) override;
    void OnInitialization(TavrinPackages::Tech::Structure::FabricRetailer& retailer) override;
    void OnViewModelsReady() override {}
    void DisposeManaged() override {}

private:
    void OnGameStateChanged(GameState state);
    // The current skin among the children of a new skin object; logs when it has none.
    static Skin* SkinOf(engine::GameObject* skinObject, std::string_view what);
    // The arms character, when there is one, holds the current skin.
    void InitArms();

    engine::EventToken m_StateToken;
};

} // namespace run
