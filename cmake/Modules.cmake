# One folder is one module: a static library made of every source file in the folder.
# Include paths are rooted at the repository, so code includes "engine/core/Log.h".

set(CHISELRUN_WARNINGS -Wall -Wextra -Wpedantic -Werror)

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

# chiselrun_module(<target> DIR <folder> [DEPS <targets>...])
function(chiselrun_module target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.h)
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
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES CHISELRUN_MODULE ON CHISELRUN_DEPS "${ARG_DEPS}")
endfunction()

# chiselrun_tests(<target> DIR <folder> [DEPS <targets>...]): one GoogleTest executable per test folder,
# every case registered with CTest.
function(chiselrun_tests target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${CHISELRUN_WARNINGS})
  chiselrun_link_executable(${target} ${ARG_DEPS} chiselrun_test_support GTest::gmock GTest::gtest)
  target_compile_definitions(${target} PRIVATE CHISELRUN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "CHISELRUN_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
