/*
 * Gathers the sections of one path element and answers where it starts and ends along z. Awake
 * collects the sections already under the element and turns two marker children into plain
 * numbers; ReplaceMarkers can then add sections made from a template. The first and last sections
 * are picked on request and cached, and the extremity and z range methods go through that cache,
 * so they belong after the sections are complete and in place.
 */
#include "course/path/PathElementScript.h"

#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "course/path/SectionMarkerScript.h"
#include "course/path/SectionStraight.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/MathFunctions.h"
#include "engine/ui/TextMesh.h"

#include <algorithm>
#include <limits>

namespace course
{

ENGINE_REGISTER_TYPE(PathElementScript, "course.PathElementScript")
{
    type.Implements<ITypedPathElement>()
        .Field("ElementTypes", &PathElementScript::ElementTypes)
        .Field("RemoveAfterSpawn", &PathElementScript::RemoveAfterSpawn);
}

namespace
{

constexpr std::string_view kMarkerStart = "MarkerStart";
constexpr std::string_view kMarkerEnd = "MarkerEnd";
constexpr std::string_view kTextDisplayer = "TextDisplayer";
constexpr float kTextDisplayerLeft = 10.5f;
constexpr float kTextDisplayerUp = 4.5f;
constexpr float kTextDisplayerRoll = -25.0f;
constexpr float kTextDisplayerFontSize = 10.0f;

// The first live section of `sections` for which `better(candidate, best)` never holds against a later one.
template <typename Better>
Section* PickSection(const std::vector<engine::Handle<Section>>& sections, Better better)
{
    Section* best = nullptr;
    // Both callers compare strictly, so of two equal sections the earlier one is kept. Without a
    // live section the result stays null.
    for (const engine::Handle<Section>& handle : sections)
        if (Section* section = handle.Get(); section && (!best || better(*section, *best)))
            best = section;
    return best;
}

float WorldStartZ(const Section& section)
{
    return section.GetTransform().GetPosition().z;
}

float WorldEndZ(const Section& section)
{
    // The length is added unscaled, which takes the section to run along world z at a scale of 1.
    return WorldStartZ(section) + section.Lenght;
}

} // namespace

bool PathElementScript::IsValide(const std::vector<PathElementType>& types) const
{
    // The given kinds are the excluded ones: an element of kinds A and B fails against a list
    // holding B. An element without kinds passes against any list.
    return std::none_of(ElementTypes.begin(), ElementTypes.end(),
                        [&](PathElementType type)
                        { return std::find(types.begin(), types.end(), type) != types.end(); });
}

void PathElementScript::Awake()
{
    ID = PathElementIDcounter++;
    for (Section* section : GetGameObject().GetComponentsInChildren<Section>())
    {
        // A section that already has a parent element keeps it, yet is still listed in Sections
        // below.
        if (!section->PathElementParent)
            section->PathElementParent = this;
        Sections.emplace_back(section);
    }
    if (engine::Transform* parent = GetTransform().GetParent())
        ParentPath = parent->GetGameObject().GetComponent<PathScript>();
    StartPos = TakeMarkerZ(kMarkerStart);
    EndPos = TakeMarkerZ(kMarkerEnd);
}

float PathElementScript::TakeMarkerZ(std::string_view markerName)
{
    engine::Transform* marker = GetTransform().Find(markerName);
    if (!marker)
    {
        engine::Log::Error("PathElementScript: the element \"{}\" has no \"{}\" child; its z is taken as 0",
                           GetName(), markerName);
        return 0;
    }
    const float z = marker->GetLocalPosition().z;
    engine::Runtime::Destroy(&marker->GetGameObject());
    return z;
}

void PathElementScript::ReplaceMarkers(const engine::TemplateRef& sectionTemplate)
{
    const std::vector<SectionMarkerScript*> markers =
        GetGameObject().GetComponentsInChildren<SectionMarkerScript>(true);
    bool refused = false;
    for (SectionMarkerScript* marker : markers)
    {
        // After one refusal the same template is not tried again, so the error is logged once; the
        // remaining markers are still destroyed below.
        if (!refused)
            refused = !ReplaceMarker(*marker, sectionTemplate);
        engine::Runtime::Destroy(&marker->GetGameObject());
    }
    // Runs once the markers are done, so the caps go on the straight sections found in Awake as
    // well as on the new ones.
    for (const engine::Handle<Section>& handle : Sections)
    {
        if (auto* straight = dynamic_cast<SectionStraight*>(handle.Get()))
        {
            straight->AddStartExtremity();
            straight->AddEndExtremity();
        }
    }
}

bool PathElementScript::ReplaceMarker(const SectionMarkerScript& marker,
                                      const engine::TemplateRef& sectionTemplate)
{
    engine::GameObject* copy = sectionTemplate.Instantiate(&GetTransform());
    SectionStraight* section = copy ? copy->GetComponent<SectionStraight>() : nullptr;
    if (!section)
    {
        engine::Log::Error("PathElementScript::ReplaceMarkers: the section template \"{}\" gives no straight "
                           "section; the markers of \"{}\" are left without sections",
                           sectionTemplate.Path(), GetName());
        // A copy without a straight section would otherwise stay in the scene under this element.
        if (copy)
            engine::Runtime::Destroy(copy);
        return false;
    }
    section->PathElementParent = this;
    // The world position is copied because a marker may sit deeper in the hierarchy, while the
    // section hangs directly under the element.
    copy->GetTransform().SetPosition(marker.GetTransform().GetPosition());
    section->Init(TrunkCountFor(marker, *section));
    Sections.emplace_back(section);
    return true;
}

int PathElementScript::TrunkCountFor(const SectionMarkerScript& marker, const SectionStraight& section) const
{
    // Also keeps the division below from dividing by zero.
    if (section.TrunkLenght <= 0)
    {
        engine::Log::Error(
            "PathElementScript::ReplaceMarkers: the section of \"{}\" has a TrunkLenght of {}; "
            "it gets no trunks",
            GetName(), section.TrunkLenght);
        return 0;
    }
    // A marker with a z scale of 12 and trunks of length 5 gives 2.4, so 2 trunks. The scale is
    // the marker's own; that of its parents does not count.
    return engine::RoundToInt(marker.GetTransform().GetLocalScale().z / section.TrunkLenght);
}

Section* PathElementScript::GetFirstSection()
{
    // While the cached section lives it is returned as it is, even if a section added or moved
    // later starts earlier.
    if (!FirstSection)
        FirstSection = PickSection(Sections, [](const Section& candidate, const Section& best)
                                   { return WorldStartZ(candidate) < WorldStartZ(best); });
    return FirstSection.Get();
}

Section* PathElementScript::GetLastSection()
{
    if (!LastSection)
        LastSection = PickSection(Sections, [](const Section& candidate, const Section& best)
                                  { return WorldEndZ(candidate) > WorldEndZ(best); });
    return LastSection.Get();
}

void PathElementScript::RemoveFirstExtremity()
{
    if (Section* section = GetFirstSection())
        section->RemoveStartExtremity();
}

void PathElementScript::RemoveLastExtremity()
{
    if (Section* section = GetLastSection())
        section->RemoveEndExtremity();
}

float PathElementScript::LocalZOf(const Section& section) const
{
    // Going through world space gives the right z for a section nested under another child too,
    // where its own local position would not.
    return GetTransform().InverseTransformPoint(section.GetTransform().GetPosition()).z;
}

float PathElementScript::GetMinPositionZ()
{
    const Section* section = GetFirstSection();
    // Infinity stands for an element without sections, here and in GetMaxPositionZ, so callers
    // must tell it from a real z before adding to it.
    return section ? LocalZOf(*section) : std::numeric_limits<float>::infinity();
}

float PathElementScript::GetMaxPositionZ()
{
    const Section* section = GetLastSection();
    return section ? LocalZOf(*section) + section->Lenght : std::numeric_limits<float>::infinity();
}

void PathElementScript::DisplayName()
{
    engine::GameObject& label = engine::GameObject::Create(std::string(kTextDisplayer), &GetTransform());
    // StartPos is filled in Awake, so the label lands at the element's start only after that.
    label.GetTransform().SetLocalPosition({-kTextDisplayerLeft, kTextDisplayerUp, StartPos});
    label.GetTransform().SetLocalEulerAngles({0, 0, kTextDisplayerRoll});
    auto* text = label.AddComponent<engine::TextMesh>();
    text->SetText(GetName() + " ->");
    text->SetColor(engine::Color::Black());
    text->SetFontSize(kTextDisplayerFontSize);
    // The anchor is the text's right end, so the arrow stays at the label's position and longer
    // names grow to the left.
    text->SetAnchor(engine::TextAnchor::MiddleRight);
}

float PathElementScript::EndWorldZ() const
{
    // EndPos is local to the element and is added without rotation or scale: 40 on an element at
    // world z 100 gives 140.
    return EndPos + GetTransform().GetPosition().z;
}

} // namespace course
