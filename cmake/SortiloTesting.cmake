# sortilo_add_gtest(NAME SOURCES ... LIBS ...)       logic suite, GoogleTest, no display
# sortilo_add_qtest(NAME SOURCES ... LIBS ...)       widget suite, QtTest, offscreen platform
# Every suite gets LANG=C.UTF-8 and the offscreen platform; each test makes its own temporary program folder.
set(SORTILO_TEST_ENV "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "QT_QPA_PLATFORM=offscreen"
    "SORTILO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")

function(sortilo_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    # The suites' own main sets the environment: discovered tests take only one ENVIRONMENT entry.
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/GTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sortilo_testsupport GTest::gtest GTest::gmock sortilo_warnings)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

function(sortilo_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sortilo_testsupport Qt6::Test sortilo_warnings)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${SORTILO_TEST_ENV}" TIMEOUT 300)
endfunction()
