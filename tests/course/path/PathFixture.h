#pragma once

#include "course/level/Level.h"
#include "course/path/ComingFrom.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"
#include "run/flow/GameState.h"
#include "tests/course/level/CourseFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace run
{
class ChiselScript;
}

namespace course
{
class LevelManagerScript;
class PathElementScript;
class PathScript;
} // namespace course

namespace course::testing
{

// "templates/course/path/<name>.json".
std::string PathAssetPath(const std::string& name);

// A section marker of an element template: where it sits in the element and its z scale (its length).
struct MarkerSpec
{
    float x = 0;
    float z = 0;
    float length = 24;
};

// A path-element template: a root with a PathElementScript, its "MarkerStart" and "MarkerEnd" children at
// `startPos` and `endPos` along z, and the given section markers.
AssetFile PathElementAsset(const std::string& name, float startPos, float endPos,
                           const std::vector<MarkerSpec>& markers = {});

// A straight-section template: a root with a SectionStraight (Width 1 unless said, MaxDepth and DugWave's
// DepthMax 1.19) and a child "Wave" with the groove mesh and a mesh renderer; trunks, caps and branches from
// the fixture's own templates ("Trunk", "StartCap", "EndCap", "Branch") when asked for.
struct SectionShape
{
    float trunkLenght = 24;
    float width = 1;
    bool trunks = true;
    bool caps = true;
    bool branches = false;
    bool perfectSign = false;
    bool physicalEndCap = false; // the end cap carries a kinematic rigid body
};
AssetFile SectionAsset(const std::string& name, const SectionShape& shape = {});

// Path tests: a clean runtime with the fixture's trunk, branch and cap templates, the element template
// "Plain24" (0 to 24, no markers) and the section template "Section" (trunks of 24 with both caps).
class PathFixture : public CourseFixture
{
protected:
    void SetUp() override;

    // A clean runtime and the test's assets again, for the next row of a table.
    void StartOver()
    {
        TearDown();
        SetUp();
    }

    // The base templates and `extra`.
    static void InstallPathAssets(std::vector<AssetFile> extra);

    static engine::TemplateRef Element(const std::string& name);
    // A level that hands out `name` forever (a pool of one).
    static std::shared_ptr<Level> EndlessLevel(const std::string& name);
    // A level that hands out `names` in order, then nothing.
    static std::shared_ptr<Level> FiniteLevel(const std::vector<std::string>& names);

    // A path object named "Path" (its creation counts as a path created), over `level`, not initialised.
    static PathScript& MakePath(std::shared_ptr<Level> level = nullptr);
    // The state manager, in `state`.
    static void MakeStateManager(run::GameState state);
    // The main camera, at z.
    static engine::Transform& MakeCamera(float z);
    // The chisel, its blade at world z and moving at `speed`.
    static run::ChiselScript& MakeChisel(float z, float speed);
    // A level manager whose section templates are "Section", "BonusSection" and "FinishSection".
    static LevelManagerScript& MakeLevelManager();

    static void Insert(PathScript& path, int index, const std::string& name,
                       ComingFrom side = ComingFrom::BOTTOM);
    // Local z of each live element, in path order.
    static std::vector<float> ElementZs(const PathScript& path);
    // Runs frames until every slide and offset move has ended (2 s).
    static void SettleMoves();
};

} // namespace course::testing
