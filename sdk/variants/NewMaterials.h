#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class MeshRenderer;
}

namespace sdk
{

// Alternative materials for one A/B cohort: at its first frame, when ABTestName is the player's cohort and
// Mats is not empty, the object's mesh renderer takes Mats. An empty ABTestName never changes anything.
class NewMaterials : public engine::Component
{
    ENGINE_TYPE(NewMaterials, engine::Component)
public:
    std::string ABTestName;
    std::vector<std::shared_ptr<engine::Material>> Mats;

    void Start() override;

private:
    engine::Handle<engine::MeshRenderer> _renderer;
};

} // namespace sdk
