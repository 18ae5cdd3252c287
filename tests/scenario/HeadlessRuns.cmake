# Plays the headless game twice with one seed and one input script and checks that both runs exit 0 and write
# identical reports; then checks the report's contents. Run by CTest:
#   cmake -DGAME=<chiselrun> -DWORK=<folder> -DINPUT=<script> -P HeadlessRuns.cmake
foreach(run a b)
  file(REMOVE_RECURSE "${WORK}/${run}")
  file(MAKE_DIRECTORY "${WORK}/${run}")
  execute_process(
    COMMAND "${GAME}" --headless --frames 120 --seed 7 --input "${INPUT}" --data-dir "${WORK}/${run}/data"
            --report "${WORK}/${run}/report.json"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${result}")
  endif()
endforeach()
file(READ "${WORK}/a/report.json" first)
file(READ "${WORK}/b/report.json" second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs with one seed and one input script differ:\n${first}\n---\n${second}")
endif()
string(JSON frames GET "${first}" frames)
if(NOT frames EQUAL 120)
  message(FATAL_ERROR "the report counts ${frames} frames, not 120")
endif()
string(JSON scene GET "${first}" loadedScenes 0)
if(NOT scene STREQUAL "Loading")
  message(FATAL_ERROR "scene 0 is not the first loaded scene: ${scene}")
endif()
