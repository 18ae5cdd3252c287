# The scripted player wins level 1 headless, scored, counted and heard, opening a finish box; the next launch
# on the same data folder is on level 2, and the same win played again on a fresh data folder replays frame for
# frame (the same report).
# Run by CTest:
#   cmake -DGAME=<chiselrun> -DWORK=<folder> -P AutoplayWins.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
include("${CMAKE_CURRENT_LIST_DIR}/Launch.cmake")

# The frame cap only keeps a broken build from running on: a level lasts well under a minute of game time.
set(win_options --autoplay --autoplay-levels 1 --frames 20000 --seed 5)
launch(won report data ${win_options})
string(JSON played LENGTH "${report}" run levels)
if(NOT played EQUAL 1)
  message(FATAL_ERROR "the autoplay played ${played} levels, not 1:\n${report}")
endif()
string(JSON level GET "${report}" run levels 0 level)
string(JSON outcome GET "${report}" run levels 0 outcome)
if(NOT level EQUAL 1 OR NOT outcome STREQUAL "WIN")
  message(FATAL_ERROR "level ${level} ended with ${outcome}, not a win of level 1:\n${report}")
endif()
string(JSON thrown GET "${report}" run rollsThrown)
if(NOT thrown GREATER 0)
  message(FATAL_ERROR "a won level threw no roll:\n${report}")
endif()

# The run's feedback: the score the digging earned, counted again in the run statistics; the best score moves
# only at a final game over, so a win leaves it; the digging's wood ticks were played.
string(JSON score GET "${report}" run score)
string(JSON counted GET "${report}" run runData Score)
string(JSON best GET "${report}" run bestScore)
string(JSON rolls GET "${report}" run runData NbRollsCreated)
string(JSON largest GET "${report}" run runData LargestRoll)
string(JSON ticks ERROR_VARIABLE no_ticks GET "${report}" run sounds WOOD_IMPACT_LIGHT)
if(NOT score GREATER 0 OR NOT counted EQUAL score OR NOT best EQUAL 0)
  message(FATAL_ERROR "score ${score}, counted ${counted}, best ${best}: not a scored win:\n${report}")
endif()
if(NOT rolls GREATER 0 OR NOT largest GREATER 0)
  message(FATAL_ERROR "the run statistics saw no roll:\n${report}")
endif()
if(no_ticks OR NOT ticks GREATER 0)
  message(FATAL_ERROR "no wood tick was played while digging:\n${report}")
endif()
string(JSON boxes GET "${report}" run lootBoxesOpened)
if(NOT boxes GREATER 0)
  message(FATAL_ERROR "the won level opened no loot box at its finish:\n${report}")
endif()

launch(next next data --frames 300)
string(JSON level GET "${next}" run level)
if(NOT level EQUAL 2)
  message(FATAL_ERROR "the launch after the win is on level ${level}, not 2:\n${next}")
endif()

launch(again replay fresh ${win_options})
string(JSON played GET "${report}" run)
string(JSON replayed GET "${replay}" run)
if(NOT played STREQUAL replayed)
  message(FATAL_ERROR "the same level with the same seed played differently:\n${played}\n${replayed}")
endif()
