# The engine's and the records' unit tests as WebAssembly under Node (PW_WEB_NODE_TESTS): the same
# test sources, each executable one ctest test (label web-node) run by Node on the real file
# system (NODERAWFS), so their fixtures are read where the desktop tests read them.
enable_testing()
find_package(GTest REQUIRED CONFIG)
find_program(PW_NODE_FOR_TESTS node REQUIRED)
include(GoogleTest)

# Tests that start a desktop program beside them have no place under Node.
set(PW_WEB_NODE_SKIP records_tool_tests)

# Cases that need what the web has not: a system font found through fontconfig, fork(), file
# times finer than a second, or set back by a test, on Node's file system.
set(PW_WEB_NODE_EXCLUDE_core_render_test
    "RenderTest.ATextKeepsOnlyItsInkAndDrawsItWhereTheWholeBoxWould:TextRasterizerTest.*")
set(PW_WEB_NODE_EXCLUDE_backup_tests
    "BackupTest.AKillDuringARestoreLeavesTheStoresAsTheyWereOrWhole:BackupTest.OnlyThisAppsBackupsAreOfferedNewestFirst:BackupTest.StaleTemporariesOfKilledBackupsAreRemovedAndNothingElse")

# Stands in for GoogleTest's discovery, which would run every executable at build time.
function(gtest_discover_tests target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node,worker -sSINGLE_FILE=1 -sNODERAWFS=1
    -sPTHREAD_POOL_SIZE=8 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sMAXIMUM_MEMORY=2147483648 -sTOTAL_STACK=5242880
    --pre-js ${CMAKE_SOURCE_DIR}/platform/web/node-pre.js)
  if(target IN_LIST PW_WEB_NODE_SKIP)
    return()
  endif()
  set(filter)
  if(DEFINED PW_WEB_NODE_EXCLUDE_${target})
    set(filter "--gtest_filter=-${PW_WEB_NODE_EXCLUDE_${target}}")
  endif()
  add_test(NAME web_node_${target}
    COMMAND ${PW_NODE_FOR_TESTS} $<TARGET_FILE:${target}> ${filter})
  set_tests_properties(web_node_${target} PROPERTIES LABELS web-node
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy")
endfunction()

add_subdirectory(${CMAKE_SOURCE_DIR}/tests/core ${CMAKE_BINARY_DIR}/tests/core)
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/records ${CMAKE_BINARY_DIR}/tests/records)
# Of the text tests, those that need no system font: the Unicode helpers, and Thai's words found
# through the web's own libthai (reading Debian's dictionary from the real file system).
set(text_tests ${CMAKE_SOURCE_DIR}/tests/text)
add_executable(text_unicode_tests ${text_tests}/Utf8Test.cpp ${text_tests}/GraphemeTest.cpp
                                  ${text_tests}/WordBreaksTest.cpp)
target_link_libraries(text_unicode_tests PRIVATE pw_text GTest::gtest_main)
gtest_discover_tests(text_unicode_tests)

# clang 14 crashes optimising this file's coroutines for WebAssembly beyond -O1.
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/core/TaskTest.cpp
  DIRECTORY ${CMAKE_SOURCE_DIR}/tests/core PROPERTIES COMPILE_OPTIONS -O1)
foreach(skipped ${PW_WEB_NODE_SKIP})
  set_target_properties(${skipped} PROPERTIES EXCLUDE_FROM_ALL ON)
endforeach()
