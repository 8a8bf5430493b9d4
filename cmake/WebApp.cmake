option(PW_WEB_NODE_TESTS "Build the engine and records unit tests to run under Node" OFF)
if(PW_WEB_NODE_TESTS)
  include(${CMAKE_SOURCE_DIR}/cmake/WebTests.cmake)
endif()

# The web build's app: pennywhim.js + .wasm + .worker.js beside our own page, the cooked resource
# root packed into groups (groups/*.data, fetched by the page as the screens need them, with their
# progress shown), and the data directory in IndexedDB (platform/web/pre.js).
set(web_dir ${CMAKE_SOURCE_DIR}/platform/web)
set(PW_THAI_DICTIONARY /usr/share/libthai/thbrk.tri CACHE FILEPATH "libthai's word dictionary")
if(NOT EXISTS ${PW_THAI_DICTIONARY})
  message(FATAL_ERROR "${PW_THAI_DICTIONARY} is missing: install libthai-data")
endif()
set_target_properties(pennywhim PROPERTIES SUFFIX ".js")
target_link_options(pennywhim PRIVATE
  # The frame loop and the journeys' waits hand the browser its turn through Asyncify
  # (platform/engine/HostTurn.h); its unwinding needs room for the deepest frame loop.
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072
  # Workers are started before main: a thread asked for while the main thread waits on it
  # could not start otherwise. Enough for the decoders, the GIF encoder and the savers at once.
  -sPTHREAD_POOL_SIZE=20
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=2147483648
  -sTOTAL_STACK=5242880 -sDEFAULT_PTHREAD_STACK_SIZE=1048576
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain,addRunDependency,removeRunDependency
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  # SDL2's audio code calls these without asking for them (a list in a file: no shell sees "$").
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-funcs.json
  --pre-js ${web_dir}/pre.js)
set_property(TARGET pennywhim APPEND PROPERTY LINK_DEPENDS ${web_dir}/pre.js)

find_program(PW_NODE node REQUIRED)
# The resource groups, from the cook's manifests of which family made which file (run after every
# cook; files are rewritten only when their bytes change). Thai's word dictionary, as Debian
# builds it for the desktop (libthai-data), goes in the shell: the same words on both, and no
# dictionary build (which needs libdatrie's native trietool) for the web.
# A tree that does not cook packs another tree's resources, whose manifests lie beside them.
if(PW_COOK_ASSETS)
  set(cook_manifests ${CMAKE_BINARY_DIR}/cook)
else()
  get_filename_component(cook_manifests ${PW_RESOURCE_DIR}/../../cook ABSOLUTE)
endif()
add_custom_target(web_groups ALL
  COMMAND ${PW_NODE} ${web_dir}/groups/pack-groups.mjs ${PW_RESOURCE_DIR} ${cook_manifests}
          ${CMAKE_BINARY_DIR}/bin ${PW_THAI_DICTIONARY}=/resources/libthai/thbrk.tri
  COMMENT "Packing the web app's resource groups"
  VERBATIM)
if(PW_COOK_ASSETS)
  add_dependencies(web_groups cook_assets)
endif()

# The page and its scripts, copied beside the app.
file(GLOB page_files CONFIGURE_DEPENDS ${web_dir}/page/*)
set(page_outputs)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${CMAKE_BINARY_DIR}/bin/${name}
    DEPENDS ${file} VERBATIM)
  list(APPEND page_outputs ${CMAKE_BINARY_DIR}/bin/${name})
endforeach()
add_custom_target(web_page ALL DEPENDS ${page_outputs})
include(${CMAKE_SOURCE_DIR}/cmake/WebAppKept.cmake)
