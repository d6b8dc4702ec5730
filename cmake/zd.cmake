# Build conventions shared by every folder.

if(CMAKE_CROSSCOMPILING AND WIN32)
  set(ZD_WINDOWS ON)
else()
  set(ZD_WINDOWS OFF)
endif()

if(ZD_WINDOWS)
  # Each binary stands alone: no libgcc, libstdc++ or winpthread DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Binaries ship stripped: the static run-time libraries bring debug
  # sections that would otherwise make up a third of a library. A target
  # with the property ZD_KEEP_DEBUG (a test fixture) keeps them.
  add_link_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:ZD_KEEP_DEBUG>>>:-s>)
  add_compile_definitions(UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x0601)
  add_compile_options(-Wall -Wextra)
  # The win64 build is where every Windows test runs, so it stays as clean as
  # the host build; i686 warnings show but do not stop the deliverables.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_compile_options(-Werror)
  endif()
elseif(ZD_FUZZ)
  add_compile_options(-g -O1 -fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
else()
  add_compile_options(-Wall -Wextra -Werror)
  if(ZD_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

include(GoogleTest)

# zd_add_gtest(<name> SOURCES ... [LIBS ...] [GUI [TIMEOUT <seconds>]
#              [TEST_TIMEOUTS <Suite.Test> <seconds> ...]])
# Host: one ctest entry per test case. Windows: one entry per program run
# under Wine through the cross-compiling emulator, except for GUI programs
# (windows and end-to-end tests): they get one entry per test, named
# <name>.<Suite>.<Test>, so that a failure or a hang names its test and a
# slow machine lengthens the run without failing it. Their tests are found
# in the sources when configuring (no Wine start to list them) and each
# entry runs its test in a process of its own. TIMEOUT (default 120 s) is
# the bound of each test of the program, TEST_TIMEOUTS the bound of a test
# that waits longer: a bound is the sum of the waits the test makes, so
# that only a hang reaches it. GUI programs need a display, which the test
# command provides with Xvfb, and share one screen. Set properties of a
# program's entries with zd_gtest_property. win32 builds no tests: this
# machine cannot execute i686 code.
function(zd_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS;TEST_TIMEOUTS" ${ARGN})
  if(NOT ZD_BUILD_TESTS OR ZD_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM zd_gtest_pch)
  if(NOT ZD_WINDOWS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    return()
  endif()
  if(NOT ARG_GUI)
    # One process for the whole program: the bound covers all its tests,
    # the slowest of which (the USB access library's) take four minutes on
    # a quiet machine.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
    set_property(GLOBAL PROPERTY ZD_GTEST_ENTRIES_${name} ${name})
    return()
  endif()

  set(sources)
  foreach(source ${ARG_SOURCES})
    if(source MATCHES "\\.cpp$")
      list(APPEND sources ${source})
    endif()
  endforeach()
  gtest_add_tests(TARGET ${name} SOURCES ${sources} TEST_PREFIX "${name}." TEST_LIST entries
                  EXTRA_ARGS --gtest_brief=1)
  if(NOT entries)
    message(FATAL_ERROR "${name}: no tests found in its sources")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # Programs that show windows share one screen: two of them at once cover
  # each other's windows, take each other's focus and spoil each other's
  # screenshots.
  set_tests_properties(${entries} PROPERTIES TIMEOUT ${ARG_TIMEOUT} RESOURCE_LOCK zd_screen)
  while(ARG_TEST_TIMEOUTS)
    list(POP_FRONT ARG_TEST_TIMEOUTS test seconds)
    if(NOT "${name}.${test}" IN_LIST entries)
      message(FATAL_ERROR "${name}: TEST_TIMEOUTS names ${test}, which is not one of its tests")
    endif()
    set_tests_properties(${name}.${test} PROPERTIES TIMEOUT ${seconds})
  endwhile()
  set_property(GLOBAL PROPERTY ZD_GTEST_ENTRIES_${name} ${entries})
endfunction()

# zd_gtest_property(<name> [APPEND] <property> <value>...): set_property on
# every ctest entry of the Windows test program <name>.
function(zd_gtest_property name)
  get_property(entries GLOBAL PROPERTY ZD_GTEST_ENTRIES_${name})
  if(NOT entries)
    return()
  endif()
  set(append)
  set(arguments ${ARGN})
  list(GET arguments 0 first)
  if(first STREQUAL "APPEND")
    set(append APPEND)
    list(POP_FRONT arguments)
  endif()
  list(POP_FRONT arguments property)
  set_property(TEST ${entries} ${append} PROPERTY ${property} ${arguments})
endfunction()

# zd_add_fuzzer(<name> SOURCES ... [LIBS ...] [SEEDS <program> [SEED_ARGS ...]]
#               [MAX_LEN <bytes>]):
# libFuzzer target, built only in the fuzz preset and run for ZD_FUZZ_SECONDS
# by ctest. With SEEDS, the program (a target taking SEED_ARGS and then a
# folder) first writes the seed corpus, so that a short run starts from
# well-formed inputs; with MAX_LEN, inputs may grow that large (libFuzzer's
# default is 4096 bytes).
function(zd_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SEEDS;MAX_LEN" "SOURCES;LIBS;SEED_ARGS" ${ARGN})
  if(NOT ZD_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(zd_fuzzers ${name})
  set(options -max_total_time=${ZD_FUZZ_SECONDS} -rss_limit_mb=1024 -print_final_stats=0)
  if(ARG_MAX_LEN)
    list(APPEND options -max_len=${ARG_MAX_LEN})
  endif()
  if(ARG_SEEDS)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    add_dependencies(zd_fuzzers ${ARG_SEEDS})
    add_test(NAME ${name}_seeds COMMAND ${ARG_SEEDS} ${ARG_SEED_ARGS} ${corpus})
    set_tests_properties(${name}_seeds PROPERTIES FIXTURES_SETUP ${name}_corpus)
    list(APPEND options ${corpus})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${options})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
  if(ARG_SEEDS)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus)
  endif()
endfunction()

# zd_check_binary(<target>): compares the exports, imports and resources
# (type, id, language) of an i686 binary with tests/binaries/<output name>.txt.
function(zd_check_binary target)
  if(NOT ZD_WINDOWS OR NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  add_test(NAME binary_${target}
           COMMAND ${CMAKE_SOURCE_DIR}/tools/check-binary
                   ${CMAKE_OBJDUMP} $<TARGET_FILE:${target}>
                   ${CMAKE_SOURCE_DIR}/tests/binaries/$<TARGET_FILE_NAME:${target}>.txt)
endfunction()

# zd_static_library(<name> <sources>...): a static library of the layout.
# Headers are named by their path from the source root ("platform/...",
# "shell/..."), so that root is every library's include folder; what a
# library may include is what it links, and tools/check-layers keeps the
# arrows pointing down.
function(zd_static_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# zd_add_subdirectories(<folder>...): adds the listed subfolders of the
# current folder. A subfolder with a CMakeLists.txt that is not listed stops
# the configure step, so a new folder cannot drop out of the build unseen.
function(zd_add_subdirectories)
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${present})
    get_filename_component(dir ${file} DIRECTORY)
    if(NOT dir IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is not listed in its parent's CMakeLists.txt")
    endif()
  endforeach()
  foreach(dir ${ARGN})
    add_subdirectory(${dir})
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/ordinal_exports.cmake)

# zd_language_library(<name> <rc> <layout files>...): a language resource
# library, resource-only (no entry point, no code), built from a UTF-8 .rc
# file beside its program. The layout files are what the script includes
# (dialog layouts, the program's resource.h, icons), so that a change to any
# of them rebuilds the library.
function(zd_language_library name rc)
  if(NOT ZD_WINDOWS)
    return()
  endif()
  add_library(${name} SHARED ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ARGN}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name} LINKER_LANGUAGE C)
  target_link_options(${name} PRIVATE -nostdlib -Wl,--entry=0)
  zd_check_binary(${name})
endfunction()
