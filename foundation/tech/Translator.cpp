/*
 * Looks up the translation of a key and writes it into the object's text components through
 * setters registered from outside. Both Translate overloads end in SetTexts, which walks the
 * shared table of text kinds, so kinds must be registered before a translation runs.
 */
#include "foundation/tech/Translator.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "foundation/tech/Localization.h"

#include <utility>
#include <vector>

namespace TavrinPackages::Tool
{

ENGINE_REGISTER_TYPE(Translator, "TavrinPackages.Tool.Translator")
{
    type.Field("AtStart", &Translator::AtStart)
        .Field("AtEnable", &Translator::AtEnable)
        .Field("key", &Translator::key);
}

namespace
{
struct TextKind
{
    const engine::TypeInfo* type;
    Translator::TextSetter setter;
};
std::vector<TextKind>& TextKinds()
{
    // Built at first use, so a registration made during static initialisation finds it ready.
    static std::vector<TextKind> kinds;
    return kinds;
}
} // namespace

void Translator::RegisterTextKind(const engine::TypeInfo& type, TextSetter setter)
{
    // Keeps the type's address, so the type must outlive the table. Duplicates are not filtered: a
    // kind registered twice is set twice.
    TextKinds().push_back({&type, std::move(setter)});
}

void Translator::ClearTextKindsForTests()
{
    TextKinds().clear();
}

void Translator::Start()
{
    if (AtStart)
        Translate();
}

void Translator::OnEnable()
{
    if (AtEnable)
        Translate();
}

void Translator::Translate()
{
    // Without a Localization instance the texts stay as they are.
    if (Localization* localization = Localization::Instance())
        SetTexts(localization->GetTranslation(key));
}

void Translator::Translate(std::string_view language)
{
    if (Localization* localization = Localization::Instance())
        SetTexts(localization->GetTranslation(key, language));
}

void Translator::SetTexts(const std::string& translation)
{
    for (const TextKind& kind : TextKinds())
        for (const auto& component : GetGameObject().Components())
            if (component->GetType().IsAssignableTo(*kind.type))
            {
                kind.setter(*component, translation);
                // Leaves only the component loop: the first match of each kind is set, and a
                // second component of that kind keeps its text.
                break;
            }
}

} // namespace TavrinPackages::Tool
