# The scripted player plays the 25 premade levels headless, through their obstacles, pickups, finish boxes,
# turning logs and fevers, in the cohort where turning logs appear: every level played ends in exactly one
# outcome (a win goes on to the next level, a loss plays it again), each of levels 1 to 25 is won, the levels
# pass through the four background zones, one of them rides a turning log and a fever is entered; the report
# counts what broke, what was picked up and the boxes opened. Then a player who never lets go runs into level
# 2's first wall: the level is lost (each run once), and the run's score becomes the best score.
# Run by CTest:
#   cmake -DGAME=<chiselrun> -DWORK=<folder> -DHOLD=<hold-through.json> -P AutoplayLevels.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
include("${CMAKE_CURRENT_LIST_DIR}/Launch.cmake")

# Levels last well under a minute of game time each: the frame cap only stops a broken build. A few outcomes
# more than 25 leave room for losses.
set(premade 25)
launch(levels report data --autoplay --autoplay-levels 28 --frames 1000000 --seed 4
       --cohort TurningLog_Concept1)

# One outcome per level played, in order: the level after a win is the next one, after a loss the same one.
# Each premade level names its zone; the gameplay modes entered are gathered over the run.
string(JSON played LENGTH "${report}" run levels)
math(EXPR last "${played} - 1")
set(expected 1)
set(wins 0)
set(losses 0)
set(zones "")
set(turningLogLevels "")
set(feverLevels "")
foreach(i RANGE ${last})
  string(JSON level GET "${report}" run levels ${i} level)
  string(JSON outcome GET "${report}" run levels ${i} outcome)
  string(JSON zone GET "${report}" run levels ${i} zone)
  string(JSON gameplays GET "${report}" run levels ${i} gameplays)
  if(NOT level EQUAL expected)
    message(FATAL_ERROR "outcome ${i} is for level ${level}, not ${expected}:\n${report}")
  endif()
  if(outcome STREQUAL "WIN")
    if(level LESS_EQUAL premade)
      math(EXPR wins "${wins} + 1")
    endif()
    math(EXPR expected "${expected} + 1")
  elseif(outcome STREQUAL "LOSE")
    math(EXPR losses "${losses} + 1")
  else()
    message(FATAL_ERROR "level ${level} ended with '${outcome}':\n${report}")
  endif()
  list(APPEND zones "${zone}")
  if(gameplays MATCHES "\"TURNING_LOG\"")
    list(APPEND turningLogLevels ${level})
  endif()
  if(gameplays MATCHES "\"FEVER\"")
    list(APPEND feverLevels ${level})
  endif()
endforeach()
if(wins LESS premade)
  message(FATAL_ERROR "${wins} of levels 1 to ${premade} won in ${played} played:\n${report}")
endif()
foreach(zone "Workshop" "Forest River" "Snowy Yard" "Cave Ride")
  list(FIND zones "${zone}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "no level was played in the zone '${zone}' (zones seen: ${zones}):\n${report}")
  endif()
endforeach()
if(NOT turningLogLevels)
  message(FATAL_ERROR "no level rode a turning log:\n${report}")
endif()
if(NOT feverLevels)
  message(FATAL_ERROR "no level entered a fever:\n${report}")
endif()

# What the obstacles and pickups of those levels gave.
function(require_at_least minimum what)
  string(JSON value ERROR_VARIABLE missing GET "${report}" run ${ARGN})
  if(missing OR value LESS minimum)
    message(FATAL_ERROR "${what}: '${value}', not at least ${minimum}:\n${report}")
  endif()
endfunction()
foreach(kind GlassScript WallScript SawScript)
  require_at_least(1 "${kind} broken" obstaclesBrokenByKind ${kind})
endforeach()
# Most wins open a finish box; a hit on the box that does not open it also wins, 1 s later.
math(EXPR mostWins "${wins} * 9 / 10")
require_at_least(${mostWins} "loot boxes opened (a finish box on most wins)" lootBoxesOpened)
require_at_least(20 "coins picked up" coinsPickedUp)
require_at_least(1 "keys picked up" keysPickedUp)
message(STATUS "${played} levels played: ${wins} of the premade won, ${losses} lost; turning logs on levels "
               "${turningLogLevels}, fevers on levels ${feverLevels}")

# Level 1 won by the scripted player, then level 2 held through to its first wall.
launch(level1 report held --autoplay --autoplay-levels 1 --frames 20000 --seed 4)
launch(held report held --input "${HOLD}" --frames 6000)
# Each run starts again on level 2 with the finger still down, so every one of them is lost.
string(JSON played LENGTH "${report}" run levels)
if(played EQUAL 0)
  message(FATAL_ERROR "holding through level 2 never ended it:\n${report}")
endif()
math(EXPR last "${played} - 1")
foreach(i RANGE ${last})
  string(JSON level GET "${report}" run levels ${i} level)
  string(JSON outcome GET "${report}" run levels ${i} outcome)
  if(NOT level EQUAL 2 OR NOT outcome STREQUAL "LOSE")
    message(FATAL_ERROR "held through, level 2 ended with '${outcome}' on level ${level}:\n${report}")
  endif()
endforeach()
string(JSON best GET "${report}" run bestScore)
if(NOT best GREATER 0)
  message(FATAL_ERROR "best score ${best}: a lost run's score did not become the best score:\n${report}")
endif()
