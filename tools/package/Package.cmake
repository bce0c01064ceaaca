# What an installed game needs besides the program and its data: a desktop entry, icons,
# AppStream metadata, a manual page and the licence; and the Debian package (make package).

set(TESSARY_APP_ID io.github.tessary.Tessary)
set(TESSARY_HOMEPAGE "https://github.com/tessary/tessary" CACHE STRING
  "Home page named in the AppStream metadata; the screenshots are its docs/screenshots")
set(TESSARY_SCREENSHOTS "${TESSARY_HOMEPAGE}/raw/main/docs/screenshots")
set(TESSARY_MAINTAINER "The Tessary developers" CACHE STRING "Maintainer of the Debian package")

# The manual page (from the --help text) and the icon at every size the desktop asks for.
set(PACKAGE_FILES ${CMAKE_BINARY_DIR}/package)
set(ICON_SIZES 32 64 128 256)
list(TRANSFORM ICON_SIZES PREPEND ${PACKAGE_FILES}/icon- OUTPUT_VARIABLE ICON_FILES)
list(TRANSFORM ICON_FILES APPEND .png)
add_executable(packagefiles tools/package/main.cpp tools/package/ManPage.cpp tools/package/Ico.cpp)
target_compile_options(packagefiles PRIVATE -Wall -Wextra)
target_link_libraries(packagefiles PRIVATE tessary_core assetgen_lib)
add_custom_command(OUTPUT ${PACKAGE_FILES}/tessary.6.gz ${ICON_FILES} ${PACKAGE_FILES}/tessary.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_FILES}
  COMMAND packagefiles ${PACKAGE_FILES} ${PROJECT_VERSION}
  DEPENDS packagefiles
  COMMENT "Making the manual page and the icons")
add_custom_target(packagedata ALL DEPENDS ${PACKAGE_FILES}/tessary.6.gz ${ICON_FILES}
  ${PACKAGE_FILES}/tessary.ico)
configure_file(tools/package/tessary.desktop.in ${PACKAGE_FILES}/${TESSARY_APP_ID}.desktop @ONLY)
configure_file(tools/package/tessary.metainfo.xml.in ${PACKAGE_FILES}/${TESSARY_APP_ID}.metainfo.xml @ONLY)

install(FILES ${PACKAGE_FILES}/${TESSARY_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PACKAGE_FILES}/${TESSARY_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 32 64 128 256)
  install(FILES ${PACKAGE_FILES}/icon-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${TESSARY_APP_ID}.png)
endforeach()
install(FILES ${PACKAGE_FILES}/tessary.6.gz DESTINATION share/man/man6)
install(FILES LICENSE DESTINATION share/doc/tessary RENAME copyright)
install(FILES README.md CHANGELOG.md DESTINATION share/doc/tessary)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "The Tessary developers")
set(CPACK_PACKAGE_CONTACT "${TESSARY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small real-time 3D party game of headbutting figures")
set(CPACK_PACKAGE_DESCRIPTION "Up to four players share one keyboard, walk about a floating
stage and headbutt each other off it. Skinned, toon-shaded figures with black
outlines, a camera that keeps everyone in view, music streamed from a ring
buffer; OpenGL 3.3, or a software renderer without a usable GPU.

Everything in it is made by code. Code and data are under the MIT licence.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSARY_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libepoxy and SDL open the GL and EGL libraries at run time, so shlibdeps cannot see them;
# without them the game falls back to its software renderer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1, libegl1, libgl1-mesa-dri")
include(CPack)
