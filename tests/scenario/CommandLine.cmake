# Plays the game with command lines that once crashed it, hung it, or failed without saying so, and checks
# that each ends with the right exit code and one message. Run by CTest:
#   cmake -DGAME=<chiselrun> -DWORK=<folder> -P CommandLine.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/folder")
set(common --headless --frames 3 --data-dir "${WORK}/data")

# Runs the game with ARGN; sets result and errors (stderr) in the caller.
function(run_game)
  execute_process(COMMAND "${GAME}" ${ARGN} RESULT_VARIABLE code ERROR_VARIABLE stderr OUTPUT_QUIET)
  set(result "${code}" PARENT_SCOPE)
  set(errors "${stderr}" PARENT_SCOPE)
endfunction()

# Fails unless the last run exited with `expected` and printed exactly one line that contains `text` (and, for a
# refused command line, the parser's pointer to --help).
function(expect_one_message what expected text)
  string(REPLACE "Run with --help for more information.\n" "" message "${errors}")
  string(REGEX MATCHALL "\n" newlines "${message}")
  list(LENGTH newlines lines)
  string(FIND "${errors}" "${text}" at)
  if(NOT result STREQUAL "${expected}" OR NOT lines EQUAL 1 OR at EQUAL -1)
    message(FATAL_ERROR "${what}: exit ${result} (expected ${expected}), stderr:\n${errors}")
  endif()
endfunction()

# Numbers too large for a double in an input script.
file(WRITE "${WORK}/overflow.json"
     [[{"kind": "input-script", "events": [{"time": 1e999, "action": "move", "x": 0, "y": 0}]}]])
run_game(${common} --input "${WORK}/overflow.json")
expect_one_message("--input with 1e999" 1 "${WORK}/overflow.json: not valid JSON")
string(REPLACE "${WORK}/overflow.json" "" once "${errors}")
string(FIND "${once}" "${WORK}/overflow.json" again)
if(NOT again EQUAL -1)
  message(FATAL_ERROR "the --input error names the file more than once:\n${errors}")
endif()

foreach(option --input --remote-config)
  run_game(${common} ${option} "${WORK}/folder")
  expect_one_message("${option} naming a folder" 2 "directory")
endforeach()

run_game(${common} --frame-step nan)
expect_one_message("--frame-step nan" 2 "at least 0.0001")
run_game(--headless --seconds nan)
expect_one_message("--seconds nan" 2 "from 0.001 to 1000000")
run_game(${common} --now 0050-01-01T00:00:00Z)
expect_one_message("--now in the year 50" 2 "from 0100-01-01 to 9998-12-31")
run_game(--headless --frames 3 --seconds 1 --data-dir "${WORK}/data")
expect_one_message("--frames with --seconds" 2 "excludes")
run_game(${common} --screenshot "${WORK}/frame.jpg")
expect_one_message("--screenshot to a .jpg" 2 ".png")

# A cohort name that is not UTF-8 reaches the report as U+FFFD. The SDK's root comes up with "Preload", which
# the loading scene loads over a few frames.
execute_process(COMMAND sh -c "exec \"$0\" \"$@\" --cohort \"$(printf 'a\\377b')\"" "${GAME}"
                        --headless --frames 10 --data-dir "${WORK}/data"
                        --report "${WORK}/cohort.json"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
file(READ "${WORK}/cohort.json" report)
if(NOT result EQUAL 0 OR report STREQUAL "")
  message(FATAL_ERROR "--cohort that is not UTF-8: exit ${result}, report \"${report}\", stderr:\n${errors}")
endif()
file(READ "${WORK}/cohort.json" bytes HEX)
string(FIND "${bytes}" "61efbfbd62" replaced) # "a", U+FFFD in UTF-8, "b"
if(replaced EQUAL -1)
  message(FATAL_ERROR "the report of a cohort that is not UTF-8 is not what was expected:\n${report}")
endif()

# Writes that fail end the run with exit code 1 and one message.
file(CREATE_LINK /dev/full "${WORK}/full.png" SYMBOLIC)
run_game(${common} --report /dev/full)
expect_one_message("--report to a full disk" 1 "--report: cannot write /dev/full")
run_game(${common} --report "${WORK}/missing/report.json")
expect_one_message("--report to a missing folder" 1 "--report: cannot write")
foreach(path "${WORK}/full.png" "${WORK}/missing/frame.png")
  run_game(${common} --screenshot "${path}")
  expect_one_message("--screenshot to ${path}" 1 "${path}")
endforeach()

# A frame step beyond the cap counts as the cap on every clock, real time included.
run_game(${common} --frame-step 1e308 --report "${WORK}/capped.json")
file(READ "${WORK}/capped.json" report)
foreach(clock gameTime unscaledTime realTime)
  string(JSON seconds GET "${report}" ${clock})
  if(NOT result EQUAL 0 OR seconds LESS 0.999999 OR seconds GREATER 1.000001)
    message(FATAL_ERROR "three frames of --frame-step 1e308 give ${clock} ${seconds}, not 1 s:\n${report}")
  endif()
endforeach()

# Without a display the game says so in one line, with nothing from the display libraries, and runs headless.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{SDL_VIDEODRIVER})
run_game(--frames 3 --data-dir "${WORK}/data")
expect_one_message("a window without a display" 0 "running headless")
