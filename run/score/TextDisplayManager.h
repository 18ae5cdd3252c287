#pragma once

#include "foundation/kit/SingletonMB.h"

#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"

#include <string>

namespace run
{

// Makes the floating score texts: copies of TextObjectRef, a template holding a 3D text and an AddPointScript
// that animates the copy and destroys it.
class TextDisplayManager : public foundation::SingletonMB<TextDisplayManager>
{
    ENGINE_TYPE(TextDisplayManager, engine::Component)
public:
    // Data.
    engine::TemplateRef TextObjectRef;

    // A new floating text at world `position`, without a parent, showing `scoreText` at `fontSize`. A
    // template that fails to load or holds no 3D text logs an error.
    void Display(const std::string& scoreText, const engine::Vector3& position, float fontSize);
};

} // namespace run
