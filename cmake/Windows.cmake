# The Windows build: cross-compiled with MinGW-w64 (tools/windows/mingw-w64.cmake) against the
# libraries tools/windows/deps.sh built from Debian's source packages. Only the game: the
# tests, benchmarks and the data generator run natively, and the data archives and the icon
# come from the native build (TESSARY_NATIVE_BUILD). `make windows` drives it.

set(TESSARY_NATIVE_BUILD "" CACHE PATH "the native build that made gfx.bin, sfx.bin and the icon")
if(NOT EXISTS ${TESSARY_NATIVE_BUILD}/gfx.bin)
  message(FATAL_ERROR "TESSARY_NATIVE_BUILD must name a native build with its data (make build)")
endif()
enable_language(RC)

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)

set(windows ${CMAKE_SOURCE_DIR}/src/platform/windows)
file(GLOB TESSARY_platform_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sdl/*.cpp)
list(APPEND TESSARY_platform_SOURCES ${windows}/Folders.cpp ${windows}/SdlDrivers.cpp
  ${windows}/Messages.cpp)
# No ENet for MinGW among Debian's packages: this build plays locally and says so when asked to
# host or join.
list(APPEND TESSARY_platform_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/NoNetwork.cpp)
set(TESSARY_files_SOURCES ${CMAKE_SOURCE_DIR}/src/files/ArchiveInflate.cpp ${windows}/SystemFile.cpp)
set(TESSARY_files_LIBS ZLIB::ZLIB)
# libepoxy calls wgl directly; the rest is SDL's.
set(TESSARY_platform_LIBS PkgConfig::SDL2 PkgConfig::EPOXY PNG::PNG Threads::Threads opengl32 gdi32)
set(TESSARY_render_SOURCES ${CMAKE_SOURCE_DIR}/src/render/JpegLibjpeg.cpp)
set(TESSARY_render_LIBS JPEG::JPEG)
include(cmake/Layers.cmake)
target_compile_definitions(tessary_app PUBLIC TESSARY_VERSION="${PROJECT_VERSION}")

add_custom_target(buildcommit
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${CMAKE_BINARY_DIR}/generated/BuildCommit.h
          -P ${CMAKE_SOURCE_DIR}/tools/package/BuildCommit.cmake
  BYPRODUCTS ${CMAKE_BINARY_DIR}/generated/BuildCommit.h)

# The icon and the version information as resources of the executable.
set(TESSARY_ICON ${TESSARY_NATIVE_BUILD}/package/tessary.ico)
string(REPLACE "." "," TESSARY_VERSION_COMMAS "${PROJECT_VERSION}.0")
configure_file(${windows}/tessary.rc.in ${CMAKE_BINARY_DIR}/tessary.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/tessary.rc PROPERTIES OBJECT_DEPENDS ${TESSARY_ICON})

add_executable(tessary WIN32 src/main.cpp src/app/Version.cpp ${CMAKE_BINARY_DIR}/tessary.rc)
add_dependencies(tessary buildcommit)
target_include_directories(tessary PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tessary PRIVATE tessary_core)
target_compile_options(tessary PRIVATE -Wall -Wextra)
# One file besides SDL2.dll: the C and C++ runtimes and winpthreads linked in; symbols stripped.
target_link_options(tessary PRIVATE -static -s)

# The download: build-windows/tessary-VERSION-windows-x64.zip.
set(package tessary-${PROJECT_VERSION}-windows-x64)
set(stage ${CMAKE_BINARY_DIR}/${package})
find_file(SDL2_DLL SDL2.dll PATH_SUFFIXES bin REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/tools/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY
  NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${package}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${CMAKE_BINARY_DIR}/${package}.zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tessary> ${SDL2_DLL}
          ${TESSARY_NATIVE_BUILD}/gfx.bin ${TESSARY_NATIVE_BUILD}/sfx.bin
          ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/README.txt ${stage}
  COMMAND ${CMAKE_STRIP} --strip-unneeded ${stage}/SDL2.dll
  COMMAND ${CMAKE_COMMAND} -E tar cf ${package}.zip --format=zip ${package}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS tessary ${TESSARY_NATIVE_BUILD}/gfx.bin ${TESSARY_NATIVE_BUILD}/sfx.bin
          ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${package}.zip")
add_custom_target(windowszip DEPENDS ${CMAKE_BINARY_DIR}/${package}.zip)
