#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine
{

// How a surface is drawn: a shader (by name), its colour properties, a main texture with scale and offset
// and a blend mode. A material is shared by every renderer that holds it (a change shows on all of them);
// a renderer's own copy comes from MeshRenderer::GetMaterial. Materials are assets held by std::shared_ptr.
class Material
{
public:
    // An unknown shader name logs an error and uses Shader::Default().
    explicit Material(std::string_view shaderName = "Lit", std::string name = "Material");
    static std::shared_ptr<Material> Create(std::string_view shaderName = "Lit",
                                            std::string name = "Material")
    {
        return std::make_shared<Material>(shaderName, std::move(name));
    }
    // A copy keeps the name, shader and every value, and gets a serial of its own; assignment copies the
    // values and keeps the target's serial.
    Material(const Material& other);
    Material& operator=(const Material& other);
    // A new material with the same shader and values, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    const Shader& GetShader() const { return *m_Shader; }
    // Changes the shader; colour properties the new shader has keep their values, the others take the new
    // shader's defaults. An unknown name logs an error and keeps the current shader.
    void SetShader(std::string_view shaderName);

    // The main colour, "_Color".
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(const Color& color) { SetColor("_Color", color); }
    // A named colour; Color::Clear() when the shader has no such property.
    Color GetColor(std::string_view property) const;
    // Ignored (no error: shared code sets properties on any material) when the shader lacks the property.
    void SetColor(std::string_view property, const Color& color);
    bool HasProperty(std::string_view property) const { return m_Shader->HasColor(property); }

    // The main texture, "_MainTex"; may be null (the material samples white).
    const std::shared_ptr<Texture>& GetMainTexture() const { return m_MainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { m_MainTexture = std::move(texture); }
    // UV = mesh UV * scale + offset (the texture repeats).
    Vector2 GetMainTextureScale() const { return m_TextureScale; }
    void SetMainTextureScale(const Vector2& scale) { m_TextureScale = scale; }
    Vector2 GetMainTextureOffset() const { return m_TextureOffset; }
    void SetMainTextureOffset(const Vector2& offset) { m_TextureOffset = offset; }

    // The shader's default until set.
    BlendMode GetBlendMode() const { return m_Blend; }
    void SetBlendMode(BlendMode mode) { m_Blend = mode; }
    bool IsTransparent() const { return m_Blend != BlendMode::Opaque; }

    // Distinguishes materials in back ends' draw sorting; never reused.
    uint64_t Serial() const { return m_Serial; }

private:
    void ResetProperties(const std::map<std::string, Color, std::less<>>& keep);

    std::string m_Name;
    const Shader* m_Shader = nullptr;
    std::map<std::string, Color, std::less<>> m_Colors;
    std::shared_ptr<Texture> m_MainTexture;
    Vector2 m_TextureScale = Vector2(1.0f, 1.0f);
    Vector2 m_TextureOffset = Vector2(0.0f, 0.0f);
    BlendMode m_Blend = BlendMode::Opaque;
    uint64_t m_Serial = 0;
};

} // namespace engine
