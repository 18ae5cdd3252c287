#pragma once

#include "engine/core/FieldCodecs.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine
{

// A rectangle of a texture in pixels, from the bottom-left (rows bottom-up, as textures store them).
struct SpriteRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const SpriteRect&) const = default;
};

// What a sprite is made from. A rect of width or height 0 takes the whole texture.
struct WorldSpriteDef
{
    std::string name = "Sprite";
    // May be null: the sprite samples white, and the rect gives its size in pixels.
    std::shared_ptr<Texture> texture = nullptr;
    SpriteRect rect = {};
    // The point of the rect that sits at the renderer's origin, as a fraction of the rect (0.5, 0.5 the
    // centre, (0, 0) the bottom-left corner).
    Vector2 pivot = Vector2(0.5f, 0.5f);
    // Texture pixels per world unit: a 100-pixel-wide sprite at 100 is one unit wide.
    float pixelsPerUnit = 100.0f;
};

// A picture placed in the world by SpriteRenderer (UI images use their own sprite record): a rectangle of a
// texture with a pivot and a scale. Immutable once made; shared through std::shared_ptr (the texture lives as
// long as the sprite).
class WorldSprite
{
public:
    // A pixels-per-unit value of 0 or less logs an error and uses 100.
    explicit WorldSprite(WorldSpriteDef def);
    static std::shared_ptr<WorldSprite> Create(WorldSpriteDef def)
    {
        return std::make_shared<WorldSprite>(std::move(def));
    }

    const std::string& GetName() const { return m_Name; }
    // May be null.
    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    const SpriteRect& GetRect() const { return m_Rect; }
    Vector2 GetPivot() const { return m_Pivot; }
    float GetPixelsPerUnit() const { return m_PixelsPerUnit; }

    // The size in world units (the rect over pixels per unit).
    Vector2 WorldSize() const;
    // The rect's corners in texture coordinates ([0, 1] over the texture; (0, 0) to (1, 1) without one).
    Vector2 UVMin() const;
    Vector2 UVMax() const;

private:
    std::string m_Name;
    std::shared_ptr<Texture> m_Texture;
    SpriteRect m_Rect;
    Vector2 m_Pivot;
    float m_PixelsPerUnit = 100.0f;
};

// Fields that hold a sprite: a texture's asset path (the whole texture, centre pivot, 100 pixels per unit),
// {"texture": "sprites/Hand.png", "rect": [x, y, width, height], "pivot": [0.5, 0], "pixelsPerUnit": 100}
// (every key but "texture" optional), or null. Clones share the sprite.
template <>
struct FieldCodec<std::shared_ptr<WorldSprite>> : fields::CopiedByValue<std::shared_ptr<WorldSprite>>
{
    static std::string TypeName() { return "WorldSprite"; }
    static bool Read(const nlohmann::json& value, std::shared_ptr<WorldSprite>& out, FieldReadContext& ctx);
};

// Draws a sprite as a quad in its object's xy plane, facing -z, with the sprite's pivot at the object's
// origin; the colour tints it through the vertex colours (the material stays untouched). Flipping mirrors
// the quad about the pivot.
//
// Material: slot 0, or the shared default sprite material (shader "Sprite") when the slot is empty on
// Awake. When the material's main texture is not the sprite's, the renderer draws a private copy of the
// material with the sprite's texture, refreshed from the material at every draw (changes to the shared
// material still show).
//
// Sorting order is kept for the game to read and set; back ends order transparent draws far to near.
class SpriteRenderer final : public RendererComponent
{
    ENGINE_TYPE(SpriteRenderer, RendererComponent)
public:
    // May be null (nothing is drawn).
    const std::shared_ptr<WorldSprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<WorldSprite> sprite) { m_Sprite = std::move(sprite); }
    Color GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipY(bool flip) { m_FlipY = flip; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    // The shared material used when slot 0 is empty.
    static const std::shared_ptr<Material>& DefaultMaterial();

    // The quad moved to the world; a box of size 0 at the object's position without a sprite.
    Bounds GetBounds() const override;
    void CollectDraws(DrawList& list) const override;
    // The quad in the object's space, rebuilt when the sprite, colour or flips have changed since the last
    // build; null without a sprite. Owned by the renderer.
    const Mesh* BuiltMesh() const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<SpriteRenderer>& type);

protected:
    void Awake() override;

private:
    void RebuildMesh() const;
    const Material* DrawnMaterial() const;

    std::shared_ptr<WorldSprite> m_Sprite;
    Color m_Color = Color::White();
    bool m_FlipX = false;
    bool m_FlipY = false;
    int m_SortingOrder = 0;

    // What the mesh was last built from: the mesh is rebuilt when any of it differs (data writes the members
    // directly, so setters alone cannot tell).
    struct BuiltFrom
    {
        const WorldSprite* sprite = nullptr;
        Color color;
        bool flipX = false;
        bool flipY = false;
    };
    bool MeshIsCurrent() const;

    mutable std::shared_ptr<Mesh> m_Mesh;
    mutable BuiltFrom m_BuiltFrom;
    mutable std::shared_ptr<Material> m_TexturedMaterial;
};

} // namespace engine
