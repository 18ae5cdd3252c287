# One folder is one module: a static library made of every source file in the folder.
# Include paths are rooted at the repository, so code includes "engine/core/Log.h".

set(CHISELRUN_WARNINGS -Wall -Wextra -Wpedantic -Werror)

if(CHISELRUN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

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
    return()
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${CHISELRUN_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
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
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} chiselrun_test_support GTest::gmock GTest::gtest)
  target_compile_definitions(${target} PRIVATE CHISELRUN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "CHISELRUN_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
