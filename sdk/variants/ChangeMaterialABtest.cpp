/*
 * Gives the object's renderer a new list of shared materials as soon as it wakes, without asking
 * for a cohort; an object that has no renderer is left as it is.
 */
#include "sdk/variants/ChangeMaterialABtest.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RendererComponent.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(ChangeMaterialABtest, "sdk.ChangeMaterialABtest")
{
    type.Field("NewMaterials", &ChangeMaterialABtest::NewMaterials);
}

void ChangeMaterialABtest::Awake()
{
    if (engine::RendererComponent* renderer = GetGameObject().GetComponent<engine::RendererComponent>())
        renderer->SetSharedMaterials(NewMaterials);
}

} // namespace sdk
