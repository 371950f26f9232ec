# The Debian package, built by `make package` (tools/package/build.sh, which first makes the
# icon, the manual pages and the changelog into the build's package/ folder): both programs in
# /usr/games, a menu entry, an icon drawn from a frame of the show, manual pages from the
# programs' --help, the copyright with the font's licence; the dependencies from what the
# programs link (dpkg-shlibdeps).
set(PACKAGE_MADE ${CMAKE_BINARY_DIR}/package)
set(PACKAGE_SOURCE ${CMAKE_SOURCE_DIR}/tools/package)

install(TARGETS lightshow lightshow-capture RUNTIME DESTINATION games)
install(FILES ${PACKAGE_SOURCE}/lightshow.desktop DESTINATION share/applications)
foreach(size 48 256)
  install(FILES ${PACKAGE_MADE}/lightshow-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME lightshow.png)
endforeach()
install(FILES ${PACKAGE_MADE}/lightshow.6.gz ${PACKAGE_MADE}/lightshow-capture.6.gz DESTINATION share/man/man6)
install(FILES ${PACKAGE_SOURCE}/copyright ${PACKAGE_MADE}/changelog.gz DESTINATION share/doc/lightshow)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lightshow)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # lightshow_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)  # lightshow-capture writes MP4 through it
set(CPACK_PACKAGE_CONTACT "lightshow maintainers <maintainers@lightshow.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audiovisual show of light played to its own music")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A 170-second abstract show drawn at 60 frames per second to the music it
carries: bursting grids of rotating rectangles, spinning lines, trembling
blocks, flicker and credits. It fills the screen on the desktop's own mode,
or plays in a window; Escape ends it.

The show flashes hard. lightshow --gentle holds its flashes to three a
second, area by area. lightshow-capture renders it to a video file.")
include(CPack)
