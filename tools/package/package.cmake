# What the Debian package installs (debian/ builds it with debhelper's cmake build system; `make
# package` runs that): both programs in /usr/games, the menu entry, the AppStream metainfo with
# the releases of the package's changelog, the manual pages, and an icon drawn from a frame of the
# show by the `package_files` target (which needs the capture built, so it is not part of `all`).
set(PACKAGE_MADE ${CMAKE_BINARY_DIR}/package)
set(PACKAGE_SOURCE ${CMAKE_SOURCE_DIR}/tools/package)
set(APPSTREAM_ID org.example.lightshow)

# The changelog's entries as AppStream releases, newest first: version and the day it was signed.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog CHANGELOG_LINES REGEX "^(lightshow \\(| -- )")
set(RELEASES "")
set(RELEASE_DATE "")
set(MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS CHANGELOG_LINES)
  if(line MATCHES "^lightshow \\(([0-9.]+)-")
    set(release ${CMAKE_MATCH_1})
  elseif(line MATCHES ", ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND MONTHS ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
    string(LENGTH "${month}" digits)
    if(digits EQUAL 1)
      set(month 0${month})
    endif()
    set(date ${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1})
    if(NOT RELEASE_DATE)
      set(RELEASE_DATE ${date})  # the newest, for the manual pages
    endif()
    string(APPEND RELEASES "    <release version=\"${release}\" date=\"${date}\"/>\n")
  endif()
endforeach()
configure_file(${PACKAGE_SOURCE}/lightshow.metainfo.xml.in ${PACKAGE_MADE}/${APPSTREAM_ID}.metainfo.xml @ONLY)
foreach(page lightshow.6 lightshow-capture.6)
  configure_file(${PACKAGE_SOURCE}/${page}.in ${PACKAGE_MADE}/${page} @ONLY)
endforeach()

set(ICONS ${PACKAGE_MADE}/lightshow-48.png ${PACKAGE_MADE}/lightshow-256.png)
add_custom_command(OUTPUT ${ICONS}
  COMMAND ${PACKAGE_SOURCE}/icon.sh $<TARGET_FILE:lightshow-capture> ${PACKAGE_MADE}
  DEPENDS lightshow-capture ${PACKAGE_SOURCE}/icon.sh
  COMMENT "Drawing the icon from a frame of the show")
add_custom_target(package_files DEPENDS ${ICONS})

include(GNUInstallDirs)
install(TARGETS lightshow lightshow-capture RUNTIME DESTINATION games)
install(FILES ${PACKAGE_SOURCE}/lightshow.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGE_MADE}/${APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PACKAGE_MADE}/lightshow.6 ${PACKAGE_MADE}/lightshow-capture.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size 48 256)
  install(FILES ${PACKAGE_MADE}/lightshow-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME lightshow.png)
endforeach()
