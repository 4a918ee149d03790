# sortilo_add_gtest(NAME SOURCES ... LIBS ... [LABELS ...])   logic suite, GoogleTest, no display
# sortilo_add_qtest(NAME SOURCES ... LIBS ... [LABELS ...])   widget suite, QtTest, offscreen platform
# Every suite gets LANG=C.UTF-8 and the offscreen platform; each test makes its own temporary program folder.
# Labels pick a part of the suite (`ctest -L unit`): logic suites are `unit` and widget suites `gui` unless
# LABELS says otherwise; suites that need LibreOffice or work on office files carry `office`.
# The program's plugins (libsortilo_media.so, libsortilo_network.so, libsortilo_print.so) are loaded from build/app, where the program finds them.
set(SORTILO_TEST_ENV "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "QT_QPA_PLATFORM=offscreen"
    "SORTILO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data" "SORTILO_PLUGIN_DIR=${SORTILO_APP_DIR}")

function(sortilo_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    # The suites' own main sets the environment: discovered tests take only one ENVIRONMENT entry.
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/GTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sortilo_testsupport GTest::gtest GTest::gmock sortilo_warnings)
    target_compile_definitions(${name} PRIVATE SORTILO_TEST_PLUGIN_DIR="${SORTILO_APP_DIR}")
    add_dependencies(${name} sortilo_media sortilo_network sortilo_print)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS "${ARG_LABELS}")
endfunction()

function(sortilo_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT ARG_LABELS)
        set(ARG_LABELS gui)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sortilo_testsupport Qt6::Test sortilo_warnings)
    add_dependencies(${name} sortilo_media sortilo_network sortilo_print)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${SORTILO_TEST_ENV}" TIMEOUT 300 LABELS "${ARG_LABELS}")
endfunction()
