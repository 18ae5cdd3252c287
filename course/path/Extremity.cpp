/*
 * Registers the gold material as data, while the renderer handle is not registered and gets its
 * value from a search in Awake.
 */
#include "course/path/Extremity.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"

namespace course
{

ENGINE_REGISTER_TYPE(Extremity, "course.Extremity")
{
    type.Field("m_GoldMat", &Extremity::m_GoldMat);
}

void Extremity::Awake()
{
    m_MeshRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
}

} // namespace course
