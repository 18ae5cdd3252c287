/*
 * Builds materials and keeps their colour values in step with their shader. m_Colors holds an
 * entry for each colour property of the current shader and no others: ResetProperties rebuilds it
 * when the shader is set, and SetColor only overwrites existing entries. Construction and copying
 * draw a fresh serial; assignment does not.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

#include <atomic>

namespace engine
{

namespace
{

std::atomic<uint64_t> s_NextMaterialSerial{1};

const Shader& FindOrDefault(std::string_view shaderName, std::string_view materialName)
{
    if (const Shader* shader = Shader::Find(shaderName))
        return *shader;
    Log::Error("Material \"{}\": unknown shader \"{}\"; using \"{}\"", materialName, shaderName,
               Shader::Default().name);
    return Shader::Default();
}

} // namespace

// The lookup logs m_Name rather than `name`, which has been moved from by then; this relies on
// m_Name being declared before m_Shader, and m_Shader before m_Blend.
Material::Material(std::string_view shaderName, std::string name)
    : m_Name(std::move(name)), m_Shader(&FindOrDefault(shaderName, m_Name)), m_Blend(m_Shader->defaultBlend),
      m_Serial(s_NextMaterialSerial++)
{
    ResetProperties({});
}

Material::Material(const Material& other)
    : m_Name(other.m_Name), m_Shader(other.m_Shader), m_Colors(other.m_Colors),
      m_MainTexture(other.m_MainTexture), m_TextureScale(other.m_TextureScale),
      m_TextureOffset(other.m_TextureOffset), m_Blend(other.m_Blend), m_Serial(s_NextMaterialSerial++)
{
}

Material& Material::operator=(const Material& other)
{
    if (this == &other)
        return *this;
    m_Name = other.m_Name;
    m_Shader = other.m_Shader;
    m_Colors = other.m_Colors;
    m_MainTexture = other.m_MainTexture;
    m_TextureScale = other.m_TextureScale;
    m_TextureOffset = other.m_TextureOffset;
    m_Blend = other.m_Blend;
    return *this;
}

std::shared_ptr<Material> Material::Clone() const
{
    auto copy = std::make_shared<Material>(*this);
    copy->m_Name = m_Name + " (Instance)";
    return copy;
}

void Material::SetShader(std::string_view shaderName)
{
    const Shader* shader = Shader::Find(shaderName);
    if (!shader)
    {
        Log::Error("Material \"{}\": unknown shader \"{}\"; kept \"{}\"", m_Name, shaderName, m_Shader->name);
        return;
    }
    // ResetProperties reads m_Shader, so the pointer changes first. A blend mode set earlier is
    // replaced by the new shader's default.
    m_Shader = shader;
    m_Blend = shader->defaultBlend;
    ResetProperties(m_Colors);
}

void Material::ResetProperties(const std::map<std::string, Color, std::less<>>& keep)
{
    // Built aside because `keep` may be m_Colors itself, as in SetShader. Properties the shader
    // lacks are dropped, so switching back later gives their defaults.
    std::map<std::string, Color, std::less<>> colors;
    for (const auto& [property, defaults] : m_Shader->colorProperties)
    {
        auto kept = keep.find(property);
        colors[property] =
            kept != keep.end() ? kept->second : Color(defaults[0], defaults[1], defaults[2], defaults[3]);
    }
    m_Colors = std::move(colors);
}

Color Material::GetColor(std::string_view property) const
{
    auto found = m_Colors.find(property);
    return found != m_Colors.end() ? found->second : Color::Clear();
}

void Material::SetColor(std::string_view property, const Color& color)
{
    auto found = m_Colors.find(property);
    if (found != m_Colors.end())
        found->second = color;
}

} // namespace engine
