# Below the game a folder is one module: a static library made of every source file in the folder and its
# subfolders. The game (run/, course/, screens/, meta/) is one module made of several folders.
# Include paths are rooted at the repository, so code includes "engine/core/Log.h".

# Flags of our own code. -ffp-contract=off: a compiler that fuses multiply-adds by default must not change the
# game's numbers.
set(CHISELRUN_WARNINGS -Wall -Wextra -Wpedantic -Werror -ffp-contract=off)

# Code above engine/ reaches SDL, GL, EGL, Bullet and FFmpeg only through the engine: this header, forced into
# every such file, makes including theirs a compile error.
set(CHISELRUN_ABOVE_ENGINE_FLAGS -include ${PROJECT_SOURCE_DIR}/cmake/PlatformHeadersForbidden.h)

# Debug builds report themselves as such to the game (the debug-build flag; `--debug` sets it at run time too).
add_compile_definitions($<$<CONFIG:Debug>:CHISELRUN_DEBUG_BUILD=1>)

if(CHISELRUN_SANITIZE)
  # GCC 12's flow analysis under the sanitizers reports std::optional members as maybe-uninitialized where
  # they are not; the optimised build keeps the warning.
  list(APPEND CHISELRUN_WARNINGS -Wno-maybe-uninitialized)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Executables link our modules whole: classes register themselves from static initialisers, and a class that
# only data creates by name has no other reference that would pull its object file in. Modules link each other
# normally; an executable lists every module it reaches once, as a whole archive.
function(chiselrun_collect_modules out)
  set(found "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending dep)
    if(TARGET ${dep} AND NOT dep IN_LIST found)
      get_target_property(isModule ${dep} CHISELRUN_MODULE)
      if(isModule)
        list(APPEND found ${dep})
        get_target_property(deps ${dep} CHISELRUN_DEPS)
        if(deps)
          list(APPEND pending ${deps})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(chiselrun_link_executable target)
  chiselrun_collect_modules(modules ${ARGN})
  set(archives "")
  foreach(module IN LISTS modules)
    get_target_property(type ${module} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND archives "$<TARGET_FILE:${module}>")
      add_dependencies(${target} ${module})
    endif()
  endforeach()
  # Link options come before the libraries on the command line: every object of our archives is in, and the
  # normal links that follow find nothing left to add.
  if(archives)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  endif()
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# chiselrun_module(<target> DIRS <folders>... [DEPS <targets>...] [PRIVATE_DEPS <targets>...] [ABOVE_ENGINE])
# DEPS are the modules and libraries whose headers this module's headers include; PRIVATE_DEPS are used only by
# its sources (the platform libraries behind the engine), so dependents cannot include them. ABOVE_ENGINE marks
# the modules that must not include the platform libraries at all.
function(chiselrun_module target)
  cmake_parse_arguments(ARG "ABOVE_ENGINE" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources "")
  set(headers "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE dirSources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB_RECURSE dirHeaders CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${dirSources})
    list(APPEND headers ${dirHeaders})
  endforeach()
  if(NOT sources)
    # A module of headers only (or not yet written).
    add_library(${target} INTERFACE ${headers})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    set_target_properties(${target} PROPERTIES CHISELRUN_MODULE ON CHISELRUN_DEPS "${ARG_DEPS}")
    return()
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${CHISELRUN_WARNINGS})
  if(ARG_ABOVE_ENGINE)
    target_compile_options(${target} PRIVATE ${CHISELRUN_ABOVE_ENGINE_FLAGS})
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(${target} PROPERTIES CHISELRUN_MODULE ON CHISELRUN_DEPS "${ARG_DEPS}"
                                             CHISELRUN_ABOVE_ENGINE "${ARG_ABOVE_ENGINE}")
endfunction()

# chiselrun_tests(<target> DIR <folder> [EXCLUDE <subfolders>...] [DEPS <targets>...] [ABOVE_ENGINE]): one
# GoogleTest executable per test folder (its subfolders included, but those EXCLUDE names, which have an
# executable of their own), every case registered with CTest.
function(chiselrun_tests target)
  cmake_parse_arguments(ARG "ABOVE_ENGINE" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${excluded}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${CHISELRUN_WARNINGS})
  if(ARG_ABOVE_ENGINE)
    target_compile_options(${target} PRIVATE ${CHISELRUN_ABOVE_ENGINE_FLAGS})
  endif()
  chiselrun_link_executable(${target} ${ARG_DEPS} chiselrun_test_support GTest::gmock GTest::gtest)
  target_compile_definitions(${target} PRIVATE CHISELRUN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "CHISELRUN_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
