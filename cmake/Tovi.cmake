# tovi_add_tests(DIR LIBS...): one test program per DIR/test_*.cpp, so a test file that
# is being worked on never stops the others from building.
function(tovi_add_tests dir)
  file(GLOB _tests CONFIGURE_DEPENDS ${dir}/test_*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  foreach(_src ${_tests})
    get_filename_component(_name ${_src} NAME_WE)
    get_filename_component(_folder ${dir} DIRECTORY)
    get_filename_component(_folder ${_folder} NAME)
    set(_target ${_folder}_${_name})
    add_executable(${_target} ${_src} ${_support})
    target_link_libraries(${_target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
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
