# The web build's libraries: built with emscripten from Debian's source packages by
# tools/web/build-deps.sh into a prefix of the cache folder (PW_WEB_DEPS), named here by the
# targets the desktop build gets from find_package and pkg-config.
set(PW_WEB_DEPS "" CACHE PATH "Prefix of the web build's libraries (tools/web/build-deps.sh prints it)")
if(NOT EXISTS "${PW_WEB_DEPS}/.complete")
  message(FATAL_ERROR "PW_WEB_DEPS must name a finished tools/web/build-deps.sh prefix")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${PW_WEB_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${PW_WEB_DEPS})

# Every object shares the one memory of a threaded program; C++ exceptions are emscripten's
# JavaScript-based ones (the prebuilt libc++ of Debian's emscripten has no Wasm-exception build).
add_compile_options(-pthread -fexceptions $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-pthread -fexceptions)

function(pw_web_library target)  # TARGET INCLUDE dirs... LIBS files... DEFINES ... DEPENDS targets...
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS;DEFINES;DEPENDS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${arg_LIBS})
    list(APPEND libs ${PW_WEB_DEPS}/lib/${lib})
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "${libs};${arg_DEPENDS}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

set(inc ${PW_WEB_DEPS}/include)
pw_web_library(ZLIB::ZLIB INCLUDE ${inc} LIBS libz.a)
set(ZLIB_FOUND TRUE)
set(ZLIB_INCLUDE_DIRS ${inc})
set(ZLIB_LIBRARIES ${PW_WEB_DEPS}/lib/libz.a)
pw_web_library(SDL2::SDL2 INCLUDE ${inc} ${inc}/SDL2 LIBS libSDL2.a)
pw_web_library(PW::Freetype INCLUDE ${inc}/freetype2 LIBS libfreetype.a)
pw_web_library(PW::HarfBuzz INCLUDE ${inc}/harfbuzz LIBS libharfbuzz.a DEPENDS PW::Freetype)
pw_web_library(SDL2_ttf::SDL2_ttf INCLUDE ${inc}/SDL2 LIBS libSDL2_ttf.a
               DEPENDS PW::HarfBuzz PW::Freetype SDL2::SDL2)
pw_web_library(SDL2_mixer::SDL2_mixer INCLUDE ${inc}/SDL2 LIBS libSDL2_mixer.a DEPENDS SDL2::SDL2)
pw_web_library(GIF::GIF INCLUDE ${inc} LIBS libgif.a)
pw_web_library(nlohmann_json::nlohmann_json INCLUDE ${inc})
pw_web_library(PkgConfig::SPNG INCLUDE ${inc} LIBS libspng_static.a DEFINES SPNG_STATIC
               DEPENDS ZLIB::ZLIB)
pw_web_library(PkgConfig::LIBZIP INCLUDE ${inc} LIBS libzip.a DEPENDS ZLIB::ZLIB)
pw_web_library(PW::Datrie INCLUDE ${inc} LIBS libdatrie.a)
pw_web_library(PkgConfig::LIBTHAI INCLUDE ${inc} LIBS libthai.a DEPENDS PW::Datrie)
# No ISA-L (x86 only: the PNG row reader inflates with zlib) and no fontconfig (fonts are bundled).

# Test executables run under Node; the benchmarks stay desktop figures.
set(PW_BUILD_BENCH OFF CACHE BOOL "" FORCE)
