# One static library per folder of src/, each linked against the one below it, in this order.
# A folder that calls into a folder above it leaves symbols undefined when a program links.
# Before including, a platform's CMake file sets, per folder, TESSARY_<folder>_SOURCES (sources
# it adds: its own platform folder, its choice among the alternatives below) and
# TESSARY_<folder>_LIBS (what the folder links).
set(TESSARY_LAYERS base files platform render sound model scene net app)
# Peers compare the state of their simulations bit for bit, so every build (desktop, browser,
# any compiler) must round alike: no fused multiply-adds where the source has two operations.
add_compile_options(-ffp-contract=off)
# Files of which each platform adds one: archives with or without zlib, JPEG through libjpeg
# or stb_image; PNG files without libpng and key names without SDL for the platforms that have
# neither.
set(TESSARY_ALTERNATIVES
  ${CMAKE_SOURCE_DIR}/src/files/ArchiveInflate.cpp ${CMAKE_SOURCE_DIR}/src/files/ArchiveStoredOnly.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/PngStored.cpp ${CMAKE_SOURCE_DIR}/src/platform/KeyNames.cpp
  ${CMAKE_SOURCE_DIR}/src/render/JpegLibjpeg.cpp ${CMAKE_SOURCE_DIR}/src/render/JpegStb.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/NoNetwork.cpp)

file(GLOB math_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/base/math/*.cpp)
list(APPEND TESSARY_base_SOURCES ${math_sources})

set(below "")
foreach(layer ${TESSARY_LAYERS})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  list(REMOVE_ITEM sources ${TESSARY_ALTERNATIVES} ${CMAKE_SOURCE_DIR}/src/app/Version.cpp)
  add_library(tessary_${layer} STATIC ${sources} ${TESSARY_${layer}_SOURCES})
  target_include_directories(tessary_${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(tessary_${layer} PRIVATE -Wall -Wextra)
  target_link_libraries(tessary_${layer} PUBLIC ${below} ${TESSARY_${layer}_LIBS})
  set(below tessary_${layer})
endforeach()

# The order is checked twice at build time: no folder includes a header of a folder above it,
# and each library links with nothing but the libraries below it (a program that pulls in
# every object of the library and nothing of the folders above). Not in the browser build.
file(GLOB_RECURSE layer_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DLAYERS=${TESSARY_LAYERS}"
          -DSTAMP=${CMAKE_BINARY_DIR}/layers.stamp -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
  DEPENDS ${layer_files} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking that no folder includes one above it" VERBATIM)
add_custom_target(layer_includes DEPENDS ${CMAKE_BINARY_DIR}/layers.stamp)
if(NOT EMSCRIPTEN)
  file(WRITE ${CMAKE_BINARY_DIR}/layer_check_main.cpp "int main() { return 0; }\n")
  foreach(layer ${TESSARY_LAYERS})
    add_dependencies(tessary_${layer} layer_includes)
    add_executable(layer_check_${layer} ${CMAKE_BINARY_DIR}/layer_check_main.cpp)
    target_link_libraries(layer_check_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tessary_${layer}>")
    set_target_properties(layer_check_${layer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_checks)
  endforeach()
endif()

# Everything the game is made of, for the program, tests, benchmarks and fuzz targets.
add_library(tessary_core INTERFACE)
target_link_libraries(tessary_core INTERFACE tessary_app)
