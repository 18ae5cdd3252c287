/*
 * Loads materials and textures by path and built-in meshes by kind, and keeps them in process-wide
 * caches so that repeated requests share one object. A material's JSON document is read through
 * Resources, turned into a Material key by key, and may pull in a texture through the texture
 * cache. Failed material and texture loads are not cached, so the next request tries again. The
 * field codecs at the end let JSON fields refer to these shared materials and meshes.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <map>

namespace engine
{

namespace
{

constexpr std::string_view kLoadMaterial = "Loading material";

// The transparent comparison lets find take a string_view without building a std::string.
template <typename T> using Cache = std::map<std::string, std::shared_ptr<T>, std::less<>>;

// The map is built on the first call, so it is ready even for a caller that runs during static
// initialisation.
Cache<Material>& MaterialCache()
{
    static Cache<Material> cache;
    return cache;
}

Cache<Texture>& TextureCache()
{
    static Cache<Texture> cache;
    return cache;
}

std::map<PrimitiveType, std::shared_ptr<Mesh>>& PrimitiveCache()
{
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
    return cache;
}

// Reads document[key] into `out` through its field codec; a missing key keeps `out`, a bad one is logged.
template <typename T>
void ReadKey(const nlohmann::json& document, std::string_view key, T& out, const std::string& file)
{
    auto found = document.find(key);
    if (found == document.end())
        return;
    FieldReadContext ctx;
    ctx.file = file;
    ctx.path = "/" + std::string(key);
    // Read into a temporary, so a value that fails halfway leaves `out` as it was.
    T value{};
    if (FieldCodec<T>::Read(*found, value, ctx))
        out = std::move(value);
    else
        fields::LogError(kLoadMaterial, file, ctx.path, ctx.error);
}

std::shared_ptr<Material> BuildMaterial(const nlohmann::json& document, const std::string& file)
{
    // Unknown keys are only logged; the rest of the document still takes effect.
    for (const std::string& key :
         fields::UnknownKeys(document, {"kind", "name", "shader", "color", "colors", "texture",
                                        "textureScale", "textureOffset", "blend"}))
        fields::LogError(kLoadMaterial, file, "/" + key, "unknown key \"" + key + "\"");

    std::string name = file;
    ReadKey(document, "name", name, file);
    std::string shader = Shader::Default().name;
    ReadKey(document, "shader", shader, file);
    auto material = Material::Create(shader, name);

    // Starting from the material's own value means that a missing or bad key writes back what was
    // already there. Scale, offset and blend below work the same way.
    Color color = material->GetColor();
    ReadKey(document, "color", color, file);
    material->SetColor(color);
    std::map<std::string, Color> colors;
    ReadKey(document, "colors", colors, file);
    // Applied after "color", so an entry here has the last word on a property that both set.
    for (const auto& [property, value] : colors)
        material->SetColor(property, value);

    std::string texture;
    ReadKey(document, "texture", texture, file);
    if (!texture.empty())
        material->SetMainTexture(RenderAssets::LoadTexture(texture));
    Vector2 scale = material->GetMainTextureScale();
    ReadKey(document, "textureScale", scale, file);
    material->SetMainTextureScale(scale);
    Vector2 offset = material->GetMainTextureOffset();
    ReadKey(document, "textureOffset", offset, file);
    material->SetMainTextureOffset(offset);
    BlendMode blend = material->GetBlendMode();
    ReadKey(document, "blend", blend, file);
    material->SetBlendMode(blend);
    return material;
}

// A material asset may be named with or without its ".json": both spellings are one shared material.
std::string_view MaterialKey(std::string_view path)
{
    constexpr std::string_view kExtension = ".json";
    // Removes one suffix at most: "wood.json" and "wood" both give "wood". The result is a view
    // into the caller's text, so it must be copied before it is stored.
    if (path.ends_with(kExtension))
        path.remove_suffix(kExtension.size());
    return path;
}

} // namespace

std::shared_ptr<Material> RenderAssets::LoadMaterial(std::string_view path)
{
    Cache<Material>& cache = MaterialCache();
    if (auto found = cache.find(MaterialKey(path)); found != cache.end())
        return found->second;
    std::string resolved;
    // Reads by the path as given, while the cache uses the shortened key; `resolved` supplies the
    // file name for log messages and the default material name.
    std::optional<nlohmann::json> document =
        Resources::ReadDocument(path, "material", kLoadMaterial, &resolved);
    std::shared_ptr<Material> material = document ? BuildMaterial(*document, resolved) : nullptr;
    if (material)
        cache.emplace(std::string(MaterialKey(path)), material);
    return material;
}

std::shared_ptr<Texture> RenderAssets::LoadTexture(std::string_view path)
{
    Cache<Texture>& cache = TextureCache();
    // Keyed by the exact path, so two spellings of one file give two textures.
    if (auto found = cache.find(path); found != cache.end())
        return found->second;
    std::shared_ptr<Texture> texture = Texture::Load(path);
    if (texture)
        cache.emplace(std::string(path), texture);
    return texture;
}

std::shared_ptr<Mesh> RenderAssets::SharedPrimitive(PrimitiveType type)
{
    // The index operator adds an empty slot for a new kind, and the reference lets the mesh be
    // stored straight into it. Callers get the same mesh, so a change to it shows for all of them;
    // Primitives::Create gives a separate one.
    std::shared_ptr<Mesh>& mesh = PrimitiveCache()[type];
    if (!mesh)
        mesh = Primitives::Create(type);
    return mesh;
}

// Drops only the caches' own references: objects still held elsewhere live on, and later requests
// make new ones beside them.
void RenderAssets::Clear()
{
    MaterialCache().clear();
    TextureCache().clear();
    PrimitiveCache().clear();
}

// JSON null clears the reference, while a failure returns before `out` is changed.
bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& value, std::shared_ptr<Material>& out,
                                                 FieldReadContext& ctx)
{
    if (value.is_null())
    {
        out = nullptr;
        return true;
    }
    if (!value.is_string())
        return ctx.Expected("a material's asset path or null", value);
    std::shared_ptr<Material> material = RenderAssets::LoadMaterial(value.get<std::string>());
    if (!material)
        return ctx.Fail("no material at \"" + value.get<std::string>() + "\"");
    out = std::move(material);
    return true;
}

bool FieldCodec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& value, std::shared_ptr<Mesh>& out,
                                             FieldReadContext& ctx)
{
    if (value.is_null())
    {
        out = nullptr;
        return true;
    }
    PrimitiveType type{};
    // The names listed in the message repeat the table in Primitives::TryParse, so a new kind has
    // to be added to both.
    if (!value.is_string() || !Primitives::TryParse(value.get<std::string>(), type))
        return ctx.Expected("a primitive's name (Box, Cylinder, Sphere, Capsule, Plane, Quad, Ring) or null",
                            value);
    out = RenderAssets::SharedPrimitive(type);
    return true;
}

} // namespace engine
