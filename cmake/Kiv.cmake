# Build helpers shared by every folder. A folder joins the build by holding a
# CMakeLists.txt; nothing else has to be edited to add one.

# Adds every direct subfolder of DIR that has a CMakeLists.txt.
function(kiv_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The program's layers, lowest first. Each subsystem of src/ is one static
# library, kiv_<name>, built from every .cpp below its folder (main.cpp
# aside) and linked to the layer right below it only, so nothing in it can
# call upwards; scripts/check-layers.py holds the includes to the same order.
set(KIV_LAYERS base platform settings render media player library device ui app CACHE INTERNAL "")

function(kiv_layer name)
  list(FIND KIV_LAYERS ${name} index)
  if(index LESS 0)
    message(FATAL_ERROR "kiv_layer(${name}): not one of the layers ${KIV_LAYERS}")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(kiv_${name} STATIC ${sources})
  target_include_directories(kiv_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(index GREATER 0)
    math(EXPR below "${index} - 1")
    list(GET KIV_LAYERS ${below} lower)
    target_link_libraries(kiv_${name} PUBLIC kiv_${lower})
  endif()
endfunction()

# One service of the platform layer: kiv_platform_<name>, from the .cpp files
# of its folder and its linux/ and sim/ sides. USES names the other services
# it builds on; LIBRARIES the outside libraries only it sees (PRIVATE, so no
# other layer can include their headers).
function(kiv_platform_service name)
  cmake_parse_arguments(S "" "" "USES;LIBRARIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(kiv_platform_${name} STATIC ${sources})
  target_include_directories(kiv_platform_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kiv_platform_${name} PUBLIC kiv_base)
  foreach(use ${S_USES})
    target_link_libraries(kiv_platform_${name} PUBLIC kiv_platform_${use})
  endforeach()
  if(S_LIBRARIES)
    target_link_libraries(kiv_platform_${name} PRIVATE ${S_LIBRARIES})
  endif()
  set_property(GLOBAL APPEND PROPERTY KIV_PLATFORM_SERVICES kiv_platform_${name})
endfunction()

# Loops that run for every pixel of every frame or cover are built at -O3 in
# every optimised build; the sanitizer build keeps its own level, so its
# reports stay readable.
function(kiv_hot_target target)
  if(NOT KIV_SANITIZE)
    target_compile_options(${target} PRIVATE -O3)
  endif()
endfunction()

# The layout before layers: say what replaces it instead of half building.
function(kiv_core_sources)
  message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: kiv_core_sources() is gone; a subsystem folder calls "
                      "kiv_layer(NAME), a platform service kiv_platform_service(NAME USES ... LIBRARIES ...)")
endfunction()

# One test executable from every .cpp in the current folder, registered with
# CTest test by test.
# SERIAL names gtest filters (Suite.* patterns) of tests that measure real
# sound or real time: CTest runs them alone, never beside a loaded machine's
# other tests.
function(kiv_add_test name)
  cmake_parse_arguments(T "" "" "SERIAL" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kivcore GTest::gtest GTest::gtest_main ${T_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Every folder a test makes lives in the run's own folder, which the top
  # CMakeLists.txt makes before the run and removes after it, pass or fail.
  # The test environment is set by tests/TestEnvironment.cpp: a list in the
  # ENVIRONMENT property reaches only its first variable through
  # gtest_discover_tests.
  target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/TestEnvironment.cpp)
  target_compile_definitions(${name} PRIVATE KIV_TEST_FILES="${KIV_TEST_FILES}")
  if(T_SERIAL)
    list(JOIN T_SERIAL ":" serial)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-${serial}"
      PROPERTIES ENVIRONMENT "KIV_BUILD_DIR=${CMAKE_BINARY_DIR}" FIXTURES_REQUIRED kiv_test_files)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "${serial}"
      PROPERTIES ENVIRONMENT "KIV_BUILD_DIR=${CMAKE_BINARY_DIR}" FIXTURES_REQUIRED kiv_test_files RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "KIV_BUILD_DIR=${CMAKE_BINARY_DIR}" FIXTURES_REQUIRED kiv_test_files)
  endif()
endfunction()

# A program in build/bin, linked to kivcore.
function(kiv_add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE kivcore)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
