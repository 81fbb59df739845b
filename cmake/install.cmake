# Install rules and the Debian package: the three programs, the desktop entry,
# its icon, the AppStream metainfo, man pages and the server's systemd unit.
include(GNUInstallDirs)

install(TARGETS tovlin-notch tovlin tovlin-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(dist ${CMAKE_SOURCE_DIR}/dist)
install(FILES ${dist}/io.tovlin.TovlinNotch.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist}/tovlin-notch.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(${dist}/io.tovlin.TovlinNotch.metainfo.xml ${CMAKE_BINARY_DIR}/dist/io.tovlin.TovlinNotch.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/io.tovlin.TovlinNotch.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages ship gzip-compressed, as Debian's policy has them; -n keeps the
# package reproducible (no name or time stamp in the gzip header).
set(man_pages)
foreach(page tovlin-notch tovlin tovlin-server)
  configure_file(${dist}/man/${page}.1 ${CMAKE_BINARY_DIR}/dist/man/${page}.1 @ONLY)
  set(gz ${CMAKE_BINARY_DIR}/dist/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_BINARY_DIR}/dist/man/${page}.1 ${gz}
    DEPENDS ${CMAKE_BINARY_DIR}/dist/man/${page}.1 VERBATIM)
  list(APPEND man_pages ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

# The unit names the program by the prefix of the install being made (the
# package's is /usr), so it is written at install time. Under /usr it lands
# where systemd looks for packaged units.
install(CODE "set(TOVLIN_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(${dist}/tovlin-server.service.in ${CMAKE_BINARY_DIR}/dist/tovlin-server.service @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/dist/tovlin-server.service DESTINATION lib/systemd/system)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovlin)
set(CPACK_PACKAGE_VENDOR "TovlinNotch")
set(CPACK_PACKAGE_CONTACT "TovlinNotch developers <dev@tovlin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Live cricket scores in a notch at the top of every screen")
set(CPACK_PACKAGE_DESCRIPTION "A desktop accessory that turns the top centre of every screen into a live\n cricket scoreboard, with its own scores service and a command-line tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no linked library names: the X11 platform plugin, SQLite for the
# catalogue and the SVG image plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6svg6")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)

add_test(NAME package_deb COMMAND bash ${CMAKE_SOURCE_DIR}/tests/dist/check_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(package_deb PROPERTIES TIMEOUT 240 LABELS package)
