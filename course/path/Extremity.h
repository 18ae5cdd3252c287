#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>

namespace engine
{
class Material;
class MeshRenderer;
} // namespace engine

namespace course
{

// The component of a section's cap templates (the wooden ends of a log): its gold material and its first
// mesh renderer. Nothing else reads them yet.
class Extremity : public engine::Component
{
    ENGINE_TYPE(Extremity, engine::Component)
public:
    std::shared_ptr<engine::Material> m_GoldMat; // data; may be null
    engine::Handle<engine::MeshRenderer>
        m_MeshRenderer; // the first among the object and its children, found at creation

protected:
    void Awake() override;
};

} // namespace course
