# Plays the headless game twice with one seed and one input script and checks that both runs exit 0 and write
# identical reports (but for the processor time the frames took); then checks the report's contents. Run by CTest:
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
string(JSON frameTimes GET "${first}" frameTimes)
string(JSON first REMOVE "${first}" frameTimes)
string(JSON second REMOVE "${second}" frameTimes)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs with one seed and one input script differ:\n${first}\n---\n${second}")
endif()
string(JSON frames GET "${first}" frames)
string(JSON timedFrames GET "${frameTimes}" frames)
if(NOT timedFrames EQUAL frames)
  message(FATAL_ERROR "the report times ${timedFrames} frames of ${frames}:\n${frameTimes}")
endif()
if(NOT frames EQUAL 120)
  message(FATAL_ERROR "the report counts ${frames} frames, not 120")
endif()
# The boot goes from scene 0 and "Preload" on to "Main" once the SDK and the data store are ready.
string(JSON scenes GET "${first}" loadedScenes)
string(JSON sceneCount LENGTH "${first}" loadedScenes)
string(JSON scene GET "${first}" loadedScenes 0)
if(NOT sceneCount EQUAL 1 OR NOT scene STREQUAL "Main")
  message(FATAL_ERROR "the boot did not end in the main scene alone: ${scenes}")
endif()
foreach(file TimeManager_LastDay.tavrinsave TimeManager_DayCount.tavrinsave TimeManager_SessionCount.tavrinsave
             TimeManager_DailySessionCount.tavrinsave analytics.jsonl)
  if(NOT EXISTS "${WORK}/a/data/${file}")
    message(FATAL_ERROR "a headless launch left no ${file} in the data folder")
  endif()
endforeach()
string(JSON launches GET "${first}" sdk launchCount)
if(NOT launches EQUAL 1)
  message(FATAL_ERROR "the first launch counts ${launches} launches")
endif()

# A second launch on the same data folder counts one launch more.
execute_process(
  COMMAND "${GAME}" --headless --frames 10 --data-dir "${WORK}/a/data" --report "${WORK}/a/second.json"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the second launch exited with ${result}")
endif()
file(READ "${WORK}/a/second.json" again)
string(JSON launches GET "${again}" sdk launchCount)
if(NOT launches EQUAL 2)
  message(FATAL_ERROR "the second launch on one data folder counts ${launches} launches, not 2")
endif()
