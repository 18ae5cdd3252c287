/*
 * Swaps an object's materials at its first frame for the players of one cohort.
 */
#include "sdk/variants/NewMaterials.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "sdk/config/CohortNames.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(NewMaterials, "sdk.NewMaterials")
{
    type.Field("ABTestName", &NewMaterials::ABTestName);
    type.Field("Mats", &NewMaterials::Mats);
}

void NewMaterials::Start()
{
    _renderer = GetGameObject().GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* renderer = _renderer.Get();
    // The cohort is looked up last, so an unset ABTestName never reaches IsPlayerCohort, and an
    // empty Mats never replaces the materials the renderer already has.
    if (!renderer || ABTestName.empty() || Mats.empty() || !IsPlayerCohort(ABTestName))
        return;
    renderer->SetSharedMaterials(Mats);
}

} // namespace sdk
