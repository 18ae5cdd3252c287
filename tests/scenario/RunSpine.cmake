# Plays the headless game on level 3 (its side lanes need steering) with an input script that taps to start,
# then holds and drags: the chisel stays put until the tap, then advances along the track at the chisel's
# speeds while it digs, follows the lanes within the path's bounds, and the path streams elements ahead and drops those
# behind. Run by CTest:
#   cmake -DGAME=<chiselrun> -DWORK=<folder> -DINPUT=<script> -P RunSpine.cmake

# Runs `frames` frames on a fresh data folder at level 3 and sets `run` to the report's "run" object.
function(play frames run)
  set(folder "${WORK}/${frames}")
  file(REMOVE_RECURSE "${folder}")
  file(WRITE "${folder}/data/preferences.json" "{\"ints\": {\"Level\": 3}}\n")
  execute_process(
    COMMAND "${GAME}" --headless --frames ${frames} --seed 11 --input "${INPUT}" --data-dir "${folder}/data"
            --report "${folder}/report.json"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the run of ${frames} frames exited with ${result}")
  endif()
  file(READ "${folder}/report.json" report)
  string(JSON object GET "${report}" run)
  set(${run} "${object}" PARENT_SCOPE)
endfunction()

function(expect run key op value)
  string(JSON actual GET "${run}" ${key})
  if(NOT actual ${op} ${value})
    message(FATAL_ERROR "run.${key} is ${actual}, expected ${op} ${value}:\n${run}")
  endif()
endfunction()

# Before the tap the level waits in IDLE with the chisel at the start of the track.
play(230 waiting)
expect("${waiting}" state STREQUAL IDLE)
expect("${waiting}" level EQUAL 3)
expect("${waiting}" chiselZ EQUAL 0)
expect("${waiting}" pathElements GREATER_EQUAL 1)

# 1100 frames: 860 frames (14.3 s) after the tap, holding down on a log of the right lane.
play(1100 holding)
expect("${holding}" state STREQUAL PLAY)
expect("${holding}" bladeDown STREQUAL ON)
# The roll under the blade speeds the chisel up from 12 toward 18 units per second while it grows.
expect("${holding}" chiselSpeed GREATER 12)
expect("${holding}" chiselSpeed LESS_EQUAL 18)
# 14.3 s at 12 to 18 units per second.
expect("${holding}" chiselZ GREATER 165)
expect("${holding}" chiselZ LESS 260)
expect("${holding}" lengthDug GREATER 0)
# On the right lane's log (x 1.5), never past the path's bound.
expect("${holding}" chiselX GREATER 1.49)
expect("${holding}" chiselX LESS_EQUAL 1.5)
string(JSON outcome TYPE "${holding}" outcome)
if(NOT outcome STREQUAL NULL)
  message(FATAL_ERROR "a run under way has no outcome yet:\n${holding}")
endif()

# Half a minute later the track has gone on ahead and the elements behind are gone.
play(2400 later)
expect("${later}" state STREQUAL PLAY)
expect("${later}" chiselZ GREATER 450)
expect("${later}" chiselX GREATER_EQUAL -1.5)
expect("${later}" chiselX LESS_EQUAL 1.5)
expect("${later}" pathElements GREATER_EQUAL 2)
expect("${later}" pathElements LESS_EQUAL 8)
expect("${later}" rollsThrown GREATER 0)
