#pragma once

#include "engine/core/FieldCodecs.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string_view>

namespace engine
{

// Render assets by path, loaded once and shared (asset paths relative to the asset folder).
//
// A material file (assets/materials/<Name>.json):
//   {"kind": "material", "name": "Saw", "shader": "Lit", "color": "#D02020",
//    "colors": {"_ColorLine": "#202020"}, "texture": "sprites/Wood.png",
//    "textureScale": [1, 4], "textureOffset": [0, 0], "blend": "Opaque"}
// Only "kind" is required; colours are HTML strings or [r, g, b(, a)]; "blend" defaults to the shader's.
// Properties the shader lacks are ignored. Errors are logged with the file and key, and the value keeps
// its default.
class RenderAssets
{
public:
    // The material at `path` (".json" may be left out); nullptr, logged, when the file is missing or is not
    // a material. The same path always gives the same shared material.
    static std::shared_ptr<Material> LoadMaterial(std::string_view path);
    // The texture at `path`; nullptr, logged, when missing or not an image. Cached like materials.
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // One shared mesh per primitive kind (do not change it: make your own with Primitives::Create).
    static std::shared_ptr<Mesh> SharedPrimitive(PrimitiveType type);

    // Forgets the caches (what was handed out stays alive with its holders).
    static void Clear();
};

// Fields that hold a material: the asset path as a string, or null. Clones share the material.
template <> struct FieldCodec<std::shared_ptr<Material>> : fields::CopiedByValue<std::shared_ptr<Material>>
{
    static std::string TypeName() { return "Material"; }
    static bool Read(const nlohmann::json& value, std::shared_ptr<Material>& out, FieldReadContext& ctx);
};

// Fields that hold a mesh: a primitive's name ("Box", "Cylinder", ...; the shared primitive), or null.
// Clones share the mesh.
template <> struct FieldCodec<std::shared_ptr<Mesh>> : fields::CopiedByValue<std::shared_ptr<Mesh>>
{
    static std::string TypeName() { return "Mesh"; }
    static bool Read(const nlohmann::json& value, std::shared_ptr<Mesh>& out, FieldReadContext& ctx);
};

} // namespace engine
