#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <string_view>

namespace TavrinPackages::Tool
{

// Puts the translation of `key` into the texts of its object when it starts (AtStart) and whenever it is
// enabled (AtEnable). The text components belong to the UI and 3D-text modules, which this kit does not
// know: each registers its kind once (plain UI text, rich UI text, rich 3D text, in that order) with a
// setter; Translate sets every registered kind present on the object, in registration order.
class Translator final : public engine::Component
{
    ENGINE_TYPE(Translator, engine::Component)
public:
    using TextSetter = std::function<void(engine::Component& text, const std::string& translation)>;

    // Adds a kind of text component (a class registered with the type registry; derived classes count).
    static void RegisterTextKind(const engine::TypeInfo& type, TextSetter setter);
    static void ClearTextKindsForTests();

    // With a Localization instance: every registered text kind on the object gets GetTranslation(key).
    void Translate();
    void Translate(std::string_view language);

    bool AtStart = true;
    bool AtEnable = false;
    std::string key;

protected:
    void Start() override;
    void OnEnable() override;

private:
    void SetTexts(const std::string& translation);
};

} // namespace TavrinPackages::Tool
