#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/FieldCodecs.h"

namespace engine
{

// A controller field in data: the controller's asset path ("animations/hand/Hand.controller.json"), loaded
// through AnimatorController::Load, or null for none. Clones share the controller. Include this where a class
// registers a field of this type.
template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>>
    : fields::CopiedByValue<std::shared_ptr<const AnimatorController>>
{
    static std::string TypeName() { return "AnimatorController"; }
    static bool Read(const nlohmann::json& value, std::shared_ptr<const AnimatorController>& out,
                     FieldReadContext& ctx)
    {
        if (value.is_null())
        {
            out.reset();
            return true;
        }
        if (!value.is_string())
            return ctx.Expected("an animator controller's asset path or null", value);
        std::string error;
        std::shared_ptr<const AnimatorController> controller =
            AnimatorController::Load(value.get<std::string>(), &error);
        if (!controller)
            return ctx.Fail(std::move(error));
        out = std::move(controller);
        return true;
    }
};

} // namespace engine
