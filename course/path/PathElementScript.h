#pragma once

#include "course/path/ITypedPathElement.h"
#include "course/path/PathElementType.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

#include <string_view>
#include <vector>

namespace course
{

class PathScript;
class Section;
class SectionMarkerScript;
class SectionStraight;

// One stretch of track: an instance of a path-element template, with its sections (the diggable logs) and
// its path objects. Its start and end along the track (StartPos, EndPos, local z) come from the template's
// "MarkerStart" and "MarkerEnd" children, read and removed when it wakes; its section markers are replaced by
// straight sections when the path inserts it (ReplaceMarkers).
class PathElementScript : public engine::Component, public ITypedPathElement
{
    ENGINE_TYPE(PathElementScript, engine::Component)
public:
    std::vector<PathElementType> ElementTypes; // data; may be empty
    bool RemoveAfterSpawn = false;             // data, not read
    static inline int PathElementIDcounter = 0;
    int ID = 0; // creation number
    std::vector<engine::Handle<Section>> Sections;
    engine::Handle<PathScript> ParentPath;
    float StartPos = 0;
    float EndPos = 0;
    engine::Handle<Section> LastSection;  // cached by GetLastSection
    engine::Handle<Section> FirstSection; // cached by GetFirstSection
    float PosXmin = 1;                    // cached smallest section x; 1 = not known yet
    float PosXmax = -1;                   // cached largest section x; -1 = not known yet

    float Lenght() const { return EndPos - StartPos; }
    // World z where the element ends.
    float EndWorldZ() const;

    std::vector<PathElementType> GetElementTypes() const override { return ElementTypes; }
    // True when the element has no types, or none of them is in `types`.
    bool IsValide(const std::vector<PathElementType>& types) const;

    // Turns every section marker under the element into a straight section made from `sectionTemplate`,
    // adds them to Sections, then gives every straight section its two caps.
    void ReplaceMarkers(const engine::TemplateRef& sectionTemplate);
    // Cached: the section with the smallest world z (the first on ties); nullptr without sections.
    Section* GetFirstSection();
    // Cached: the section whose world z + Lenght is largest (the first on ties); nullptr without sections.
    Section* GetLastSection();
    void RemoveFirstExtremity();
    void RemoveLastExtremity();
    // Local z of the first section / local z + Lenght of the last one; +infinity without sections.
    float GetMinPositionZ();
    float GetMaxPositionZ();
    // Smallest / largest local x of the sections, cached once known (0 and 0 for sections all at x 0; an
    // element without sections has width 0).
    float GetPosXmin();
    float GetPosXmax();
    float GetWidth() { return GetPosXmax() - GetPosXmin(); }
    // Development label: the element's name and " ->" at its start, to the left of the track.
    void DisplayName();

protected:
    void Awake() override;

private:
    // Local z of the direct child `markerName`, which is then destroyed; 0 (logged) when there is none.
    float TakeMarkerZ(std::string_view markerName);
    // One marker turned into a section; false (logged) when the template gives no straight section.
    bool ReplaceMarker(const SectionMarkerScript& marker, const engine::TemplateRef& sectionTemplate);
    // The marker's z scale over the trunk length, rounded half to even.
    int TrunkCountFor(const SectionMarkerScript& marker, const SectionStraight& section) const;
    // The section's z in this element's space.
    float LocalZOf(const Section& section) const;
};

} // namespace course
