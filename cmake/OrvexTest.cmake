# One helper registers every test program with CTest, so a new test is added
# in one place.  Each GoogleTest case becomes its own CTest test; the
# offscreen Qt platform is set for all of them so shell tests never need a
# display.
include(GoogleTest)
find_package(GTest REQUIRED)

# Reference data shipped beside the repository (never copied into it).
set(ORVEX_SHARED_DATA_DIR "${CMAKE_SOURCE_DIR}/../shared/data" CACHE PATH
    "Folder holding the reference glow curves")

function(orvex_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvex_test_ui GTest::gtest_main orvex_options)
  target_compile_definitions(${name} PRIVATE
    ORVEX_SHARED_DATA_DIR="${ORVEX_SHARED_DATA_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A QtTest program of the shell: one CTest test, run on the offscreen
# platform.
function(orvex_add_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test orvex_options)
  target_compile_definitions(${name} PRIVATE ORVEX_SHARED_DATA_DIR="${ORVEX_SHARED_DATA_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
