# The web build: the same game compiled by emscripten into a page (scripts/build-web.sh configures it with
# emcmake and WEB_DEPS_PREFIX, the libraries built from Debian's source packages). The platform's SDL and
# libcurl backends are left out and its web backends (the src/platform/**/web_*.cpp files) put in; every
# floor above the platform is compiled as it is. Only the game's page is built: no tests, tools or
# benchmarks.

set(WEB_DEPS_PREFIX "" CACHE PATH "Prefix of the libraries built for the web (scripts/build-web-deps.sh)")
if(NOT WEB_DEPS_PREFIX OR NOT EXISTS ${WEB_DEPS_PREFIX}/lib/libbox2d.a)
  message(FATAL_ERROR "WEB_DEPS_PREFIX must name the prefix that scripts/build-web-deps.sh prints")
endif()

# Lean: optimized, no debug info; wasm's own exceptions (the parsers throw inside their boundaries) and tail
# calls (a coroutine hands over to the next one by one).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)

set(dep ${WEB_DEPS_PREFIX})
add_library(quartet_web_deps INTERFACE)
target_include_directories(quartet_web_deps SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/web/include ${dep}/include
  ${dep}/include/freetype2 ${dep}/include/fribidi)
target_link_libraries(quartet_web_deps INTERFACE ${dep}/lib/libbox2d.a ${dep}/lib/libfribidi.a
  ${dep}/lib/libfreetype.a ${dep}/lib/libpng16.a ${dep}/lib/libz.a ${dep}/lib/libcrypto.a)
# CLI11 is header-only; its headers are the installed ones, reached through a folder of their own so that
# no other host header comes in.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-headers)
file(CREATE_LINK /usr/include/CLI ${CMAKE_BINARY_DIR}/host-headers/CLI SYMBOLIC)
target_include_directories(quartet_web_deps SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/host-headers)

# The platform: everything but the desktop's SDL, libcurl and shared-library backends.
file(GLOB_RECURSE platform_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
list(FILTER platform_srcs EXCLUDE REGEX "/(sdl|curl|posix)_[^/]*\\.cpp$|/shared_library\\.cpp$")
add_library(quartet_platform STATIC ${platform_srcs})
target_include_directories(quartet_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(quartet_platform PUBLIC quartet_web_deps)
target_compile_definitions(quartet_platform PUBLIC QUARTET_SOURCE_DIR="/" QUARTET_BINARY_DIR="/")

# Every floor above the platform as one library, whatever folders it is laid in; of the app floor, what
# the game needs (the window host and the level tools are the desktop's).
file(GLOB floor_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/src/*)
set(game_srcs "")
foreach(d ${floor_dirs})
  get_filename_component(n ${d} NAME)
  if(IS_DIRECTORY ${d} AND NOT n STREQUAL "platform")
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND game_srcs ${s})
  endif()
endforeach()
list(FILTER game_srcs EXCLUDE REGEX "_main\\.cpp$|/app/(game_host|level[a-z_]*)\\.cpp$")
add_library(quartet_game STATIC ${game_srcs})
target_link_libraries(quartet_game PUBLIC quartet_platform)

# The page: web/index.html beside index.js, index.wasm and index.data (the assets and fonts).
add_executable(quartet_web ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
set_target_properties(quartet_web PROPERTIES OUTPUT_NAME index SUFFIX .js)
add_custom_command(TARGET quartet_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
          ${CMAKE_BINARY_DIR}/index.html)
# Components register themselves through static objects, so both archives are linked whole.
target_link_libraries(quartet_web PRIVATE
  -Wl,--whole-archive quartet_game quartet_platform -Wl,--no-whole-archive quartet_web_deps)
set(QUARTET_WEB_FONTS "" CACHE STRING "Font files packed into the page, as SOURCE@/fonts/RELATIVE entries")
# (SHELL: keeps CMake from folding the repeated --preload-file into one.)
set(web_pack "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(f ${QUARTET_WEB_FONTS})
  list(APPEND web_pack "SHELL:--preload-file ${f}")
endforeach()
# The list of the fonts left out of the data (fetched beside the page when a language first needs them).
set(QUARTET_WEB_LATE_FONTS "" CACHE FILEPATH "The late fonts' list (scripts/build-web.sh writes it)")
if(NOT EXISTS "${QUARTET_WEB_LATE_FONTS}")
  message(FATAL_ERROR "QUARTET_WEB_LATE_FONTS must name the list of late fonts that build-web.sh writes")
endif()
list(APPEND web_pack "SHELL:--preload-file ${QUARTET_WEB_LATE_FONTS}@/late-fonts.json")
set_property(TARGET quartet_web APPEND PROPERTY LINK_DEPENDS ${QUARTET_WEB_LATE_FONTS})
# Their stand-ins: small subsets with the language screen's names, drawn from until the fonts are there.
set(QUARTET_WEB_STAND_IN_FONTS "" CACHE PATH "The late fonts' stand-ins (scripts/build-web.sh writes them)")
if(IS_DIRECTORY "${QUARTET_WEB_STAND_IN_FONTS}")
  list(APPEND web_pack "SHELL:--preload-file ${QUARTET_WEB_STAND_IN_FONTS}@/fonts-stand-in")
  file(GLOB_RECURSE stand_ins ${QUARTET_WEB_STAND_IN_FONTS}/*)
  set_property(TARGET quartet_web APPEND PROPERTY LINK_DEPENDS ${stand_ins})
endif()
target_link_options(quartet_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880 -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=FS
  ${web_pack})
