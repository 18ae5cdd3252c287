#pragma once

#include "course/lootboxes/LootBoxCreatorScript.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/CollisionListener.h"
#include "engine/render/MeshRenderer.h"

#include <memory>

namespace engine
{
class Material;
}

namespace course
{

// A button on the track that keeps its row of loot boxes hidden until a roll hits it; the boxes then appear
// one after the other and stay.
class InvisibleBoxButton : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(InvisibleBoxButton, engine::Component)
public:
    static constexpr int kColorSlot = 1;
    static constexpr float kPushDistance = 0.5f;
    static constexpr float kPushSeconds = 0.1f;

    engine::Handle<engine::MeshRenderer> ButtonStart;
    engine::Handle<engine::MeshRenderer> ButtonEnd;
    engine::Handle<LootBoxCreatorScript> LootBoxCreator;
    std::shared_ptr<engine::Material> GreenMaterial; // on
    std::shared_ptr<engine::Material> RedMaterial;   // off
    float ShowBoxDelay = 1;                          // seconds before the boxes appear

    void OnCollisionEnter(const engine::Collision& collision) override;
    void TurnON();
    void TurnOFF();
    // The renderer's shared materials with entry `matID` replaced by `newMaterial` (nothing when the
    // renderer has no such entry).
    static void ChangeButtonColor(engine::RendererComponent& buttonRenderer,
                                  std::shared_ptr<engine::Material> newMaterial, int matID);

protected:
    void Start() override;

private:
    void Paint(const std::shared_ptr<engine::Material>& material);
    void PushStartButton(float direction);
};

} // namespace course
