#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine
{
class GameObject;
class Rigidbody;
} // namespace engine

namespace course
{

// One look of a pane (glass or ice): its intact model, its broken model and the shard bodies of the broken
// one.
class GlassVisual : public engine::Component
{
    ENGINE_TYPE(GlassVisual, engine::Component)
public:
    engine::Handle<engine::GameObject> m_IntactObject;
    engine::Handle<engine::GameObject> m_BrokenObject;
    // The rigid bodies under this object, inactive ones included, collected at creation.
    std::vector<engine::Handle<engine::Rigidbody>> BrokenParts;

    // Shows the intact model when `shown`, hides it otherwise; the broken model is always hidden.
    void InitDisplay(bool shown);
    // Hides the intact model and shows the broken one.
    void ShowBroken();

protected:
    void Awake() override;
};

} // namespace course
