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
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
                     -DLAYERING=${PROJECT_BINARY_DIR}/layering.txt
                     -DLAYOUT_DOC=${PROJECT_SOURCE_DIR}/docs/MAINTAINING.md
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)
endfunction()

# One GoogleTest program per folder under tests/. CTest runs each test in a process of its own,
# or, with GAME_WHOLE_TEST_PROGRAMS (the sanitizer build's default), each program whole, so
# that a test that leaves something behind for the next one is found.
function(game_test_suite name dir)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    game_compile_alone(${sources})
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
    # The test framework's header is the largest every test file reads: parsed once a program.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
    # Test code is not optimised: its own speed does not matter (the libraries it tests are built
    # as the build type says), and a test file, a mass of expanded test macros, then compiles
    # about three times faster.
    target_compile_options(${name} PRIVATE -O0)
    set(environment "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
    # ${name}_SERIAL names (as a gtest filter) the tests that must have the machine to
    # themselves, such as several game programs keeping time with each other.
    set(serial "${${name}_SERIAL}")
    if(GAME_WHOLE_TEST_PROGRAMS)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
        if(serial)
            set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
        endif()
    elseif(serial)
        gtest_discover_tests(${name} TEST_FILTER "-${serial}" DISCOVERY_TIMEOUT 60
                             PROPERTIES ENVIRONMENT "${environment}")
        add_test(NAME ${name}_serial COMMAND ${name} --gtest_filter=${serial})
        set_tests_properties(${name}_serial PROPERTIES RUN_SERIAL TRUE
                             ENVIRONMENT "${environment}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
    endif()
endfunction()
