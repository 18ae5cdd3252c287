#pragma once

#include "course/path/Section.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

#include <vector>

namespace course
{

class DugWaveScript;

// A straight log: a row of trunk pieces, random branches underneath, a start and an end cap, and the groove
// mesh (DugWaveScript) that deepens where the chisel cuts. Built at run time from a section marker of a
// path-element template (PathElementScript::ReplaceMarkers): Init, then the two caps.
class SectionStraight : public Section
{
    ENGINE_TYPE(SectionStraight, Section)
public:
    float TrunkLenght = 24; // length of one trunk piece (data)
    engine::TemplateRef TrunkRef;
    engine::TemplateRef BranchRef;
    engine::TemplateRef StartExtremityRef;
    engine::TemplateRef EndExtremityRef;
    engine::Handle<engine::GameObject> m_PerfectSign; // shown at the end of the log (data); may be empty
    engine::Handle<DugWaveScript> DugWave;            // the groove mesh (data)
    int TrunkCount = 0;
    std::vector<engine::Handle<engine::GameObject>> Trunks;
    std::vector<engine::Handle<engine::GameObject>> Branches;
    engine::Handle<engine::GameObject> StartExtremity; // the created caps; empty for none
    engine::Handle<engine::GameObject> EndExtremity;

    // Builds the log of `trunkCount` trunks: its length and the groove mesh's, the groove's depth and width,
    // the groove mesh itself with the two wood materials (inner first), then the trunks and the branches.
    void Init(int trunkCount);
    // Each makes its cap once, when its template exists, at the template's local position (the end cap
    // Lenght further along z), its x and y scale multiplied by Width. AddEndExtremity sets HaveEnd first,
    // template or not.
    void AddStartExtremity();
    void AddEndExtremity();

    void RemoveStartExtremity() override;
    void RemoveEndExtremity() override;
    void DetachEndExtremity(float speed) override;
    // A point past the log's end is taken at the end, at the same height.
    void AddDigPoint(const engine::Vector3& worldPoint) override;

    // What AddDigPoint hands the groove mesh for a world point: the depth below the section's origin and the
    // length from its start, the point first brought back to the log's end when it lies past it.
    struct DigPortion
    {
        float Depth = 0;
        float Length = 0;
    };
    DigPortion PortionAt(const engine::Vector3& worldPoint) const;

protected:
    void Awake() override;

private:
    // TrunkCount trunks end to end from z 0, each TrunkLenght long.
    void CreateTrunks();
    // Branches under the log at random steps along it, until one would lie past Lenght - 1.
    void CreateBranches();
    // Makes `cap` from `capTemplate` once, `alongZ` further than the template's own place.
    void AddExtremity(engine::Handle<engine::GameObject>& cap, const engine::TemplateRef& capTemplate,
                      float alongZ);
};

} // namespace course
