/*
 * Registers the three theme colours as data fields, so stored themes can replace the defaults in
 * the header.
 */
#include "run/ambience/ColorTheme.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"

namespace run
{

ENGINE_REGISTER_TYPE(ColorTheme, "run.ColorTheme")
{
    type.Field("Background", &ColorTheme::Background)
        .Field("Obstacle", &ColorTheme::Obstacle)
        .Field("Brick", &ColorTheme::Brick);
}

} // namespace run
