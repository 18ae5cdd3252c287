#pragma once

#include "engine/core/Component.h"

namespace TavrinPackages::Tech::BinaryPrefs
{

// Hands the application's focus changes to BinaryPrefs (which saves on focus loss). BinaryPrefs creates one,
// on a kept object, on its first use; there is no need to place it in a scene.
class BinaryPrefsFocusListener final : public engine::Component
{
    ENGINE_TYPE(BinaryPrefsFocusListener, engine::Component)
protected:
    void OnApplicationFocus(bool focused) override;
};

} // namespace TavrinPackages::Tech::BinaryPrefs
