# The scripted player digs level 1 headless and the last frame is written as a picture: the report says the
# blade is down in a grown roll, and the picture is a whole PNG. Skipped (the message "no offscreen renderer")
# where this machine has no offscreen GL. Run by CTest:
#   cmake -DGAME=<chiselrun> -DWORK=<folder> -P MidDigScreenshot.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${GAME}" --headless --autoplay --seed 1 --frames 500 --data-dir "${WORK}/data"
                        --screenshot "${WORK}/mid-dig.png" --report "${WORK}/report.json"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(errors MATCHES "no offscreen renderer")
  message("no offscreen renderer here: ${errors}")
  return()
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the mid-dig launch exited with ${result}:\n${errors}")
endif()
file(READ "${WORK}/report.json" report)
string(JSON state GET "${report}" run state)
string(JSON bladeDown GET "${report}" run bladeDown)
string(JSON largestRoll GET "${report}" run largestRoll)
if(NOT state STREQUAL "PLAY" OR NOT bladeDown OR largestRoll LESS 10)
  message(FATAL_ERROR "frame 500 is not mid-dig (state ${state}, blade down ${bladeDown}, roll ${largestRoll}):\n${report}")
endif()
file(READ "${WORK}/mid-dig.png" signature LIMIT 8 HEX)
file(SIZE "${WORK}/mid-dig.png" bytes)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR bytes LESS 10000)
  message(FATAL_ERROR "the picture is not a whole PNG (${bytes} bytes, signature ${signature})")
endif()
