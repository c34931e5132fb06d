# The browser build: the same sources compiled to WebAssembly with emscripten, against the SDL2,
# Bullet, SQLite and stb that tools/setup-web.sh compiled into BEASTWAY_WEB_PREFIX. GL ES 3.0 is
# WebGL 2, OpenAL runs over WebAudio, and the save lives in the browser's storage (IDBFS).
if(NOT BEASTWAY_WEB_PREFIX)
  message(FATAL_ERROR "set BEASTWAY_WEB_PREFIX to the folder tools/setup-web.sh printed")
endif()
set(web ${BEASTWAY_WEB_PREFIX})

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS src/*.cpp)
add_executable(beastway ${WEB_SOURCES})
set_target_properties(beastway PROPERTIES SUFFIX ".js")
target_include_directories(beastway SYSTEM PRIVATE ${web}/include ${web}/include/bullet
  ${web}/include/SDL2 ${web}/include/stb)
target_include_directories(beastway PRIVATE src)
target_compile_definitions(beastway PRIVATE BEASTWAY_SOURCE_CONTENT_DIR="/content")
target_compile_options(beastway PRIVATE -Wall -Wextra -Wno-deprecated-experimental-coroutine -O2)
target_link_directories(beastway PRIVATE ${web}/lib)
target_link_libraries(beastway PRIVATE SDL2 BulletDynamics BulletCollision LinearMath sqlite3 stb
  openal idbfs.js)
target_link_options(beastway PRIVATE -O2
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString']
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js
  --preload-file ${CMAKE_SOURCE_DIR}/content@/content
  -sMINIFY_HTML=0)

# The page around the game, its icons and offline worker, and compressed copies of the game's
# files (tools/pack-web.mjs), made again whenever the game or a file of web/ changes.
file(GLOB WEB_PAGE_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/* ${CMAKE_SOURCE_DIR}/web/icons/*)
find_program(NODE_PROGRAM node REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/files.js
  COMMAND ${NODE_PROGRAM} ${CMAKE_SOURCE_DIR}/tools/pack-web.mjs ${CMAKE_BINARY_DIR}
    ${CMAKE_SOURCE_DIR}/web
  DEPENDS beastway ${WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/tools/pack-web.mjs
  COMMENT "Packing the page: compressed game files, icons and the offline worker")
add_custom_target(beastway_page ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)

beastway_batch_sources(beastway)
