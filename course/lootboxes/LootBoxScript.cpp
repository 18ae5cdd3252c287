/*
 * Runs the active box from set-up to its reaction. Awake settles the coin count and the label;
 * Start colours the box, finds its pattern, gathers the canons and then applies the depth, which
 * needs those canons. PlayOpenable moves the body, pays the coins, locks the pattern and raises
 * OnLootBoxOpened, while PlayUnopenable fires confetti and locks without paying. The opening's
 * timings come from OpeningValues, chosen by whether the box stands in a finish-line pattern; the
 * coin burst and the closing move follow later on their own.
 */
#include "course/lootboxes/LootBoxScript.h"

#include "course/finish/ConfettiCanonScript.h"
#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RendererComponent.h"
#include "engine/ui/TextMesh.h"
#include "foundation/kit/MyLib.h"
#include "foundation/tech/DelayManager.h"
#include "run/flow/GameScript.h"
#include "run/fx/FxManager.h"
#include "sdk/config/ABTestLoader.h"

#include <algorithm>

namespace course
{

ENGINE_REGISTER_TYPE(LootBoxScript, "course.LootBoxScript")
{
    type.Field("Box", &LootBoxScript::Box)
        .Field("Frame", &LootBoxScript::Frame)
        .Field("LootText", &LootBoxScript::LootText)
        .Field("BoxLight", &LootBoxScript::BoxLight)
        .Field("InvisibleFrame", &LootBoxScript::InvisibleFrame)
        .Field("BoxMaterial", &LootBoxScript::BoxMaterial)
        .Field("BoxColor", &LootBoxScript::BoxColor)
        .Field("TextColor", &LootBoxScript::TextColor)
        .Field("Text", &LootBoxScript::Text)
        .Field("CoinsInside", &LootBoxScript::CoinsInside);
}

namespace
{

// The event is static, so handlers added in one test would otherwise still be called in the next.
void ResetForTests()
{
    LootBoxScript::OnLootBoxOpened.Clear();
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, LootBoxScript, &ResetForTests);

constexpr float kDipTime = 0.5f;           // s: the finish-line box first sinks, for the camera
constexpr float kDipDepth = -1;            // local y of the body during the dip
constexpr float kCloseDelay = 2;           // s after opening before the body settles back
constexpr float kCloseTime = 0.5f;         // s
constexpr float kFinishLineWinDelay = 2;   // s after opening
constexpr float kUnopenableWinDelay = 1;   // s after a refusing reaction
constexpr float kCoinPollInterval = 0.05f; // s between the delayed burst's checks
constexpr float kLabelLift = 0.02f;        // above the box floor
constexpr float kInvisibleFrameY = -3;
constexpr float kInvisibleFrameHeight = 1.5f;
constexpr float kNarrowInvisibleFrameWidth = 1.5f; // rows of small boxes
constexpr float kWideInvisibleFrameWidth = 5;

const sdk::GeneralConfig& Config(const sdk::ABTestLoader* loader)
{
    static const sdk::GeneralConfig defaults;
    return loader ? loader->generalConfig : defaults;
}

} // namespace

void LootBoxScript::Awake()
{
    if (engine::MeshRenderer* outline = InvisibleFrame.Get())
        outline->SetEnabled(false);
    const sdk::ABTestLoader* loader = sdk::ABTestLoader::Instance();
    // Scaled before the label is written below, so that it shows the multiplied amount. The count
    // is changed in place, so this must happen once per box.
    if (InFinishLinePattern() && loader)
        CoinsInside *= loader->generalConfig.EndGameMultiplier;
    if (Config(loader).UseEndGameMultipliers)
        SetText(Text);
}

void LootBoxScript::Start()
{
    SetBoxColor(BoxColor);
    FindPattern();
    ConfettiCanons.clear();
    for (ConfettiCanonScript* canon : GetGameObject().GetComponentsInChildren<ConfettiCanonScript>(true))
        ConfettiCanons.emplace_back(canon);
    // A depth set before this point could not move the canons, as the list was still empty;
    // applying it again centres them.
    SetDepth(BoxDepth);
}

void LootBoxScript::SetText(const std::string& newText)
{
    engine::TextMesh* label = LootText.Get();
    if (!label)
        return;
    const sdk::ABTestLoader* loader = sdk::ABTestLoader::Instance();
    // A negative amount shows as "+0".
    if (loader && loader->generalConfig.UseEndGameMultipliers)
        label->SetText("+" + std::to_string(std::max(CoinsInside, 0)));
    else
        label->SetText(newText);
}

void LootBoxScript::SetBoxColor(const engine::Color& newColor)
{
    if (!BoxMaterial)
        return;
    // The clone keeps the new colour off other users of BoxMaterial; the meshes of this box share
    // the one copy.
    std::shared_ptr<engine::Material> material = BoxMaterial->Clone();
    material->SetColor(newColor);
    // The 3D text is a renderer of its own: the renderers from it on keep their materials.
    for (engine::RendererComponent* renderer :
         GetGameObject().GetComponentsInChildren<engine::RendererComponent>(true))
    {
        if (renderer->GetGameObject().GetComponent<engine::TextMesh>())
            break;
        if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(renderer))
            mesh->SetSharedMaterial(material);
    }
}

