#pragma once

#include "engine/render/RendererComponent.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Mesh;

// 3D text: rich text laid out in its object's local x-y plane (facing -z, read from a camera looking along
// +z) and drawn through the render path as a mesh of textured quads: one sub-mesh and one transparent
// "Sprite" material per texture (the font's atlas, each inline sprite's texture, white for strike-through);
// the colour is in the vertices. The anchor is where the object's origin sits on the block of lines, and
// also how the lines align. Lines break only at line breaks. The mesh is rebuilt on the next query or draw
// after a change. Main thread only.
class TextMesh : public RendererComponent
{
    ENGINE_TYPE(TextMesh, RendererComponent)
public:
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    // The text's size in font pixels (ascender to descender), times the character size in world units.
    float GetFontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    TextAnchor GetAnchor() const { return m_Anchor; }
    void SetAnchor(TextAnchor anchor);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    Color GetColor() const { return m_Color; }
    void SetColor(const Color& color);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText);
    // Null = Font::Default().
    void SetFont(std::shared_ptr<Font> font);
    void SetSprites(std::vector<Sprite> sprites);

    // The mesh as last built (built now when stale); local units are world units before the transform.
    const Mesh& GetMesh() const;

    Bounds GetBounds() const override;
    void CollectDraws(DrawList& list) const override;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<TextMesh>& type);

private:
    void MarkDirty() { m_Dirty = true; }
    void Rebuild() const;

    std::string m_Text;
    float m_FontSize = 40.0f;
    float m_CharacterSize = 0.025f; // world units per font pixel: a 40-pixel text is one unit high
    TextAnchor m_Anchor = TextAnchor::MiddleCenter;
    float m_LineSpacing = 1.0f;
    Color m_Color = Color::White();
    bool m_RichText = true;
    std::shared_ptr<Font> m_Font;
    std::vector<Sprite> m_Sprites;

    // Built from the fields above on demand.
    mutable bool m_Dirty = true;
    mutable std::shared_ptr<Mesh> m_Mesh;
    mutable std::vector<std::shared_ptr<Material>> m_Materials;
};

} // namespace engine
