/*
 * Holds a fixed table of shader descriptions and answers lookups in it: Find searches by name,
 * Default takes the first row. Both return references into the table, so nothing is copied or
 * owned by the caller.
 */
#include "engine/render/Shader.h"

#include <algorithm>

namespace engine
{

namespace
{

using Defaults = std::array<float, 4>;
constexpr Defaults kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr Defaults kGrey = {0.5f, 0.5f, 0.5f, 0.5f};
constexpr Defaults kBlack = {0.0f, 0.0f, 0.0f, 1.0f};

const std::vector<Shader>& BuiltInShaders()
{
    // Built on the first call and kept until the program exits, so pointers from Find stay valid.
    // The four flags in a row are lit, fog, lineColor and tintColor.
    static const std::vector<Shader> shaders = {
        {"Lit", {{"_Color", kWhite}}, true, true, false, false, BlendMode::Opaque},
        {"Unlit", {{"_Color", kWhite}}, false, true, false, false, BlendMode::Opaque},
        {"LitLine", {{"_Color", kWhite}, {"_ColorLine", kBlack}}, true, true, true, false, BlendMode::Opaque},
        {"Particles",
         {{"_Color", kWhite}, {"_TintColor", kGrey}},
         false,
         false,
         false,
         true,
         BlendMode::Additive},
        {"Sprite", {{"_Color", kWhite}}, false, false, false, false, BlendMode::Transparent},
    };
    return shaders;
}

} // namespace

bool Shader::HasColor(std::string_view property) const
{
    return std::any_of(colorProperties.begin(), colorProperties.end(),
                       [&](const auto& entry) { return entry.first == property; });
}

const Shader* Shader::Find(std::string_view name)
{
    for (const Shader& shader : BuiltInShaders())
        if (shader.name == name)
            return &shader;
    return nullptr;
}

const Shader& Shader::Default()
{
    // Relies on "Lit" being the first row.
    return BuiltInShaders().front();
}

} // namespace engine