void LootBoxScript::SetDepth(float newDepth)
{
    BoxDepth = newDepth;
    if (engine::GameObject* frame = Frame.Get())
    {
        engine::Transform& t = frame->GetTransform();
        const engine::Vector3 scale = t.GetLocalScale();
        // The depth replaces the z scale rather than multiplying it, so repeated calls do not add
        // up.
        t.SetLocalScale({scale.x, scale.y, newDepth});
    }
    if (engine::TextMesh* label = LootText.Get())
    {
        label->GetTransform().SetLocalPosition({0, kLabelLift, newDepth / 2});
    }
    // The first two canons are centred along the depth, at z 2 in a box 4 deep. Further ones stay
    // where they are.
    for (size_t i = 0; i < std::min<size_t>(ConfettiCanons.size(), 2); ++i)
        if (ConfettiCanonScript* canon = ConfettiCanons[i].Get())
        {
            engine::Transform& t = canon->GetTransform();
            const engine::Vector3 position = t.GetLocalPosition();
            t.SetLocalPosition({position.x, position.y, newDepth / 2});
        }
}

const LootBoxScript::Opening& LootBoxScript::OpeningValues() const
{
    // Lift delay plus lift time gives the moment of the coin burst: 0.2 + 0.3 = 0.5 s on the
    // finish line, 0 + 0.15 = 0.15 s on the track, where the confetti fires at once.
    static const Opening finishLine{5, 0.3f, 0.2f, 0.5f, 0.5f, {0, 2.5f, 0}};
    static const Opening onTheTrack{3, 0.15f, 0, 0, 0.15f, {0, 0.5f, -1}};
    return InFinishLinePattern() ? finishLine : onTheTrack;
}

void LootBoxScript::MoveBox(const engine::Vector3& localTarget, float smoothTime, float delay)
{
    if (engine::GameObject* box = Box.Get())
        foundation::MyLib::MoveObject(box->GetTransform(), localTarget, &GetTransform(), smoothTime, delay);
}

void LootBoxScript::PlayOpenable()
{
    const Opening& opening = OpeningValues();
    if (InFinishLinePattern())
    {
        TrackWithCamera();
        StartPendingWin(kFinishLineWinDelay);
        // The lift asked for below is due after 0.2 s, before the 0.5 s of this dip have passed.
        MoveBox({0, kDipDepth, 0}, kDipTime, 0);
    }
    MoveBox({0, opening.lift, 0}, opening.liftTime, opening.liftDelay);
    LaunchConfetis(opening.confettiDelay);
    CreateCoins(CoinsInside);
    PayCoins();
    if (engine::Light* light = BoxLight.Get())
        light->SetEnabled(true);
    StartRoutine(CloseAfterOpening());
    LockPattern();
    // Cleared here as well, because a multi-box pattern leaves its boxes unlocked and this one
    // must not open again.
    IsOpenable = false;
    IsAnimable = false;
    PlayOpenSound();
    // A box with both flags counts as a jackpot.
    const LootBoxType kind = IsJackpot  ? LootBoxType::JACKPOT
                             : IsDeadly ? LootBoxType::DEADLY
                                        : LootBoxType::STANDARD;
    // Raised after the payment and the locking, so handlers see the new credits and a box that no
    // longer reacts.
    OnLootBoxOpened.Raise(kind, PatternType(), CoinsInside);
    ScrapeAgainABtest();
}

