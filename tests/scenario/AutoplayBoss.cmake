# In the cohort "BossLevel" level 5 is a boss level: the scripted player plays levels 1 to 6 headless and
# wins level 5 by throwing big rolls at the boss while it taunts, through the obstacles it drops; the report
# shows the boss destroyed.
# Run by CTest:
#   cmake -DGAME=<chiselrun> -DWORK=<folder> -P AutoplayBoss.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
include("${CMAKE_CURRENT_LIST_DIR}/Launch.cmake")

# The frame cap only stops a broken build: levels last well under a minute of game time each.
launch(boss report data --cohort BossLevel --autoplay --autoplay-levels 6 --frames 300000 --seed 4)

string(JSON played LENGTH "${report}" run levels)
math(EXPR last "${played} - 1")
set(bossWon FALSE)
foreach(i RANGE ${last})
  string(JSON level GET "${report}" run levels ${i} level)
  string(JSON outcome GET "${report}" run levels ${i} outcome)
  if(level EQUAL 5 AND outcome STREQUAL "WIN")
    set(bossWon TRUE)
  endif()
endforeach()
if(NOT bossWon)
  message(FATAL_ERROR "the boss level 5 was not won:\n${report}")
endif()
string(JSON destroyed GET "${report}" run bossesDestroyed)
if(NOT destroyed GREATER_EQUAL 1)
  message(FATAL_ERROR "the boss was never destroyed ('${destroyed}'):\n${report}")
endif()
message(STATUS "${played} levels played; the boss destroyed ${destroyed} time(s)")
