# The browser build: WebAssembly through Debian's emscripten, using only what its frozen cache
# holds (libc, libc++, html5, WebGL, stb_image). No SDL, zlib, libjpeg or libpng: the web
# platform layer, stored-only archives and stb_image take their places. Configured by
# `make web` with emcmake; the site (page, js, wasm, data) is written to TESSARY_SITE_DIR.

set(TESSARY_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "where the web build writes its site")
find_path(STB_IMAGE_INCLUDE_DIR stb_image.h
  PATHS ${EMSCRIPTEN_ROOT_PATH}/third_party /usr/share/emscripten/third_party
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT STB_IMAGE_INCLUDE_DIR)
  message(FATAL_ERROR "stb_image.h not found in emscripten's third_party folder")
endif()

# The SSE2 span loops of the rasteriser map onto wasm SIMD, keeping them bit-exact.
set(WEB_FLAGS -msimd128 -msse2)
add_compile_options(${WEB_FLAGS})
# The GL device speaks WebGL2 (OpenGL ES 3.0).
add_compile_definitions(TESSARY_GLES=1)
file(GLOB TESSARY_platform_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
list(APPEND TESSARY_platform_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/PngStored.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/KeyNames.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/NoNetwork.cpp)
list(APPEND TESSARY_platform_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/posix/Folders.cpp)
set(TESSARY_files_SOURCES ${CMAKE_SOURCE_DIR}/src/files/ArchiveStoredOnly.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/SystemFile.cpp)
set(TESSARY_render_SOURCES ${CMAKE_SOURCE_DIR}/src/render/JpegStb.cpp)
include(cmake/Layers.cmake)
target_include_directories(tessary_render SYSTEM PRIVATE ${STB_IMAGE_INCLUDE_DIR})
target_compile_definitions(tessary_app PUBLIC
  TESSARY_VERSION="${PROJECT_VERSION}" TESSARY_DATA_DIR="/data")

add_executable(tessary src/main_web.cpp)
target_link_libraries(tessary PRIVATE tessary_core)
target_compile_options(tessary PRIVATE -Wall -Wextra)
set_target_properties(tessary PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TESSARY_SITE_DIR})
# No threads, no ASYNCIFY: the browser calls one frame per animation frame. The memory grows
# as textures and sounds load. The page (web/index.html) fetches the archives itself.
target_link_options(tessary PRIVATE ${WEB_FLAGS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sSTB_IMAGE=1 -sFORCE_FILESYSTEM=1
  -sMODULARIZE=0 -sEXIT_RUNTIME=0 -sINVOKE_RUN=0
  "-sEXPORTED_FUNCTIONS=['_main','_tessary_frame_rgb','_tessary_stats','_tessary_renderer','_tessary_frame_size']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','HEAPF64','HEAPU8','HEAP32','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  -lGL)

# The page beside the js and wasm (make web adds the archives).
set(WEB_PAGE_FILES index.html tessary-page.js)
set(WEB_PAGE_OUTPUTS)
foreach(name ${WEB_PAGE_FILES})
  add_custom_command(OUTPUT ${TESSARY_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${TESSARY_SITE_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${name})
  list(APPEND WEB_PAGE_OUTPUTS ${TESSARY_SITE_DIR}/${name})
endforeach()
add_custom_target(webpage ALL DEPENDS ${WEB_PAGE_OUTPUTS})
