/*
 * Turns sprite data into a textured quad for the draw list. The field codec reads JSON into a
 * WorldSpriteDef, from which WorldSprite fixes the rectangle and scale. At draw time CollectDraws
 * asks BuiltMesh for the quad, which is rebuilt only when its inputs differ from the recorded
 * ones, and then DrawnMaterial for a material carrying the sprite's texture. GetBounds goes
 * through the same BuiltMesh, so either call may do the rebuild; the mesh and the material copy
 * are mutable caches for that reason.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderAssets.h"

#include <utility>

namespace engine
{

namespace
{

constexpr float kDefaultPixelsPerUnit = 100.0f;

SpriteRect WholeTextureWhenEmpty(const SpriteRect& rect, const Texture* texture)
{
    // One side of 0 or less is enough to drop the whole rect, offset included: {10, 10, 0, 32} on
    // a 64 x 64 texture becomes {0, 0, 64, 64}. Without a texture the rect stays as given.
    if ((rect.width > 0.0f && rect.height > 0.0f) || !texture)
        return rect;
    return {0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
}

} // namespace

// The rect is worked out from m_Texture because def.texture has already been moved from; this
// needs m_Texture to be declared before m_Rect.
WorldSprite::WorldSprite(WorldSpriteDef def)
    : m_Name(std::move(def.name)), m_Texture(std::move(def.texture)),
      m_Rect(WholeTextureWhenEmpty(def.rect, m_Texture.get())), m_Pivot(def.pivot),
      m_PixelsPerUnit(def.pixelsPerUnit)
{
    // WorldSize divides by this value, so zero must not get through.
    if (m_PixelsPerUnit <= 0.0f)
    {
        Log::Error("WorldSprite \"{}\": pixelsPerUnit {} is not positive, using {}", m_Name, m_PixelsPerUnit,
                   kDefaultPixelsPerUnit);
        m_PixelsPerUnit = kDefaultPixelsPerUnit;
    }
}

Vector2 WorldSprite::WorldSize() const
{
    return Vector2(m_Rect.width / m_PixelsPerUnit, m_Rect.height / m_PixelsPerUnit);
}

Vector2 WorldSprite::UVMin() const
{
    if (!m_Texture || m_Texture->Width() <= 0 || m_Texture->Height() <= 0)
        return Vector2(0.0f, 0.0f);
    // In a texture 128 pixels wide, a rect with x 32 and width 32 runs from u = 0.25 here to 0.5
    // in UVMax.
    return Vector2(m_Rect.x / static_cast<float>(m_Texture->Width()),
                   m_Rect.y / static_cast<float>(m_Texture->Height()));
}

Vector2 WorldSprite::UVMax() const
{
    if (!m_Texture || m_Texture->Width() <= 0 || m_Texture->Height() <= 0)
        return Vector2(1.0f, 1.0f);
    return Vector2((m_Rect.x + m_Rect.width) / static_cast<float>(m_Texture->Width()),
                   (m_Rect.y + m_Rect.height) / static_cast<float>(m_Texture->Height()));
}

namespace
{

bool LoadSpriteTexture(const std::string& path, WorldSpriteDef& def, FieldReadContext& ctx)
{
    def.texture = RenderAssets::LoadTexture(path);
    if (!def.texture)
        return ctx.Fail("no texture at \"" + path + "\"");
    // The asset path doubles as the sprite's name, which also names it in the constructor's log
    // message.
    def.name = path;
    return true;
}

bool ReadTexture(const nlohmann::json& value, WorldSpriteDef& def, FieldReadContext& ctx)
{
    std::string path;
    // Puts "texture" on the context's path while the value is read. Only success cuts the path
    // back to its old length; a failure leaves it there.
    const std::size_t length = fields::PushPath(ctx, "texture");
    if (!FieldCodec<std::string>::Read(value, path, ctx) || !LoadSpriteTexture(path, def, ctx))
        return false;
    ctx.path.resize(length);
    return true;
}

bool ReadSpriteObject(const nlohmann::json& value, WorldSpriteDef& def, FieldReadContext& ctx)
{
    if (!fields::CheckKeys(value, {"texture", "rect", "pivot", "pixelsPerUnit"}, ctx))
        return false;
    if (!value.contains("texture"))
        return ctx.Fail("a sprite needs a \"texture\"");
    if (!ReadTexture(value["texture"], def, ctx))
        return false;
    if (value.contains("rect"))
    {
        Vector4 rect;
        if (!fields::ReadNested(value["rect"], rect, ctx, "rect"))
            return false;
        // The four numbers arrive as x, y, width, height, so z and w hold the size.
        def.rect = {rect.x, rect.y, rect.z, rect.w};
    }
    // An absent key leaves the default from WorldSpriteDef in place.
    if (value.contains("pivot") && !fields::ReadNested(value["pivot"], def.pivot, ctx, "pivot"))
        return false;
    if (value.contains("pixelsPerUnit") &&
        !fields::ReadNested(value["pixelsPerUnit"], def.pixelsPerUnit, ctx, "pixelsPerUnit"))
        return false;
    // Rejects the data here, where the constructor would log and fall back to 100.
    if (def.pixelsPerUnit <= 0.0f)
        return ctx.Fail("expected a positive pixelsPerUnit");
    return true;
}

} // namespace

bool FieldCodec<std::shared_ptr<WorldSprite>>::Read(const nlohmann::json& value,
                                                    std::shared_ptr<WorldSprite>& out, FieldReadContext& ctx)
{
    if (value.is_null())
    {
        out = nullptr;
        return true;
    }
    // Everything is read into a local def first, so a failed read leaves `out` unchanged.
    WorldSpriteDef def;
    if (value.is_string())
    {
        if (!LoadSpriteTexture(value.get<std::string>(), def, ctx))
            return false;
    }
    else if (!value.is_object())
        return ctx.Expected("a texture's asset path, a sprite object or null", value);
    else if (!ReadSpriteObject(value, def, ctx))
        return false;
    out = WorldSprite::Create(std::move(def));
    return true;
}

ENGINE_REGISTER_TYPE(SpriteRenderer, "engine.SpriteRenderer")
{
    SpriteRenderer::DescribeFields(type);
}

void SpriteRenderer::DescribeFields(TypeBuilder<SpriteRenderer>& type)
{
    type.Field("sprite", &SpriteRenderer::m_Sprite)
        .Field("color", &SpriteRenderer::m_Color)
        .Field("flipX", &SpriteRenderer::m_FlipX)
        .Field("flipY", &SpriteRenderer::m_FlipY)
        .Field("sortingOrder", &SpriteRenderer::m_SortingOrder);
}

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial()
{
    // Created on first use and shared by every renderer that falls back to it, so a change to it
    // shows on all of them.
    static const std::shared_ptr<Material> material = Material::Create("Sprite", "Sprite-Default");
    return material;
}

void SpriteRenderer::Awake()
{
    // A material already assigned, for instance by data, is kept.
    if (!GetSharedMaterial())
        SetSharedMaterial(DefaultMaterial());
}

bool SpriteRenderer::MeshIsCurrent() const
{
    // Compares the sprite by address, which is enough because a WorldSprite does not change once
    // made. The sorting order is left out as it does not affect the quad.
    return m_Mesh && m_BuiltFrom.sprite == m_Sprite.get() &&
           Color::ExactlyEquals(m_BuiltFrom.color, m_Color) && m_BuiltFrom.flipX == m_FlipX &&
           m_BuiltFrom.flipY == m_FlipY;
}

void SpriteRenderer::RebuildMesh() const
{
    // The mesh object is created once and refilled on later rebuilds, so it keeps the name it got
    // on the first build.
    if (!m_Mesh)
        m_Mesh = Mesh::Create(GetName() + " Sprite");
    m_BuiltFrom = {m_Sprite.get(), m_Color, m_FlipX, m_FlipY};

    // A flip mirrors the quad about the pivot: the pivot moves to the mirrored fraction and the texture
    // coordinates swap ends, which keeps the corners' order (and so the front face) as it is.
    const Vector2 size = m_Sprite->WorldSize();
    const Vector2 pivot = m_Sprite->GetPivot();
    // With width 2 and pivot.x 0.25 the quad spans -0.5 to 1.5; flipped, the pivot becomes 0.75
    // and the span -1.5 to 0.5, its mirror image about the origin.
    const float pivotX = m_FlipX ? 1.0f - pivot.x : pivot.x;
    const float pivotY = m_FlipY ? 1.0f - pivot.y : pivot.y;
    const float left = -pivotX * size.x;
    const float bottom = -pivotY * size.y;
    const float right = left + size.x;
    const float top = bottom + size.y;

    Vector2 uvMin = m_Sprite->UVMin();
    Vector2 uvMax = m_Sprite->UVMax();
    if (m_FlipX)
        std::swap(uvMin.x, uvMax.x);
    if (m_FlipY)
        std::swap(uvMin.y, uvMax.y);

    m_Mesh->Clear();
    // Bottom-left, top-left, top-right, bottom-right: (v1 - v0) x (v2 - v0) points along -z.
    m_Mesh->SetVertices({Vector3(left, bottom, 0.0f), Vector3(left, top, 0.0f), Vector3(right, top, 0.0f),
                         Vector3(right, bottom, 0.0f)});
    // Back matches the side the triangles face, as the winding below gives.
    m_Mesh->SetNormals(std::vector<Vector3>(4, Vector3::Back()));
    m_Mesh->SetUV({Vector2(uvMin.x, uvMin.y), Vector2(uvMin.x, uvMax.y), Vector2(uvMax.x, uvMax.y),
                   Vector2(uvMax.x, uvMin.y)});
    m_Mesh->SetColors(std::vector<Color>(4, m_Color));
    m_Mesh->SetTriangles({0, 1, 2, 0, 2, 3});
}

const Mesh* SpriteRenderer::BuiltMesh() const
{
    if (!m_Sprite)
        return nullptr;
    if (!MeshIsCurrent())
        RebuildMesh();
    // The pointer stays owned by m_Mesh, and a later rebuild changes the contents behind it.
    return m_Mesh.get();
}

Bounds SpriteRenderer::GetBounds() const
{
    const Mesh* mesh = BuiltMesh();
    if (!mesh)
        return {GetTransform().GetPosition(), Vector3::Zero()};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

// Needs a sprite: m_Sprite is dereferenced unchecked, so call it only after BuiltMesh has returned
// a mesh.
const Material* SpriteRenderer::DrawnMaterial() const
{
    const Material* material = GetSharedMaterial().get();
    const std::shared_ptr<Texture>& texture = m_Sprite->GetTexture();
    // No copy is made when the material already shows the right texture or the sprite has none; in
    // the latter case the material's own main texture stays in use.
    if (!material || !texture || material->GetMainTexture() == texture)
        return material;
    // Allocated once, then overwritten at each draw, so the address given to the draw list stays
    // the same. The texture must be set after the copy, which would otherwise replace it.
    if (!m_TexturedMaterial)
        m_TexturedMaterial = std::make_shared<Material>(*material);
    *m_TexturedMaterial = *material;
    m_TexturedMaterial->SetMainTexture(texture);
    return m_TexturedMaterial.get();
}

void SpriteRenderer::CollectDraws(DrawList& list) const
{
    const Mesh* mesh = BuiltMesh();
    if (!mesh)
        return;
    // Slot 0 may still be empty if the material was cleared after Awake; then nothing is added.
    if (const Material* material = DrawnMaterial())
        list.Add({mesh, 0, material, GetTransform().LocalToWorldMatrix(), m_SortingOrder});
}

} // namespace engine
