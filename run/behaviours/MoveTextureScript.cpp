/*
 * Scrolls a texture along y on a private copy of the object's material. Start makes the copy and
 * sets its tiling; MoveTexture, called from outside with a distance, shifts the offset and does
 * nothing if Start made no copy.
 */
#include "run/behaviours/MoveTextureScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace run
{

ENGINE_REGISTER_TYPE(MoveTextureScript, "run.MoveTextureScript")
{
    type.Field("Tiling", &MoveTextureScript::Tiling);
}

namespace
{
constexpr float kOffsetWrap = 100.0f; // keeps the offset small; the texture repeats
}

void MoveTextureScript::Start()
{
    ObjectMeshRenderer = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* renderer = ObjectMeshRenderer.Get();
    const std::shared_ptr<engine::Material> shared = renderer ? renderer->GetSharedMaterial() : nullptr;
    if (!shared)
    {
        engine::Log::Error("MoveTextureScript.Start: object '{}' has no mesh renderer with a material; its "
                           "texture does not scroll",
                           GetName());
        return;
    }
    // Without the copy, every object using the shared material would scroll too.
    MaterialCopy = std::make_shared<engine::Material>(*shared);
    renderer->SetSharedMaterial(MaterialCopy);
    InitTiling = MaterialCopy->GetMainTextureScale();
    MaterialCopy->SetMainTextureScale({InitTiling.x, InitTiling.y * Tiling});
}

void MoveTextureScript::MoveTexture(float lengh)
{
    if (!MaterialCopy)
        return;
    engine::Vector2 offset = MaterialCopy->GetMainTextureOffset();
    // Scaled by the original tiling, without Tiling: 2 and a lengh of 0.5 add 1.
    offset.y += InitTiling.y * lengh;
    // Dropping 100 whole repeats is invisible: 100.25 shows the same as 0.25.
    if (offset.y > kOffsetWrap)
        offset.y -= kOffsetWrap;
    MaterialCopy->SetMainTextureOffset(offset);
}

} // namespace run
