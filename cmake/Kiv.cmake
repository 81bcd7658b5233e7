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

# Adds every .cpp below the current folder to kivcore, except main.cpp files.
function(kiv_core_sources)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  target_sources(kivcore PRIVATE ${sources})
endfunction()

# One test executable from every .cpp in the current folder, registered with
# CTest test by test.
function(kiv_add_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kivcore GTest::gtest GTest::gtest_main ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Every folder a test makes lives in the run's own folder, which the top
  # CMakeLists.txt makes before the run and removes after it, pass or fail.
  # The test environment is set by tests/TestEnvironment.cpp: a list in the
  # ENVIRONMENT property reaches only its first variable through
  # gtest_discover_tests.
  target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/TestEnvironment.cpp)
  target_compile_definitions(${name} PRIVATE KIV_TEST_FILES="${KIV_TEST_FILES}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KIV_BUILD_DIR=${CMAKE_BINARY_DIR}" FIXTURES_REQUIRED kiv_test_files)
endfunction()

# A program in build/bin, linked to kivcore.
function(kiv_add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE kivcore)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
