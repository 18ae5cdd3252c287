/*
 * Streams the track past the camera: an update in IDLE or PLAY may append one element at the far
 * end and drop the first once the camera has passed it. Every way of adding ends in the longest
 * InsertPathElement, which copies the template, finds its place, shifts the later elements, slides
 * the new one in and drops caps. PathElements is the shared state and must stay in z order,
 * because neighbours are found by index. Awake has to count the path before Init adds the first
 * element, since that count decides the lead-in. Camera and blade checks use world z, placement
 * uses the path's local z.
 */
#include "course/path/PathScript.h"

#include "course/finish/FinishLineScript.h"
#include "course/level/Level.h"
#include "course/level/LevelManagerScript.h"
#include "course/level/LmBonus.h"
#include "course/path/PathElementScript.h"
#include "course/path/Section.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "foundation/kit/MyLib.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"
#include "run/flow/HelpScript.h"
#include "run/gameplay/BoxingGlove.h"
#include "run/gameplay/GameplayManager.h"

#include <algorithm>
#include <cmath>

namespace course
{

ENGINE_REGISTER_TYPE(PathScript, "course.PathScript")
{
    type.Field("PathLenght", &PathScript::PathLenght);
}

ENGINE_REGISTER_TEST_RESET(AboveEngine, PathScript, &PathScript::ResetForTests);

namespace
{

// From BOTTOM the slide starts off only in y, so a streamed element has its final z at once and
// the next one can be placed against it while it still moves.
constexpr ComingFrom kStreamSide = ComingFrom::BOTTOM;
constexpr float kStreamMoveSeconds = 0.25f;
constexpr float kSlideDistance = 20.0f;
constexpr float kLeadInSeconds = 2.0f; // later first elements start this much travel ahead of the chisel
constexpr float kCapSharingGap = 0.5f; // neighbours closer than this lose the caps between them

// Start of the slide relative to the final place: BOTTOM gives (0, -20, 0), so the element rises
// into the track. FRONT and BACK are the two sides that displace it along z.
engine::Vector3 SlideOffset(ComingFrom side)
{
    switch (side)
    {
    case ComingFrom::TOP:
        return engine::Vector3::Up() * kSlideDistance;
    case ComingFrom::BOTTOM:
        return engine::Vector3::Down() * kSlideDistance;
    case ComingFrom::RIGHT:
        return engine::Vector3::Right() * kSlideDistance;
    case ComingFrom::LEFT:
        return engine::Vector3::Left() * kSlideDistance;
    case ComingFrom::FRONT:
        return engine::Vector3::Forward() * kSlideDistance;
    case ComingFrom::BACK:
        return engine::Vector3::Back() * kSlideDistance;
    }
    // A value that matches no case gets no offset, so the element starts where it ends.
    return engine::Vector3::Zero();
}

bool IsStreamingState()
{
    const run::GameStateManager* states = run::GameStateManager::Instance();
    if (!states)
        return false;
    const run::GameState state = states->CurrentState();
    return state == run::GameState::IDLE || state == run::GameState::PLAY;
}

// Without a chisel the world origin stands for the blade, so the lookups and placement below still
// get a position.
engine::Vector3 BladeWorldPosition()
{
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    return chisel ? chisel->BladePosition() : engine::Vector3::Zero();
}

// A speed of 0 without a chisel also makes the lead-in distance 0.
float ChiselSpeed()
{
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    return chisel ? chisel->GetSpeed() : 0.0f;
}

float WorldZ(const PathElementScript& element)
{
    return element.GetTransform().GetPosition().z;
}

float LocalZ(const PathElementScript& element)
{
    return element.GetTransform().GetLocalPosition().z;
}

// The glove's level while the glove is on and the chisel has not asked to end it; null otherwise.
std::shared_ptr<Level> BoxingGloveLevel()
{
    if (run::GameplayManager::Current() != run::GameplayType::BOXING_GLOVE)
        return nullptr;
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    const run::BoxingGlove* glove = run::BoxingGlove::Instance();
    // With no chisel there is nobody to ask for the end, so the glove's level still counts.
    if (!glove || (chisel && chisel->RequestStopFever))
        return nullptr;
    return glove->BoxingGloveLevel;
}

// Returning null outside the range lets callers ask for index - 1 and index + 1 without checking
// for the ends of the path.
PathElementScript* At(const std::vector<engine::Handle<PathElementScript>>& elements, int index)
{
    if (index < 0 || index >= static_cast<int>(elements.size()))
        return nullptr;
    return elements[static_cast<size_t>(index)].Get();
}

// The tutorial hint for a new element: the swipe hint where it leaves room to steer, the hold hint elsewhere.
void RequestHelp(PathElementScript& element)
{
    run::HelpScript* help = run::HelpScript::Instance();
    if (!help)
        return;
    // Sections at x -2 and 2 give a width of 4 and the swipe hint; sections all at x 0, or no
    // sections, give 0 and the hold hint.
    if (element.GetPosXmax() - element.GetPosXmin() != 0)
        help->StartSwipeHelp();
    else
        help->StartHoldHelp();
}

} // namespace

// Both counters are static and outlive any path. Starting from -1 makes the next path number 0
// again, which is the one placed without a lead-in.
void PathScript::ResetForTests()
{
    PathCreatedID = -1;
    PathElementScript::PathElementIDcounter = 0;
}

void PathScript::Awake()
{
    // The first path since launch becomes 0 and the second 1; PlaceElement tells them apart by
    // this number, so it must be raised before Init.
    ++PathCreatedID;
}

void PathScript::Init(std::shared_ptr<Level> newLevel)
{
    // Stored first, because the append below asks this level for its element.
    level = std::move(newLevel);
    // A finish line still current from an earlier path would keep Update from appending anything.
    FinishLineScript::ClearCurrentFinishLine();
    AddPathElement(kStreamSide, kStreamMoveSeconds, kStreamMoveSeconds, 0, 0);
    CameraTransform = MainCameraTransform();
}

engine::Transform* PathScript::MainCameraTransform()
{
    engine::Camera* camera = engine::Camera::Main();
    return camera ? &camera->GetTransform() : nullptr;
}

void PathScript::Update()
{
    if (!IsStreamingState())
        return;
    const PathElementScript* first = GetFirstPathElement();
    const PathElementScript* last = GetLastPathElement();
    // An empty path is not refilled here: streaming only continues from an element that Init or
    // another caller has added.
    if (!first || !last)
        return;
    // Covers the case where no main camera existed yet when Init looked for it.
    if (!CameraTransform)
        CameraTransform = MainCameraTransform();
    const engine::Transform* camera = CameraTransform.Get();
    if (!camera)
        return;
    const float cameraZ = camera->GetPosition().z;
    const bool finishLineCurrent = FinishLineScript::CurrentFinishLine() != nullptr;
    // With a look-ahead of 110 and the camera at z 50, a last element ending at 150 is short of
    // 160, so one more is appended. A larger gap is filled over several frames. A current finish
    // line stops the appending but not the removal below.
    if (WorldZ(*last) + last->EndPos < cameraZ + PathLenght && !finishLineCurrent)
        AddPathElement(kStreamSide, kStreamMoveSeconds, kStreamMoveSeconds, 0, 0);
    if (cameraZ > WorldZ(*first) + first->EndPos)
        RemovePathElement();
}

PathElementScript* PathScript::AddPathElement(ComingFrom side, float elementTime, float offsetTime,
                                              float offsetDelay, float elementDelay)
{
    // The list size as index means one past the last element, which is an append.
    return InsertPathElement(static_cast<int>(PathElements.size()), side, elementTime, offsetTime,
                             offsetDelay, elementDelay);
}

PathElementScript* PathScript::AddPathElement(const engine::TemplateRef& elementTemplate, ComingFrom side,
                                              float elementTime, float offsetTime, float offsetDelay,
                                              float elementDelay)
{
    return InsertPathElement(static_cast<int>(PathElements.size()), elementTemplate, side, elementTime,
                             offsetTime, offsetDelay, elementDelay);
}

PathElementScript* PathScript::AddPathElement(const engine::TemplateRef& elementTemplate,
                                              const engine::TemplateRef& sectionTemplate, ComingFrom side,
                                              float elementTime, float offsetTime, float offsetDelay,
                                              float elementDelay)
{
    return InsertPathElement(static_cast<int>(PathElements.size()), elementTemplate, sectionTemplate, side,
                             elementTime, offsetTime, offsetDelay, elementDelay);
}

PathElementScript* PathScript::InsertPathElement(int index, ComingFrom side, float elementTime,
                                                 float offsetTime, float offsetDelay, float elementDelay)
{
    // An exhausted level has already said so once; asking again each frame stays quiet.
    const engine::TemplateRef elementTemplate = GetPathElement();
    if (elementTemplate.IsEmpty())
        return nullptr;
    return InsertPathElement(index, elementTemplate, side, elementTime, offsetTime, offsetDelay,
                             elementDelay);
}

PathElementScript* PathScript::InsertPathElement(int index, const engine::TemplateRef& elementTemplate,
                                                 ComingFrom side, float elementTime, float offsetTime,
                                                 float offsetDelay, float elementDelay)
{
    return InsertPathElement(index, elementTemplate, ModeSectionTemplate(), side, elementTime, offsetTime,
                             offsetDelay, elementDelay);
}

PathElementScript* PathScript::InsertPathElement(int index, const engine::TemplateRef& elementTemplate,
                                                 const engine::TemplateRef& sectionTemplate, ComingFrom side,
                                                 float elementTime, float offsetTime, float offsetDelay,
                                                 float elementDelay)
{
    // Created before the list is touched, so a failed template leaves the path as it was.
    PathElementScript* element = CreateElement(elementTemplate, sectionTemplate);
    if (!element)
        return nullptr;
    // Must be read before the insertion: afterwards the indices have moved, and the new element,
    // not yet placed, could itself be taken for the one under the blade.
    const int chiselIndex = GetCurrentPathElementID();
    const int count = static_cast<int>(PathElements.size());
    // Keeps the iterator below in range: with 3 elements, index 7 becomes 3 (append) and index -1
    // becomes 0.
    index = std::clamp(index, 0, count);
    PathElements.insert(PathElements.begin() + index, element);

    // Has to come before the shift, because it measures from where the next element stands now.
    const Placement placement = PlaceElement(index, chiselIndex, *element);
    ShiftFollowing(index, placement.shift, offsetTime, offsetDelay);
    SlideIn(*element, placement.z, side, elementTime, elementDelay);
    DropSharedCaps(index);
    RequestHelp(*element);
    return element;
}

PathElementScript* PathScript::CreateElement(const engine::TemplateRef& elementTemplate,
                                             const engine::TemplateRef& sectionTemplate)
{
    const engine::GameObject* original = elementTemplate.Get();
    if (!original)
    {
        engine::Log::Error("PathScript::InsertPathElement: no element template could be loaded from \"{}\"; "
                           "nothing is inserted",
                           elementTemplate.Path());
        return nullptr;
    }
    engine::GameObject& copy = engine::Runtime::Instantiate(*original, &GetTransform());
    auto* element = copy.GetComponent<PathElementScript>();
    if (!element)
    {
        engine::Log::Error(
            "PathScript::InsertPathElement: the template \"{}\" has no PathElementScript on its "
            "root; nothing is inserted",
            elementTemplate.Path());
        // The copy is already a child of the path at this point, so it has to be destroyed or it
        // would stay there outside the list.
        engine::Runtime::Destroy(&copy);
        return nullptr;
    }
    copy.SetName(original->GetName());
    // The sections come from the markers, and the later cap and hint steps read those sections, so
    // this must precede them.
    element->ReplaceMarkers(sectionTemplate);
    element->ParentPath = this;
    return element;
}

PathScript::Placement PathScript::PlaceElement(int index, int chiselIndex,
                                               const PathElementScript& element) const
{
    const PathElementScript* previous = At(PathElements, index - 1);
    const PathElementScript* next = At(PathElements, index + 1);
    const bool isLast = index == static_cast<int>(PathElements.size()) - 1;
    // Normal case, joined to the previous element's end. With the previous one at z 40 and EndPos
    // 10, a new element with StartPos -5 and EndPos 15 goes to 40 + 10 + 5 = 55. It covers 50 to
    // 70, and the following elements make room by its length, 20.
    if (previous && (chiselIndex < index || isLast))
        return {.z = LocalZ(*previous) + previous->EndPos - element.StartPos,
                .shift = element.EndPos - element.StartPos};

    // Reached when there is no previous element, or when inserting at or before the chisel's
    // element: the place is then measured from the blade. The first path since launch starts right
    // at the blade.
    const float leadIn = PathCreatedID < 1 ? 0.0f : kLeadInSeconds;
    // Blade at local z 30, StartPos -5 and speed 6 give 30 + 5 + 2 * 6 = 47, so the element's
    // start lies at 42, two seconds of travel ahead.
    const float z = GetTransform().InverseTransformPoint(BladeWorldPosition()).z - element.StartPos +
                    leadIn * ChiselSpeed();
    // The shift brings the next element's start to the new one's end: with the new end at 62 and
    // the next start at 10, it is 52.
    if (next)
        return {.z = z, .shift = element.EndPos + z - (LocalZ(*next) + next->StartPos)};
    return {.z = z, .shift = 0};
}

void PathScript::ShiftFollowing(int index, float shift, float offsetTime, float offsetDelay)
{
    // The same shift goes to each following element, so the spacing among them is kept.
    for (int i = index + 1; i < static_cast<int>(PathElements.size()); ++i)
        if (PathElementScript* following = At(PathElements, i))
            foundation::MyLib::MoveObjectFrom(following->GetTransform(), {0, 0, shift}, &GetTransform(),
                                              offsetTime, offsetDelay);
}

void PathScript::SlideIn(PathElementScript& element, float z, ComingFrom side, float elementTime,
                         float elementDelay)
{
    // Elements lie on the path's own z axis, so x and y are 0 in its local space.
    const engine::Vector3 place(0, 0, z);
    element.GetTransform().SetLocalPosition(place + SlideOffset(side));
    foundation::MyLib::MoveObject(element.GetTransform(), place, &GetTransform(), elementTime, elementDelay);
}

bool PathScript::Touch(PathElementScript& earlier, PathElementScript& later)
{
    const float spaceAfter = earlier.GetMaxPositionZ() - earlier.EndPos;
    const float spaceBefore = later.GetMinPositionZ() - later.StartPos;
    // An element without sections reports +infinity for its position, which makes the sum
    // infinite, so it does not count as touching and no caps are dropped.
    return std::fabs(spaceAfter + spaceBefore) <= kCapSharingGap;
}

void PathScript::DropSharedCaps(int index)
{
    PathElementScript* element = At(PathElements, index);
    // Insertion creates two joints, one on each side of the new element. At an end of the path the
    // missing neighbour is null and that pair is skipped.
    for (auto [earlier, later] :
         {std::pair{At(PathElements, index - 1), element}, std::pair{element, At(PathElements, index + 1)}})
    {
        if (earlier && later && Touch(*earlier, *later))
        {
            // Just the two facing caps go; the outer ends of both elements are left alone.
            earlier->RemoveLastExtremity();
            later->RemoveFirstExtremity();
        }
    }
}

engine::TemplateRef PathScript::ModeSectionTemplate() const
{
    const LevelManagerScript* manager = LevelManagerScript::Instance();
    if (!manager)
        return {};
    // The mode's dynamic type decides; a path without a level, or a level without a mode, falls
    // through to the trunk section.
    const bool bonus = level && dynamic_cast<const LmBonus*>(level->Mode.get());
    return bonus ? manager->BonusSectionRef : manager->TrunkSectionRef;
}

PathElementScript* PathScript::AddFinishLine(ComingFrom side, float elementTime, float offsetTime,
                                             float offsetDelay, float elementDelay)
{
    // The level logs a missing finish line itself.
    const engine::TemplateRef finishLine = GetFinishLine();
    if (finishLine.IsEmpty())
        return nullptr;
    const LevelManagerScript* manager = LevelManagerScript::Instance();
    // A missing level manager does not stop the finish line: it is appended with an empty section
    // template.
    const engine::TemplateRef sectionTemplate = manager ? manager->FinishSectionRef : engine::TemplateRef();
    return AddPathElement(finishLine, sectionTemplate, side, elementTime, offsetTime, offsetDelay,
                          elementDelay);
}

// While the boxing glove is active its level is asked first. When that gives an empty template,
// the path's own level supplies the element, so the track does not run dry because of the glove.
engine::TemplateRef PathScript::GetPathElement()
{
    if (const std::shared_ptr<Level> gloveLevel = BoxingGloveLevel())
        if (engine::TemplateRef element = gloveLevel->GetPathElement(); !element.IsEmpty())
            return element;
    return level ? level->GetPathElement() : engine::TemplateRef();
}

engine::TemplateRef PathScript::GetFinishLine()
{
    return level ? level->GetFinishLine() : engine::TemplateRef();
}

PathElementScript* PathScript::GetCurrentPathElement()
{
    return PathElements.empty() ? nullptr : At(PathElements, GetCurrentPathElementID());
}

// The last match wins, compared by each element's origin and not its StartPos: with origins at 0,
// 30 and 60 and the blade at 45, the result is 1. An empty path also gives 0, so the index must be
// checked before it is used.
int PathScript::GetCurrentPathElementID()
{
    const float bladeZ = BladeWorldPosition().z;
    int current = 0;
    for (int i = 0; i < static_cast<int>(PathElements.size()); ++i)
        if (const PathElementScript* element = At(PathElements, i); element && WorldZ(*element) <= bladeZ)
            current = i;
    return current;
}

PathElementScript* PathScript::GetFirstPathElement()
{
    return PathElements.empty() ? nullptr : PathElements.front().Get();
}

PathElementScript* PathScript::GetLastPathElement()
{
    return PathElements.empty() ? nullptr : PathElements.back().Get();
}

Section* PathScript::GetFirstSection()
{
    return GetFirstSection(0);
}

Section* PathScript::GetLastSection()
{
    // On an empty path the index is -1, which the lookup turns into nullptr.
    return GetLastSection(static_cast<int>(PathElements.size()) - 1);
}

Section* PathScript::GetFirstSection(int index)
{
    PathElementScript* element = At(PathElements, index);
    return element ? element->GetFirstSection() : nullptr;
}

Section* PathScript::GetLastSection(int index)
{
    PathElementScript* element = At(PathElements, index);
    return element ? element->GetLastSection() : nullptr;
}

void PathScript::RemovePathElement()
{
    RemovePathElement(0);
}

void PathScript::RemovePathElement(int index)
{
    if (index < 0 || index >= static_cast<int>(PathElements.size()))
        return;
    // The pointer is taken before the erase, which moves the later entries down onto this index.
    // The entry leaves the list before its object is destroyed, and it leaves even when its handle
    // is empty. The remaining elements keep their positions.
    PathElementScript* element = PathElements[static_cast<size_t>(index)].Get();
    PathElements.erase(PathElements.begin() + index);
    if (element)
        engine::Runtime::Destroy(&element->GetGameObject());
}

} // namespace course
