# Time limits of the tests. A limit is there to catch a test caught in a loop (a chain of
# records that comes back on itself, a wait for what never comes), so that it fails within
# minutes instead of holding the test command up. A loop burns processor time; a busy machine
# only slows a test down. So a test's limit counts the processor time that it and every program
# it starts spend (tests/harness/processor_time_limit runs each test and ends it at its limit),
# and CTest's own limit, which counts the wall clock, stands far out, where load does not reach:
# the whole test command has to end within CI's 90 minutes anyway.
#
#   add_test(NAME name COMMAND processor_time_limit COMMAND...)
#   game_limit_test(NAME SECONDS)          the test's command runs under a limit of SECONDS of
#                                          processor time
#   game_limit_discovered_tests(PROGRAM SECONDS ENVIRONMENT LISTS...)
#                                          the same for the tests gtest_discover_tests finds

set(GAME_TEST_WALL_SECONDS 3600)

function(game_limit_test name seconds)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${GAME_TEST_WALL_SECONDS})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT GAME_TEST_PROCESSOR_SECONDS=${seconds})
endfunction()

# The same properties written into a script that CTest reads, for the tests that
# gtest_discover_tests finds in a program when CTest starts: their names are only known then,
# in the list variables named (one for each gtest_discover_tests of the program).
function(game_limit_discovered_tests program seconds environment)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${program}_limits.cmake)
    set(text "")
    list(APPEND environment GAME_TEST_PROCESSOR_SECONDS=${seconds})
    foreach(list ${ARGN})
        string(APPEND text "if(${list})\n"
               "    set_tests_properties(\${${list}} PROPERTIES TIMEOUT ${GAME_TEST_WALL_SECONDS}\n"
               "                         ENVIRONMENT \"${environment}\")\n"
               "endif()\n")
    endforeach()
    file(WRITE ${script} "${text}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
