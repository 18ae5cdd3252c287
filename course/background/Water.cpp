/*
 * Swaps the shared material in Start on the renderer that Awake found on the same object; without
 * a renderer or a material, nothing changes.
 */
#include "course/background/Water.h"
#include "engine/core/FieldCodecs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"

namespace course
{

ENGINE_REGISTER_TYPE(Water, "course.Water")
{
    type.Field("m_WaterMatLowPerf", &Water::m_WaterMatLowPerf);
}

void Water::Awake()
{
    m_MeshRenderer = GetComponent<engine::MeshRenderer>();
}

void Water::Start()
{
    if (engine::MeshRenderer* renderer = m_MeshRenderer.Get(); renderer && m_WaterMatLowPerf)
        renderer->SetSharedMaterial(m_WaterMatLowPerf);
}

} // namespace course
