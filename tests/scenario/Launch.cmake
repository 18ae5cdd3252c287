# Shared by the scenario scripts (GAME and WORK set by CTest).
# Launches the game headless on the data folder WORK/`data` with the given options, writing the report to
# WORK/`name`.json, stops the script when the launch fails, and sets `out` to the report.
function(launch name out data)
  execute_process(COMMAND "${GAME}" --headless ${ARGN} --data-dir "${WORK}/${data}" --report "${WORK}/${name}.json"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${name} launch exited with ${result}")
  endif()
  file(READ "${WORK}/${name}.json" report)
  set(${out} "${report}" PARENT_SCOPE)
endfunction()
