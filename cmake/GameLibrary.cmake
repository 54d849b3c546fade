# Each subsystem folder is one static library made of every .cpp in it; a folder with no
# sources yet is an interface library so that others can already name it.
#
#   game_library(NAME FOLDER USES...)
#
# FOLDER may be a list ("frontend;frontend/screens") for a library with a subfolder of its own.
#
# USES names only the libraries whose headers and calls this one needs: the build then allows
# exactly the layering of the design, and the layering check below refuses an include from a
# folder that is not among them (or among what they use in turn).
function(game_library name dir)
    set(sources "")
    foreach(folder ${dir})
        file(GLOB folder_sources CONFIGURE_DEPENDS ${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    # A folder's main.cpp is the program built on the library, not a part of it.
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    game_compile_alone(${sources})
    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC ${ARGN})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARGN})
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    endif()
    game_layering_register(${name} "${dir}" ${ARGN})
    if(GAME_FUZZ AND NOT name STREQUAL "fixtures")
        game_fuzz_copy(${name} "${sources}" ${ARGN})
    endif()
endfunction()

# With GAME_FUZZ each game library has a copy, NAME_fuzz, compiled with the coverage that guides
# the fuzz targets and linked to the copies of the libraries it uses. The tests link the plain
# libraries: under the sanitizers the coverage made them twice as slow. (The fixtures, which
# only build a fuzz target's input, have no copy.)
function(game_fuzz_copy name sources)
    set(uses ${ARGN})
    list(TRANSFORM uses APPEND _fuzz)
    if(sources)
        add_library(${name}_fuzz STATIC ${sources})
        target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer-no-link)
        target_link_libraries(${name}_fuzz PUBLIC ${uses})
        target_include_directories(${name}_fuzz PUBLIC ${PROJECT_SOURCE_DIR})
    else()
        add_library(${name}_fuzz INTERFACE)
        target_link_libraries(${name}_fuzz INTERFACE ${uses})
        target_include_directories(${name}_fuzz INTERFACE ${PROJECT_SOURCE_DIR})
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/CompileAlone.cmake)

# Keeps the sources named in GAME_COMPILE_ALONE out of the unity build's units. Called in the
# folder that makes the target, as source properties belong to a folder.
function(game_compile_alone)
    foreach(source ${ARGN})
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
        if(rel IN_LIST GAME_COMPILE_ALONE)
            set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# Records a library's folders and the libraries it uses, for the layering check. Folders are
# relative to the source root; a library of several folders passes them as a list.
function(game_layering_register name dirs)
    set(relative "")
    foreach(dir ${dirs})
        get_filename_component(absolute ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${absolute})
        list(APPEND relative ${rel})
    endforeach()
    string(REPLACE ";" "," relative "${relative}")
    string(REPLACE ";" "," uses "${ARGN}")
    set_property(GLOBAL APPEND PROPERTY GAME_LAYERING "${name}:${relative}:${uses}")
endfunction()

# Writes the recorded layering for the check that CTest runs (cmake/CheckLayering.cmake).
function(game_layering_test)
    get_property(entries GLOBAL PROPERTY GAME_LAYERING)
    string(REPLACE ";" "\n" text "${entries}")
    file(WRITE ${PROJECT_BINARY_DIR}/layering.txt "${text}\n")
    add_test(NAME layering
             COMMAND processor_time_limit ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
                     -DLAYERING=${PROJECT_BINARY_DIR}/layering.txt
                     -DLAYOUT_DOC=${PROJECT_SOURCE_DIR}/docs/MAINTAINING.md
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)
    game_limit_test(layering 60)
endfunction()

