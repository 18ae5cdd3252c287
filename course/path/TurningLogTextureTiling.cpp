/*
 * Gives a log piece its own copy of a wood material and sets that copy's texture scale and offset
 * from the piece's length, angle and distance along the log. Awake stores the starting scale and
 * each refresh works from it, so repeated refreshes do not build up.
 */
#include "course/path/TurningLogTextureTiling.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <vector>

namespace course
{

ENGINE_REGISTER_TYPE(TurningLogTextureTiling, "course.TurningLogTextureTiling")
{
    type.Field("MainMaterialID", &TurningLogTextureTiling::MainMaterialID);
}

namespace
{
constexpr float kFullTurn = 360.0f;
}

void TurningLogTextureTiling::Awake()
{
    MR = GetComponentInChildren<engine::MeshRenderer>(true);
    engine::MeshRenderer* renderer = MR.Get();
    std::vector<std::shared_ptr<engine::Material>> materials;
    if (renderer)
        materials = renderer->GetSharedMaterials();
    const bool slotExists = MainMaterialID >= 0 && static_cast<size_t>(MainMaterialID) < materials.size();
    // Returning here leaves MainMaterial null, which turns later refreshes into no-ops.
    if (!slotExists || !materials[static_cast<size_t>(MainMaterialID)])
    {
        engine::Log::Error(
            "TurningLogTextureTiling.Awake: object '{}' has no mesh renderer with a material in "
            "slot {}; its texture does not follow the log",
            GetName(), MainMaterialID);
        return;
    }
    std::shared_ptr<engine::Material>& slot = materials[static_cast<size_t>(MainMaterialID)];
    // A copy, because changing the shared material would shift the texture of other pieces using
    // it.
    MainMaterial = slot->Clone();
    slot = MainMaterial;
    renderer->SetSharedMaterials(std::move(materials));
    InitTextureScale = MainMaterial->GetMainTextureScale();
    InitTextureOffset = MainMaterial->GetMainTextureOffset();
    RefreshTexture();
}

void TurningLogTextureTiling::RefreshTexture(const engine::Transform& rotatingPart)
{
    if (!MainMaterial)
        return;
    const engine::Transform& self = GetTransform();
    const float angle = engine::Vector3::SignedAngle(self.Right(), rotatingPart.Right(), rotatingPart.Up());
    const float distance = engine::Vector3::Distance(rotatingPart.GetPosition(), self.GetPosition());
    // With a y scale of 0.5, a piece of length 3 at distance 4 gets v scale 1.5 and offset 2. A
    // piece following at distance 7 starts at 3.5, just where this one stops. An angle of 90 with
    // x scale 2 gives a u offset of 0.5.
    MainMaterial->SetMainTextureScale({InitTextureScale.x, InitTextureScale.y * self.GetLocalScale().y});
    MainMaterial->SetMainTextureOffset(
        {angle * InitTextureScale.x / kFullTurn, InitTextureScale.y * distance});
}

void TurningLogTextureTiling::RefreshTexture()
{
    if (const engine::Transform* parent = GetTransform().GetParent())
        RefreshTexture(*parent);
}

} // namespace course
