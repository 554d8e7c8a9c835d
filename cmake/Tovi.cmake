# tovi_add_tests(DIR LIBS...): one test program per DIR/test_*.cpp, so a test file that
# is being worked on never stops the others from building.
function(tovi_add_tests dir)
  file(GLOB _tests CONFIGURE_DEPENDS ${dir}/test_*.cpp)
  # The test device (tests/support), built once for every test program.
  if(NOT TARGET tovi_test_support)
    file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    add_library(tovi_test_support STATIC ${_support})
    target_include_directories(tovi_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
    target_link_libraries(tovi_test_support PUBLIC GTest::gtest Threads::Threads)
    target_compile_definitions(tovi_test_support PRIVATE TOVI_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  endif()
  foreach(_src ${_tests})
    get_filename_component(_name ${_src} NAME_WE)
    get_filename_component(_folder ${dir} DIRECTORY)
    get_filename_component(_folder ${_folder} NAME)
    set(_target ${_folder}_${_name})
    add_executable(${_target} ${_src})
    target_link_libraries(${_target} PRIVATE ${ARGN} tovi_test_support GTest::gtest GTest::gtest_main GTest::gmock
      Threads::Threads)
    target_compile_definitions(${_target} PRIVATE
      TOVI_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
      TOVI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${_target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
      PROPERTIES ENVIRONMENT "TOVI_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  endforeach()
endfunction()

# tovi_glob_sources(VAR DIR...): the .cpp files of the given folders (not tests).
function(tovi_glob_sources var)
  set(_all)
  foreach(_d ${ARGN})
    file(GLOB _s CONFIGURE_DEPENDS ${_d}/*.cpp)
    list(APPEND _all ${_s})
  endforeach()
  set(${var} ${_all} PARENT_SCOPE)
endfunction()