// A refusal still uses up the box: its flags are cleared, though the body does not move and no
// event is raised. On the finish line the win follows after 1 s instead of 2.
void LootBoxScript::PlayUnopenable()
{
    if (InFinishLinePattern())
    {
        TrackWithCamera();
        StartPendingWin(kUnopenableWinDelay);
    }
    LaunchConfetis(0);
    LockPattern();
    IsOpenable = false;
    IsAnimable = false;
    ScrapeAgainABtest();
}

engine::Routine LootBoxScript::CloseAfterOpening()
{
    // The finish-line lift is due to end at 0.5 s, which leaves the body up for about 1.5 s.
    co_await engine::WaitForSeconds(kCloseDelay);
    MoveBox(engine::Vector3::Zero(), kCloseTime, 0);
}

void LootBoxScript::PayCoins()
{
    if (run::GameScript* game = run::GameScript::Instance())
        game->SetCredits(game->Credits() + CoinsInside);
}

void LootBoxScript::LaunchConfetis(float delay)
{
    for (const engine::Handle<ConfettiCanonScript>& handle : ConfettiCanons)
        if (ConfettiCanonScript* canon = handle.Get())
        {
            canon->Delay = delay;
            canon->Fire();
        }
}

void LootBoxScript::CreateCoins(int count)
{
    const Opening& opening = OpeningValues();
    // The callback holds a handle, not `this`, because it may run after the box is gone. The
    // position is read when it fires and is the root's, so the lifted body does not shift the
    // burst.
    engine::Handle<engine::Transform> box = &GetTransform();
    const engine::Vector3 centre = opening.coinCentre;
    TavrinPackages::Tech::ExtendedAction::Delay(
        [box, centre, count]
        {
            run::FxManager* fx = run::FxManager::Instance();
            const engine::Transform* transform = box.Get();
            if (!fx || !transform)
                return;
            if (engine::ParticleSystem* burst =
                    fx->CreateCoinGenerator(transform->GetPosition() + centre, count))
                burst->Play();
        },
        opening.coinDelay, &GetGameObject())
        .Frequency(kCoinPollInterval)
        .Begin();
}

void LootBoxScript::SetInvisible()
{
    // Shrunk rather than disabled, so that SetVisible can grow it back.
    if (engine::GameObject* box = Box.Get())
        box->GetTransform().SetLocalScale(engine::Vector3::Zero());
    engine::MeshRenderer* outline = InvisibleFrame.Get();
    if (!outline)
        return;
    const LootBoxPatternType type = PatternType();
    const float width = type == LootBoxPatternType::ONE_RAW || type == LootBoxPatternType::THREE_RAW
                            ? kNarrowInvisibleFrameWidth
                            : kWideInvisibleFrameWidth;
    // With a depth of 4 the outline sits at z 2 with a z scale of 2. The scale has to be set on
    // each call, because SetVisible shrinks the outline to zero.
    engine::Transform& t = outline->GetTransform();
    t.SetLocalPosition({0, kInvisibleFrameY, BoxDepth / 2});
    t.SetLocalScale({width, kInvisibleFrameHeight, BoxDepth / 2});
    outline->SetEnabled(true);
}

void LootBoxScript::SetVisible(float smoothTime, float delay)
{
    // The body grows to a scale of one, so that must be its normal size. The outline shrinks away
    // over the same time and its renderer stays enabled.
    if (engine::GameObject* box = Box.Get())
        foundation::MyLib::ScaleObject(box->GetTransform(), engine::Vector3::One(), smoothTime, delay);
    if (engine::MeshRenderer* outline = InvisibleFrame.Get())
        foundation::MyLib::ScaleObject(outline->GetTransform(), engine::Vector3::Zero(), smoothTime, delay);
}

void LootBoxScript::ScrapeAgainABtest()
{
    OfferScrapeAgain(kScrapeAgainPlacement);
}

} // namespace course
