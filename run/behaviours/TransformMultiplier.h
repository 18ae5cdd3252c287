#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace run
{

// Two editor actions that scale or shift the object's local pose axis by axis: position, Euler angles (each
// read in [0, 360)) and scale, multiplied by or added to the factors below.
class TransformMultiplier : public engine::Component
{
    ENGINE_TYPE(TransformMultiplier, engine::Component)
public:
    // Local position, Euler angles and scale times the factors, per axis.
    void ApplyPositionMult();
    // Local position, Euler angles and scale plus the factors, per axis.
    void ApplyPositionAdd();

    float m_PosX = 0;
    float m_PosY = 0;
    float m_PosZ = 0;
    float m_RotX = 0; // degrees when added
    float m_RotY = 0;
    float m_RotZ = 0;
    float m_ScaleX = 0;
    float m_ScaleY = 0;
    float m_ScaleZ = 0;
    engine::Handle<engine::Transform> m_Transform; // not read

private:
    template <typename Combine> void Apply(Combine combine);
};

} // namespace run
