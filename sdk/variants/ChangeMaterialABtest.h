#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace sdk
{

// A finished A/B test's material swap, now unconditional: when it wakes, the object's renderer takes
// NewMaterials.
class ChangeMaterialABtest : public engine::Component
{
    ENGINE_TYPE(ChangeMaterialABtest, engine::Component)
public:
    std::vector<std::shared_ptr<engine::Material>> NewMaterials;

    void Awake() override;
};

} // namespace sdk
