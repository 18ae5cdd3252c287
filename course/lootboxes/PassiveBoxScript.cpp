/*
 * Runs the flat box, which has no lid to move and pays no coins itself. Start finds the pattern,
 * then fits and colours the frame; a later depth goes through SetDepth to the same ResizeBox. On
 * opening, it locks its pattern, fires the canons, starts the win unless it is deadly and runs the
 * actions wired to it; a refusal just runs its own action. Showing and hiding are not supported
 * and log an error.
 */
#include "course/lootboxes/PassiveBoxScript.h"

#include "course/finish/ConfettiCanonScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/TextMesh.h"

namespace course
{

ENGINE_REGISTER_TYPE(PassiveBoxScript, "course.PassiveBoxScript")
{
    type.Field("Frame", &PassiveBoxScript::Frame)
        .Field("CenterHolder", &PassiveBoxScript::CenterHolder)
        .Field("BoxText", &PassiveBoxScript::BoxText)
        .Field("BoxMaterial", &PassiveBoxScript::BoxMaterial)
        .Field("BoxColor", &PassiveBoxScript::BoxColor)
        .Field("Text", &PassiveBoxScript::Text)
        .Field("TextColor", &PassiveBoxScript::TextColor)
        .Field("ActionOpenable", &PassiveBoxScript::ActionOpenable)
        .Field("ActionUnopenable", &PassiveBoxScript::ActionUnopenable);
}

namespace
{

constexpr float kWinDelay = 2;      // s after opening
constexpr float kLabelLift = 0.02f; // above the box floor

} // namespace

void PassiveBoxScript::Start()
{
    FindPattern();
    ResizeBox();
    UpdateColor();
}

void PassiveBoxScript::SetDepth(float newDepth)
{
    BoxDepth = newDepth;
    ResizeBox();
}

void PassiveBoxScript::ResizeBox()
{
    if (engine::GameObject* frame = Frame.Get())
    {
        engine::Transform& t = frame->GetTransform();
        const float y = t.GetLocalPosition().y;
        // The y scale serves as the thickness for x as well. With a thickness of 0.1 and a depth
        // of 4 the frame gets the scale (0.1, 0.1, 4), centred at z 2.
        const float thickness = t.GetLocalScale().y;
        t.SetLocalPosition({0, y, BoxDepth / 2});
        t.SetLocalScale({thickness, thickness, BoxDepth});
    }
    if (engine::TextMesh* label = BoxText.Get())
    {
        engine::Transform& t = label->GetTransform();
        const engine::Vector3 position = t.GetLocalPosition();
        // The height alone is forced; x and z stay as they were.
        t.SetLocalPosition({position.x, kLabelLift, position.z});
    }
    if (engine::GameObject* centre = CenterHolder.Get())
        centre->GetTransform().SetLocalPosition({0, 0, BoxDepth / 2});
}

void PassiveBoxScript::UpdateColor()
{
    engine::GameObject* frame = Frame.Get();
    // The frame's renderer: on the frame itself or on the model under it.
    engine::MeshRenderer* renderer =
        frame ? frame->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
    if (!renderer || !BoxMaterial)
        return;
    // The clone keeps BoxColor off other users of the material.
    std::shared_ptr<engine::Material> material = BoxMaterial->Clone();
    material->SetColor(BoxColor);
    renderer->SetSharedMaterial(material);
}

void PassiveBoxScript::UpdateText()
{
    if (engine::TextMesh* label = BoxText.Get())
    {
        label->SetText(Text);
        label->SetColor(TextColor);
    }
}

void PassiveBoxScript::PlayOpenable()
{
    TrackWithCamera();
    LockPattern();
    LaunchFirework(0);
    if (!IsDeadly)
        StartPendingWin(kWinDelay);
    // Invoked after the pattern is locked and any win is pending, so the actions start from that
    // state.
    ActionOpenable.Invoke();
    PlayOpenSound();
    ScrapeAgainABtest();
}

void PassiveBoxScript::PlayUnopenable()
{
    ActionUnopenable.Invoke();
}

void PassiveBoxScript::LaunchFirework(float delay)
{
    // Looked up at each launch, so canons added under the box since the start fire too.
    for (ConfettiCanonScript* canon : GetGameObject().GetComponentsInChildren<ConfettiCanonScript>(true))
    {
        canon->Delay = delay;
        canon->Fire();
    }
}

void PassiveBoxScript::SetVisible(float, float)
{
    // The box stays as it is, and a pattern showing its row goes on to the next box.
    engine::Log::Error("{}", kVisibilityError);
}

void PassiveBoxScript::SetInvisible()
{
    engine::Log::Error("{}", kVisibilityError);
}

void PassiveBoxScript::ScrapeAgainABtest()
{
    OfferScrapeAgain(kScrapeAgainPlacement);
}

} // namespace course
