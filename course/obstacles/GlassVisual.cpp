/*
 * Switches one look of a pane between its intact and broken models, never leaving both shown, and
 * collects the bodies its owner will throw.
 */
#include "course/obstacles/GlassVisual.h"

#include "course/obstacles/BrokenModel.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(GlassVisual, "course.GlassVisual")
{
    type.Field("m_IntactObject", &GlassVisual::m_IntactObject)
        .Field("m_BrokenObject", &GlassVisual::m_BrokenObject);
}

void GlassVisual::Awake()
{
    // The search covers this whole object, not just m_BrokenObject.
    BrokenParts = BrokenModel::BodiesOf(&GetGameObject());
}

void GlassVisual::InitDisplay(bool shown)
{
    // Passing false hides both models, which removes the look not in use.
    BrokenModel::SetShown(m_IntactObject, shown);
    BrokenModel::SetShown(m_BrokenObject, false);
}

void GlassVisual::ShowBroken()
{
    BrokenModel::ShowBroken(m_IntactObject, m_BrokenObject);
}

} // namespace course
