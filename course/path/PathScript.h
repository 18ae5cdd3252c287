#pragma once

#include "course/path/ComingFrom.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

#include <memory>
#include <vector>

namespace engine
{
class Transform;
}

namespace course
{

class Level;
class PathElementScript;
class Section;

// The track of a level, on a run-time object named "Path" that the level manager creates at each IDLE. It
// streams path elements in front of the camera (at most one appended and one dropped per frame, in IDLE and
// PLAY), lays them end to end along z, each sliding into place from a side, drops the caps between
// neighbours that touch, and answers which element the chisel is on and how far sideways it may steer.
class PathScript : public engine::Component
{
    ENGINE_TYPE(PathScript, engine::Component)
public:
    float PathLenght = 110;                                      // look-ahead in front of the camera
    std::vector<engine::Handle<PathElementScript>> PathElements; // live elements in z order
    std::shared_ptr<Level> level;
    static inline int PathCreatedID = -1;    // raised by 1 per path created; 0 = the first since launch
    engine::TemplateRef PreviousPathElement; // not read
    float CurrentPosXmin = 0;
    float CurrentPosXmax = 0;
    engine::Handle<engine::Transform> CameraTransform;

    // Stores the level, clears the current finish line, appends the first element from BOTTOM (0.25 s,
    // 0.25 s, no delays) and caches the main camera's transform.
    void Init(std::shared_ptr<Level> newLevel);

    // Appends the level's next element (or `elementTemplate`, with `sectionTemplate` or the mode's section
    // template). Seconds for the element's slide and for the following elements' offset move, then the
    // delays before each. nullptr when there is nothing to append.
    PathElementScript* AddPathElement(ComingFrom side, float elementTime, float offsetTime, float offsetDelay,
                                      float elementDelay);
    PathElementScript* AddPathElement(const engine::TemplateRef& elementTemplate, ComingFrom side,
                                      float elementTime, float offsetTime, float offsetDelay,
                                      float elementDelay);
    PathElementScript* AddPathElement(const engine::TemplateRef& elementTemplate,
                                      const engine::TemplateRef& sectionTemplate, ComingFrom side,
                                      float elementTime, float offsetTime, float offsetDelay,
                                      float elementDelay);
    // Inserts at `index` (appends past the end): placement, shift of the following elements, slide-in,
    // shared caps and the tutorial hint. The shorter forms take the level's next element and/or the mode's
    // section template (the bonus section on bonus levels, the trunk section otherwise).
    PathElementScript* InsertPathElement(int index, const engine::TemplateRef& elementTemplate,
                                         const engine::TemplateRef& sectionTemplate, ComingFrom side,
                                         float elementTime, float offsetTime, float offsetDelay,
                                         float elementDelay);
    PathElementScript* InsertPathElement(int index, const engine::TemplateRef& elementTemplate,
                                         ComingFrom side, float elementTime, float offsetTime,
                                         float offsetDelay, float elementDelay);
    PathElementScript* InsertPathElement(int index, ComingFrom side, float elementTime, float offsetTime,
                                         float offsetDelay, float elementDelay);
    // Appends the level's finish line with the finish section template.
    PathElementScript* AddFinishLine(ComingFrom side, float elementTime, float offsetTime, float offsetDelay,
                                     float elementDelay);

    engine::TemplateRef GetPathElement();
    engine::TemplateRef GetFinishLine();

    // The last element whose world z is at or before the blade's, the first when the blade is before all of
    // them; nullptr when the path is empty.
    PathElementScript* GetCurrentPathElement();
    // Index of that element; 0 when none qualifies.
    int GetCurrentPathElementID();
    PathElementScript* GetFirstPathElement();
    PathElementScript* GetLastPathElement();
    Section* GetFirstSection();
    Section* GetLastSection();
    Section* GetFirstSection(int index);
    Section* GetLastSection(int index);
    // Drops element 0 / the element at `index`: out of the list, its object destroyed.
    void RemovePathElement();
    void RemovePathElement(int index);

    // The running lateral bounds: widened by every element, never narrowed, starting from 0.
    float GetPosXmin();
    float GetPosXmax();

    // Back to a launch's start: no path created yet, the element counter at 0, every stand-in empty.
    static void ResetForTests();

protected:
    void Awake() override;
    void Update() override;

private:
    // Where an inserted element goes (its local z) and how far the elements after it move along z.
    struct Placement
    {
        float z = 0;
        float shift = 0;
    };

    static engine::Transform* MainCameraTransform();
    // The template's copy under the path, named as the template, its markers replaced; nullptr (logged) when
    // the template cannot be loaded or is not a path element.
    PathElementScript* CreateElement(const engine::TemplateRef& elementTemplate,
                                     const engine::TemplateRef& sectionTemplate);
    Placement PlaceElement(int index, int chiselIndex, const PathElementScript& element) const;
    void ShiftFollowing(int index, float shift, float offsetTime, float offsetDelay);
    void SlideIn(PathElementScript& element, float z, ComingFrom side, float elementTime, float elementDelay);
    // The caps between the element at `index` and each neighbour it touches go.
    void DropSharedCaps(int index);
    // Two neighbours touch when the space after the earlier one's last section and the space before the
    // later one's first section add up to 0.5 or less either way.
    static bool Touch(PathElementScript& earlier, PathElementScript& later);
    // The bonus section on bonus levels, the trunk section otherwise; empty without a level manager.
    engine::TemplateRef ModeSectionTemplate() const;
};

} // namespace course
