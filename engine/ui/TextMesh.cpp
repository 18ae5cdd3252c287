/*
 * Turns styled text into a mesh of quads, doing the work when a result is asked for. The setters
 * store a value and set m_Dirty; GetBounds and CollectDraws go through GetMesh, which calls
 * Rebuild when that flag is set or no mesh exists yet. Rebuild parses and lays out the text,
 * groups the quads by texture, and fills the mesh and m_Materials in the same order. The const
 * queries can do this because the cached members are mutable.
 */
#include "engine/ui/TextMesh.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiFieldCodecs.h"

#include <map>

namespace engine
{

ENGINE_REGISTER_TYPE(TextMesh, "engine.TextMesh")
{
    TextMesh::DescribeFields(type);
}

void TextMesh::DescribeFields(TypeBuilder<TextMesh>& type)
{
    type.Field("text", &TextMesh::m_Text)
        .Field("fontSize", &TextMesh::m_FontSize)
        .Field("characterSize", &TextMesh::m_CharacterSize)
        .Field("anchor", &TextMesh::m_Anchor)
        .Field("lineSpacing", &TextMesh::m_LineSpacing)
        .Field("color", &TextMesh::m_Color)
        .Field("richText", &TextMesh::m_RichText)
        .Field("sprites", &TextMesh::m_Sprites);
}

namespace
{
// Strike-through quads have no texture; the mesh draws them with this one.
const std::shared_ptr<Texture>& WhiteTexture()
{
    // Made on the first call and then shared; its one address also keeps the strike-through quads
    // in one slot of Rebuild's texture map.
    static const std::shared_ptr<Texture> white =
        Texture::Solid(Color32(255, 255, 255, 255), "TextMeshWhite");
    return white;
}

// The vertices and triangles of one texture's quads.
struct SubMeshData
{
    std::shared_ptr<Texture> texture;
    std::vector<uint32_t> indices;
};
} // namespace

void TextMesh::SetText(std::string text)
{
    m_Text = std::move(text);
    MarkDirty();
}
void TextMesh::SetFontSize(float size)
{
    m_FontSize = size;
    MarkDirty();
}
void TextMesh::SetCharacterSize(float size)
{
    m_CharacterSize = size;
    MarkDirty();
}
void TextMesh::SetAnchor(TextAnchor anchor)
{
    m_Anchor = anchor;
    MarkDirty();
}
void TextMesh::SetLineSpacing(float spacing)
{
    m_LineSpacing = spacing;
    MarkDirty();
}
void TextMesh::SetColor(const Color& color)
{
    m_Color = color;
    MarkDirty();
}
void TextMesh::SetRichText(bool richText)
{
    m_RichText = richText;
    MarkDirty();
}
void TextMesh::SetFont(std::shared_ptr<Font> font)
{
    m_Font = std::move(font);
    MarkDirty();
}
void TextMesh::SetSprites(std::vector<Sprite> sprites)
{
    m_Sprites = std::move(sprites);
    MarkDirty();
}

const Mesh& TextMesh::GetMesh() const
{
    if (m_Dirty || !m_Mesh)
        Rebuild();
    return *m_Mesh;
}

// Refills the existing Mesh object rather than replacing it, so a reference from GetMesh stays
// good but shows the new text afterwards.
void TextMesh::Rebuild() const
{
    m_Dirty = false;
    if (!m_Mesh)
        m_Mesh = Mesh::Create("TextMesh");
    m_Mesh->Clear();
    m_Mesh->MarkDynamic();
    m_Materials.clear();

    const std::shared_ptr<Font> font = m_Font ? m_Font : Font::Default();
    // Without a valid font the mesh and materials stay cleared, and CollectDraws adds nothing.
    if (!font->IsValid())
        return;
    const TextLayout layout = LayOutText(RichText::Parse(m_Text, m_RichText), *font, m_Sprites, {},
                                         m_FontSize, {m_Anchor, TextOverflow::Overflow, m_LineSpacing});

    // The textures in first-use order, each quad's corners in the winding whose front faces -z.
    std::vector<SubMeshData> subMeshes;
    std::map<const Texture*, size_t> slotOf;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    for (const TextQuad& quad : layout.quads)
    {
        const Texture* texture = quad.texture ? quad.texture : WhiteTexture().get();
        // For a new texture the slot is the index that push_back gives its entry below; for a
        // known one emplace changes nothing and returns the old slot. Quads using atlas, sprite,
        // atlas get slots 0, 1, 0.
        auto [slot, added] = slotOf.emplace(texture, subMeshes.size());
        if (added)
        {
            // A quad has just a bare pointer, so the shared owner is looked up here for the
            // material to hold.
            std::shared_ptr<Texture> held = texture == font->Atlas().get() ? font->Atlas() : WhiteTexture();
            for (const Sprite& sprite : m_Sprites)
                if (sprite.texture.get() == texture)
                    held = sprite.texture;
            subMeshes.push_back({held, {}});
        }
        const auto first = static_cast<uint32_t>(vertices.size());
        const Rect& r = quad.rect;
        const Rect& uv = quad.uv;
        const Vector2 corners[4] = {r.Min(), {r.x, r.y + r.height}, r.Max(), {r.x + r.width, r.y}};
        const Vector2 uvCorners[4] = {uv.Min(), {uv.x, uv.y + uv.height}, uv.Max(), {uv.x + uv.width, uv.y}};
        // A quad's own colour replaces the component's red, green and blue but is still faded by
        // its alpha: 0.5 and 0.5 give 0.25.
        const Color color =
            quad.color ? Color(quad.color->r, quad.color->g, quad.color->b, quad.color->a * m_Color.a)
                       : m_Color;
        for (int i = 0; i < 4; ++i)
        {
            vertices.emplace_back(corners[i].x * m_CharacterSize, corners[i].y * m_CharacterSize, 0.0f);
            uvs.push_back(uvCorners[i]);
            colors.push_back(color);
        }
        // Two triangles sharing the diagonal 0-2. For the second quad first is 4, giving 4, 5, 6
        // and 4, 6, 7.
        for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
            subMeshes[slot->second].indices.push_back(first + index);
    }

    // Taken before the vector is moved from, after which its size cannot be relied on.
    const size_t vertexCount = vertices.size();
    m_Mesh->SetVertices(std::move(vertices));
    m_Mesh->SetNormals(std::vector<Vector3>(vertexCount, Vector3::Back()));
    m_Mesh->SetUV(std::move(uvs));
    m_Mesh->SetColors(std::move(colors));
    m_Mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
    // Material i belongs to sub-mesh i, a pairing CollectDraws relies on.
    for (size_t i = 0; i < subMeshes.size(); ++i)
    {
        m_Mesh->SetTriangles(std::move(subMeshes[i].indices), static_cast<int>(i));
        auto material = Material::Create("Sprite", "TextMesh");
        material->SetMainTexture(subMeshes[i].texture);
        m_Materials.push_back(std::move(material));
    }
    m_Mesh->RecalculateBounds();
}

Bounds TextMesh::GetBounds() const
{
    return GetMesh().GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

void TextMesh::CollectDraws(DrawList& list) const
{
    const Mesh& mesh = GetMesh();
    if (mesh.VertexCount() == 0)
        return;
    const Matrix4x4 localToWorld = GetTransform().LocalToWorldMatrix();
    // The items get bare pointers; this component owns the mesh and materials, and the next
    // Rebuild drops these materials.
    for (size_t i = 0; i < m_Materials.size(); ++i)
        list.Add({&mesh, static_cast<int>(i), m_Materials[i].get(), localToWorld});
}

} // namespace engine
