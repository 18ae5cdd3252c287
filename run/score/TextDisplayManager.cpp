/*
 * Creates a floating score text by copying a template, placing the copy and filling in its font
 * size and text. No reference to the copy is kept, so it has to manage its own life from then on.
 */
#include "run/score/TextDisplayManager.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/TextMesh.h"

namespace run
{

ENGINE_REGISTER_TYPE(TextDisplayManager, "run.TextDisplayManager")
{
    type.Field("TextObjectRef", &TextDisplayManager::TextObjectRef);
}

void TextDisplayManager::Display(const std::string& scoreText, const engine::Vector3& position,
                                 float fontSize)
{
    engine::GameObject* text = TextObjectRef.Instantiate();
    if (!text)
    {
        engine::Log::Error("TextDisplayManager::Display: the template '{}' did not load",
                           TextObjectRef.Path());
        return;
    }
    text->GetTransform().SetPosition(position);
    // Looked up on the copy's own object, so the template needs its TextMesh there.
    auto* mesh = text->GetComponent<engine::TextMesh>();
    if (!mesh)
    {
        engine::Log::Error("TextDisplayManager::Display: the template '{}' holds no engine.TextMesh",
                           TextObjectRef.Path());
        return;
    }
    // Replaces whatever size the template was set up with.
    mesh->SetFontSize(fontSize);
    mesh->SetText(scoreText);
}

} // namespace run
