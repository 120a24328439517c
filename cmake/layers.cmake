# One static library per layer. Sources are found by glob, so adding a file pair needs no CMake edit.
# EXCLUDE names folders below DIRS that form a layer of their own.
function(slime_layer target)
  cmake_parse_arguments(L "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(dir ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${dir}/")
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${L_DEPS})
    target_compile_definitions(${target} PUBLIC SLIME_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${L_DEPS})
    target_compile_definitions(${target} INTERFACE SLIME_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# What every test runs with: no display, no sound device, the repository as the package.
set(SLIME_TEST_ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;SLIME_RAID_PACKAGE=${PROJECT_SOURCE_DIR}")

# One GoogleTest executable per test folder; every *_test.cpp below it joins it, except those under
# the EXCLUDE folders (which have a binary of their own).
function(slime_tests target dir)
  cmake_parse_arguments(T "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  foreach(ex ${T_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${ex}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${T_DEPS} slime_test_support GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  # The discovered tests get their environment from an include run after discovery: a list passed
  # through gtest_discover_tests(PROPERTIES ENVIRONMENT ...) keeps only its first entry.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_env.cmake)
  file(WRITE ${env_file} "set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${SLIME_TEST_ENVIRONMENT}]==])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
