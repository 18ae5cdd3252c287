#pragma once

#include "engine/core/EnumInfo.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// How a material's colour meets what is already drawn.
enum class BlendMode
{
    Opaque,      // writes depth, no blending
    Transparent, // alpha blending, drawn after opaque things, no depth writes
    Additive,    // adds colour times alpha, drawn after opaque things, no depth writes
};
ENGINE_REGISTER_ENUM(BlendMode, {{"Opaque", BlendMode::Opaque},
                                 {"Transparent", BlendMode::Transparent},
                                 {"Additive", BlendMode::Additive}})

// One of the built-in shaders, found by name. Every shader multiplies the main colour "_Color", the main
// texture (times its scale, plus its offset) and the vertex colours; the rest differs:
//   "Lit"        directional, ambient and point lights, fog
//   "Unlit"      no lighting, fog
//   "LitLine"    as "Lit"; dark texels take the colour "_ColorLine" (lines drawn on bricks and walls)
//   "Particles"  no lighting, no fog, additive, times "_TintColor" (times 2, so the default grey is neutral)
//   "Sprite"     no lighting, no fog, transparent
struct Shader
{
    std::string name;
    // Colour properties the shader reads ("_Color" among them), each with its default value.
    std::vector<std::pair<std::string, std::array<float, 4>>> colorProperties;
    bool lit = true;
    bool fog = true;
    bool lineColor = false;
    bool tintColor = false;
    BlendMode defaultBlend = BlendMode::Opaque;

    bool HasColor(std::string_view property) const;

    // The shader of that name; nullptr for an unknown name.
    static const Shader* Find(std::string_view name);
    // "Lit": what a material falls back to.
    static const Shader& Default();
};

} // namespace engine
