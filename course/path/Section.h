#pragma once

#include "course/path/SectionType.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

#include <memory>

namespace engine
{
class Material;
}

namespace course
{

class PathElementScript;

// One diggable log of a path element. The chisel asks the section under it how high the wood's surface is,
// sends it each position of its blade as a dig point and grows its roll by the section's forming factor; when
// it leaves the last section of a stretch it knocks the end cap off. The base does nothing but answer the
// height and a forming factor of 1; SectionStraight and SectionTurningLog give the two kinds.
class Section : public engine::Component
{
    ENGINE_TYPE(Section, engine::Component)
public:
    std::shared_ptr<engine::Material> Material_IN;  // inner wood: the cut faces
    std::shared_ptr<engine::Material> Material_OUT; // outer wood
    float Width = 1;                                // across the track
    float Lenght = 24;                              // along the track
    float MaxDepth = 1.19f; // deepest cut (straight) or smallest remaining radius (turning log)
    SectionType TypeOfSection = SectionType::STRAIGHT;
    engine::Handle<PathElementScript> PathElementParent; // owning element; empty until the element sets it
    bool HaveEnd = false;                                // the section currently has an end cap

    // The start cap is gone afterwards.
    virtual void RemoveStartExtremity() {}
    // The end cap is gone and HaveEnd is false afterwards.
    virtual void RemoveEndExtremity() {}
    // The end cap falls off, pushed by the chisel's speed.
    virtual void DetachEndExtremity(float /*speed*/) {}
    // The wood is cut down to that world point.
    virtual void AddDigPoint(const engine::Vector3& /*worldPoint*/) {}
    // Height of the wood surface above the owning element, where the blade rests: the section's world y minus
    // the element's world y (the section's own world y without an element).
    virtual float GetDiggingHeight() const;
    // Roll length gained per unit of chisel travel.
    virtual float GetSpiralFormingFactor() const { return 1; }
};

} // namespace course
