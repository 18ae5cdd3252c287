#pragma once

#include "run/flow/GameState.h"
#include "run/gameplay/GameplayType.h"

#include "engine/core/ObjectTable.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace run
{

// How one level of the run ended.
struct LevelOutcome
{
    int level = 0;     // the level index that was played
    GameState outcome; // WIN or LOSE
    std::string zone;  // the background zone's name when the level started; empty without zones
    // The modes other than DEFAULT in force during the level, in the order they were first seen.
    std::vector<GameplayType> gameplays;

    friend bool operator==(const LevelOutcome&, const LevelOutcome&) = default;
};

// What the recorder sees of one live roll in a frame.
struct RollSighting
{
    engine::ObjectId roll;
    bool kinematic = true; // its body is kinematic: the chisel holds it
    float length = 0;      // its total length
};

// Counts the run for the report by listening and looking only: rolls thrown (a roll whose body was seen
// kinematic and then is not), the largest roll, breaks announced by Breaker::OnBreak (and by the kind of what
// broke), loot boxes opened, keys and coins picked up (a coin seen collected), and the outcome of each level
// (each change to WIN or LOSE, with the level entered in PLAY, its background zone and the gameplay modes
// seen in force while it was played).
//
// A recorder of the process rather than a component of the main scene: the app installs it before the first
// frame, so it counts every level of the launch whatever scenes load or unload, in the window and headless,
// and the app can read the outcomes to end an `--autoplay-levels` run. Main thread only.
class RunRecorder
{
public:
    // Subscribes to the state and break events and looks at the rolls after each frame's updates, until
    // Uninstall. Counts start from zero. Installing twice does nothing more.
    static void Install();
    static void Uninstall();
    static bool IsInstalled();

    // One look at the rolls: the newest roll joins those watched; what each watched roll shows is passed to
    // See. Install runs it after the updates of every frame.
    static void Observe();
    // The rolls alive this frame; one seen held before and not kinematic now counts as thrown, once. A roll
    // absent from `live` is forgotten.
    static void See(const std::vector<RollSighting>& live);
    // The gameplay mode in force this frame; between PLAY and the level's outcome a mode other than DEFAULT
    // joins the level's list the first time it is seen. Install runs it after the updates of every frame.
    static void SeeGameplay(GameplayType gameplay);

    static int RollsThrown();
    // The largest total length seen of any roll; 0 before the first.
    static float LargestRoll();
    static int ObstaclesBroken();
    // Breaks by the class name of what broke, without its folder ("WallScript").
    static const std::map<std::string, int, std::less<>>& BrokenByKind();
    static int LootBoxesOpened();
    static int KeysCollected();
    static int CoinsCollected();
    static const std::vector<LevelOutcome>& Levels();

    static void ResetForTests();
};

} // namespace run
