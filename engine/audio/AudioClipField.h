#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodecs.h"

namespace engine
{

// A clip field in data: the clip's asset path ("sounds/COIN.wav"), loaded through AudioClip::Load, or null
// for none. Clones share the clip. Include this where a class registers a field of this type.
template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> : fields::CopiedByValue<std::shared_ptr<const AudioClip>>
{
    static std::string TypeName() { return "AudioClip"; }
    static bool Read(const nlohmann::json& value, std::shared_ptr<const AudioClip>& out,
                     FieldReadContext& ctx)
    {
        if (value.is_null())
        {
            out.reset();
            return true;
        }
        if (!value.is_string())
            return ctx.Expected("a sound's asset path or null", value);
        std::string error;
        std::shared_ptr<const AudioClip> clip = AudioClip::Load(value.get<std::string>(), &error);
        if (!clip)
            return ctx.Fail(std::move(error));
        out = std::move(clip);
        return true;
    }
};

} // namespace engine
