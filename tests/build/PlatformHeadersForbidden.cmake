# Checks that code above engine/ cannot include the platform libraries: each header compiles on its own, and
# fails with the forced header that the game, the SDK bridge and the foundation kit are built with. Run by CTest:
#   cmake -DCXX=<compiler> -DFORBID=<header> -DINCLUDES=<dirs;...> -DWORK=<folder> -P PlatformHeadersForbidden.cmake
set(headers SDL.h btBulletDynamicsCommon.h epoxy/gl.h GLES3/gl3.h EGL/egl.h libavformat/avformat.h
            libavcodec/avcodec.h libswscale/swscale.h)
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
file(MAKE_DIRECTORY "${WORK}")
foreach(header IN LISTS headers)
  set(probe "${WORK}/probe.cpp")
  file(WRITE "${probe}" "#include <${header}>\n")
  execute_process(COMMAND "${CXX}" ${flags} "${probe}" RESULT_VARIABLE plain ERROR_VARIABLE plainErrors)
  if(NOT plain EQUAL 0)
    message(FATAL_ERROR "<${header}> does not compile on its own:\n${plainErrors}")
  endif()
  execute_process(COMMAND "${CXX}" ${flags} -include "${FORBID}" "${probe}" RESULT_VARIABLE guarded
                  ERROR_VARIABLE guardedErrors)
  if(guarded EQUAL 0 OR NOT guardedErrors MATCHES "poisoned")
    message(FATAL_ERROR "<${header}> can be included above the engine:\n${guardedErrors}")
  endif()
endforeach()