# One GoogleTest program per folder under tests/. CTest runs each test in a process of its own,
# or, with GAME_WHOLE_TEST_PROGRAMS (the sanitizer build's default), each program whole, so
# that a test that leaves something behind for the next one is found.
#
# ${name}_PROCESSOR_SECONDS gives the program's two limits of processor time
# (cmake/TestLimits.cmake): one for a test run alone, one for the program run whole (and for
# the tests that run together as ${name}_serial).
#
# ${name}_SERIAL names (as a gtest filter) the tests that must have the machine to themselves,
# such as several game programs keeping time with each other: CTest runs them as one test of
# their own, ${name}_serial, with nothing of its own run beside it, and the rest of the program
# beside others. (scripts/test.sh runs the rest in a run of its own beside it, at a lower
# priority.)
#
# ${name}_NORMAL_BUILD_ONLY names (as a gtest filter) long plays that the sanitizer build
# leaves to the normal build: each reaches no line of the game that the program's other tests
# do not reach (measured in a coverage build), and under the sanitizers each costs minutes.
# The normal build runs them, each alone, labelled normal_build_only (ctest -L
# normal_build_only lists them).
function(game_test_suite name dir)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    game_compile_alone(${sources})
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
    # The test framework's header is the largest every test file reads: precompiled once, by the
    # first test program, and read by every other (the programs are compiled alike; a program's
    # own definitions do not touch the header).
    get_property(header_maker GLOBAL PROPERTY GAME_TEST_PCH_MAKER)
    if(header_maker)
        target_precompile_headers(${name} REUSE_FROM ${header_maker})
    else()
        target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
        set_property(GLOBAL PROPERTY GAME_TEST_PCH_MAKER ${name})
    endif()
    # Test code is not optimised: its own speed does not matter (the libraries it tests are built
    # as the build type says), and a test file, a mass of expanded test macros, then compiles
    # about three times faster.
    target_compile_options(${name} PRIVATE -O0)
    # The fixtures bound their own waits as CTest bounds a test.
    target_compile_definitions(${name} PRIVATE GAME_TEST_WALL_SECONDS=${GAME_TEST_WALL_SECONDS})
    # Each test found in the program runs under its limit (and the listing of them through the
    # same program, without one). CMake from 3.29 on runs a test through TEST_LAUNCHER, before
    # through CROSSCOMPILING_EMULATOR.
    add_dependencies(${name} processor_time_limit)
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR $<TARGET_FILE:processor_time_limit>
        TEST_LAUNCHER $<TARGET_FILE:processor_time_limit>)
    list(GET ${name}_PROCESSOR_SECONDS 0 alone_seconds)
    list(GET ${name}_PROCESSOR_SECONDS 1 whole_seconds)
    set(environment "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
    set(serial "${${name}_SERIAL}")
    set(one_build "${${name}_NORMAL_BUILD_ONLY}")
    if(GAME_WHOLE_TEST_PROGRAMS)
        # What the whole program leaves out, as the negative half of a gtest filter.
        set(left_out "${one_build}")
        if(NOT GAME_SANITIZE)
            set(left_out "")
        endif()
        if(serial)
            game_whole_test(${name} ${name} "" "${serial}:${left_out}" ${whole_seconds}
                            "${environment}")
            game_whole_test(${name}_serial ${name} "${serial}" "${left_out}" ${whole_seconds}
                            "${environment}")
            set_tests_properties(${name}_serial PROPERTIES RUN_SERIAL TRUE)
        else()
            game_whole_test(${name} ${name} "" "${left_out}" ${whole_seconds} "${environment}")
        endif()
        return()
    endif()
    # Each test alone: the serial ones and those of one build are discovered apart from the
    # rest, with the properties they need; each discovery fills a list of its own, which the
    # limits' script reads.
    set(apart "")
    if(serial)
        set(apart "${serial}")
        game_whole_test(${name}_serial ${name} "${serial}" "" ${whole_seconds} "${environment}")
        set_tests_properties(${name}_serial PROPERTIES RUN_SERIAL TRUE)
    endif()
    set(lists ${name}_TESTS)
    if(one_build)
        # Those that are serial too stay in ${name}_serial.
        set(alone "${one_build}")
        if(serial)
            set(alone "${one_build}-${serial}")
        endif()
        set(apart "${apart}:${one_build}")
        gtest_discover_tests(${name} TEST_FILTER "${alone}" DISCOVERY_TIMEOUT 600
                             TEST_LIST ${name}_ONE_BUILD_TESTS
                             PROPERTIES LABELS normal_build_only)
        list(APPEND lists ${name}_ONE_BUILD_TESTS)
    endif()
    string(REGEX REPLACE "^:" "" apart "${apart}")
    if(apart)
        gtest_discover_tests(${name} TEST_FILTER "-${apart}" DISCOVERY_TIMEOUT 600)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 600)
    endif()
    game_limit_discovered_tests(${name} ${alone_seconds} "${environment}" ${lists})
endfunction()

# One CTest test that runs the program whole, or the tests the positive gtest filter names,
# less those the negative one names (either may be empty), under a limit of `seconds` of
# processor time.
function(game_whole_test test program positive negative seconds environment)
    string(REGEX REPLACE "^:|:$" "" negative "${negative}")
    set(filter "")
    if(positive OR negative)
        set(filter "--gtest_filter=${positive}")
        if(negative)
            set(filter "${filter}-${negative}")
        endif()
    endif()
    add_test(NAME ${test} COMMAND processor_time_limit $<TARGET_FILE:${program}> ${filter})
    game_limit_test(${test} ${seconds})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${environment})
endfunction()
