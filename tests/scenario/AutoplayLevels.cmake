# The scripted player plays the first ten levels headless, through their obstacles, pickups and finish boxes:
# every level played ends in exactly one outcome (a win goes on to the next level, a loss plays it again), and
# the report counts what broke, what was picked up and the boxes opened. Then a player who never lets go runs
# into level 2's first wall: the level is lost (each run once), and the run's score becomes the best score.
# Run by CTest:
#   cmake -DGAME=<chiselrun> -DWORK=<folder> -DHOLD=<hold-through.json> -P AutoplayLevels.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Levels last well under a minute of game time each: the frame cap only stops a broken build.
execute_process(COMMAND "${GAME}" --headless --autoplay --autoplay-levels 14 --frames 400000 --seed 4
                        --data-dir "${WORK}/data" --report "${WORK}/report.json"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the launch exited with ${result}")
endif()
file(READ "${WORK}/report.json" report)

# One outcome per level played, in order: the level after a win is the next one, after a loss the same one.
string(JSON played LENGTH "${report}" run levels)
math(EXPR last "${played} - 1")
set(expected 1)
set(wins 0)
set(losses 0)
foreach(i RANGE ${last})
  string(JSON level GET "${report}" run levels ${i} level)
  string(JSON outcome GET "${report}" run levels ${i} outcome)
  if(NOT level EQUAL expected)
    message(FATAL_ERROR "outcome ${i} is for level ${level}, not ${expected}:\n${report}")
  endif()
  if(outcome STREQUAL "WIN")
    math(EXPR wins "${wins} + 1")
    math(EXPR expected "${expected} + 1")
  elseif(outcome STREQUAL "LOSE")
    math(EXPR losses "${losses} + 1")
  else()
    message(FATAL_ERROR "level ${level} ended with '${outcome}':\n${report}")
  endif()
endforeach()
if(wins LESS 10)
  message(FATAL_ERROR "${wins} levels won in ${played} played: levels 1 to 10 were not all won:\n${report}")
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
require_at_least(${wins} "loot boxes opened (one finish box per win at least)" lootBoxesOpened)
require_at_least(20 "coins picked up" coinsPickedUp)
require_at_least(1 "keys picked up" keysPickedUp)
message(STATUS "${played} levels played: ${wins} won, ${losses} lost")

# Level 1 won by the scripted player, then level 2 held through to its first wall.
execute_process(COMMAND "${GAME}" --headless --autoplay --autoplay-levels 1 --frames 20000 --seed 4
                        --data-dir "${WORK}/held" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the level-1 launch exited with ${result}")
endif()
execute_process(COMMAND "${GAME}" --headless --input "${HOLD}" --frames 6000 --data-dir "${WORK}/held"
                        --report "${WORK}/held.json" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the held launch exited with ${result}")
endif()
file(READ "${WORK}/held.json" report)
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
