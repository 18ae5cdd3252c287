#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"

#include <memory>

namespace engine
{
class MeshRenderer;
}

namespace course
{

// A water surface of the scenery: at its first frame its renderer takes the light water material.
class Water : public engine::Component
{
    ENGINE_TYPE(Water, engine::Component)
public:
    std::shared_ptr<engine::Material> m_WaterMatLowPerf; // may be null: the renderer keeps its material

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Handle<engine::MeshRenderer> m_MeshRenderer; // found at creation; may be empty
};

} // namespace course
