/*
 * Switches a row of loot boxes from hidden to shown when a roll hits the button. Start calls
 * TurnOFF and a roll's collision calls TurnON; each sets the boxes' visibility, repaints both
 * button parts and shifts the start part. Paint relies on ChangeButtonColor, which swaps one
 * material slot of a renderer.
 */
#include "course/pickups/InvisibleBoxButton.h"

#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderAssets.h"
#include "foundation/kit/MyLib.h"
#include "run/roll/SpiralScrit.h"

#include <vector>

namespace course
{

ENGINE_REGISTER_TYPE(InvisibleBoxButton, "course.InvisibleBoxButton")
{
    type.Implements<engine::CollisionListener>()
        .Field("ButtonStart", &InvisibleBoxButton::ButtonStart)
        .Field("ButtonEnd", &InvisibleBoxButton::ButtonEnd)
        .Field("LootBoxCreator", &InvisibleBoxButton::LootBoxCreator)
        .Field("GreenMaterial", &InvisibleBoxButton::GreenMaterial)
        .Field("RedMaterial", &InvisibleBoxButton::RedMaterial)
        .Field("ShowBoxDelay", &InvisibleBoxButton::ShowBoxDelay);
}

namespace
{

LootBoxPatternScript* PatternOf(const engine::Handle<LootBoxCreatorScript>& creator)
{
    const LootBoxCreatorScript* script = creator.Get();
    // The pattern is looked up on each use, so a switch acts on the creator's current one. With
    // none, the button still changes colour and moves.
    return script ? script->CurrentPattern.Get() : nullptr;
}

} // namespace

void InvisibleBoxButton::Start()
{
    TurnOFF();
}

void InvisibleBoxButton::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject && collision.gameObject->GetComponentInParent<run::SpiralScrit>())
        TurnON();
}

void InvisibleBoxButton::TurnOFF()
{
    if (LootBoxPatternScript* pattern = PatternOf(LootBoxCreator))
        pattern->SetInvisible();
    Paint(RedMaterial);
    PushStartButton(1);
}

void InvisibleBoxButton::TurnON()
{
    if (LootBoxPatternScript* pattern = PatternOf(LootBoxCreator))
        pattern->SetVisible(ShowBoxDelay);
    Paint(GreenMaterial);
    // The opposite sign undoes the push made by TurnOFF: 0.5 forward at the start, 0.5 back on a
    // hit.
    PushStartButton(-1);
}

void InvisibleBoxButton::Paint(const std::shared_ptr<engine::Material>& material)
{
    if (engine::MeshRenderer* start = ButtonStart.Get())
        ChangeButtonColor(*start, material, kColorSlot);
    if (engine::MeshRenderer* end = ButtonEnd.Get())
        ChangeButtonColor(*end, material, kColorSlot);
}

void InvisibleBoxButton::PushStartButton(float direction)
{
    engine::MeshRenderer* start = ButtonStart.Get();
    if (!start)
        return;
    engine::Transform& transform = start->GetTransform();
    // Along the button's own forward axis (world units), from where the previous push was heading.
    foundation::MyLib::MoveObjectFrom(transform, transform.Forward() * (kPushDistance * direction), nullptr,
                                      kPushSeconds, 0);
}

void InvisibleBoxButton::ChangeButtonColor(engine::RendererComponent& buttonRenderer,
                                           std::shared_ptr<engine::Material> newMaterial, int matID)
{
    // The list is changed as a local copy and handed back whole, so the other slots keep their
    // materials. The material objects are not edited, which leaves other renderers that share them
    // unchanged.
    std::vector<std::shared_ptr<engine::Material>> materials = buttonRenderer.GetSharedMaterials();
    // A renderer with a single material has no slot 1 and keeps its look.
    if (matID < 0 || static_cast<size_t>(matID) >= materials.size())
        return;
    materials[static_cast<size_t>(matID)] = std::move(newMaterial);
    buttonRenderer.SetSharedMaterials(std::move(materials));
}

} // namespace course
