# Installation: the program (the command `varlotte`), its update helper and installer (a private
# program, under libexec), the desktop entry with its AppStream metainfo, the icon, the bundled skins,
# the manual page, the bash completion, the licence and the changelog; `cpack` turns the same into a
# .deb. An installed copy cannot write its folder and so never updates itself: the package manager
# updates it.
include(GNUInstallDirs)
install(TARGETS Varlotte RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Commands are lower-case on Linux; the build keeps the executable's own name.
install(CODE "file(RENAME \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Varlotte\"
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/varlotte\")")
install(TARGETS vq_print LIBRARY DESTINATION ${VQ_MODULE_DIR})
if(TARGET mj)
  install(TARGETS mj RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/varlotte-qyr)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/fr.varlotte_qyr.varlotte.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The files that carry the version: the software centres' description of the same entry, the
# manual page and the changelog (the last two compressed as Debian wants them, without a timestamp).
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" vq_date "${VQ_RELEASE_DATE}")
math(EXPR vq_y "${CMAKE_MATCH_1}")
math(EXPR vq_m "${CMAKE_MATCH_2}")
math(EXPR vq_d "${CMAKE_MATCH_3}")
set(vq_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR vq_month_index "${vq_m} - 1")
list(GET vq_month_names ${vq_month_index} vq_month_name)
if(vq_m LESS 3)  # the weekday by Zeller's rule, which counts January and February in the year before
  math(EXPR vq_m "${vq_m} + 12")
  math(EXPR vq_y "${vq_y} - 1")
endif()
math(EXPR vq_weekday "(${vq_d} + (13 * (${vq_m} + 1)) / 5 + ${vq_y} + ${vq_y} / 4 - ${vq_y} / 100 + ${vq_y} / 400) % 7")
set(vq_day_names Sat Sun Mon Tue Wed Thu Fri)
list(GET vq_day_names ${vq_weekday} vq_day_name)
set(VQ_RELEASE_DATE_RFC2822 "${vq_day_name}, ${CMAKE_MATCH_3} ${vq_month_name} ${CMAKE_MATCH_1} 12:00:00 +0000")

set(vq_packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/fr.varlotte_qyr.varlotte.metainfo.xml.in
               ${vq_packaging}/fr.varlotte_qyr.varlotte.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/varlotte.1.in ${vq_packaging}/varlotte.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${vq_packaging}/changelog @ONLY)
foreach(f varlotte.1 changelog)
  add_custom_command(OUTPUT ${vq_packaging}/${f}.gz
                     COMMAND gzip -9nkf ${vq_packaging}/${f}
                     DEPENDS ${vq_packaging}/${f} VERBATIM)
endforeach()
add_custom_target(vq_packaging_files ALL DEPENDS ${vq_packaging}/varlotte.1.gz ${vq_packaging}/changelog.gz)
install(FILES ${vq_packaging}/fr.varlotte_qyr.varlotte.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${vq_packaging}/varlotte.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${vq_packaging}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varlotte-qyr)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/varlotte.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME varlotte)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/varlotte-qyr.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/varlotte-qyr-64.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME varlotte-qyr.png)
if(EXISTS ${CMAKE_SOURCE_DIR}/assets/skins)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/skins/ DESTINATION ${CMAKE_INSTALL_DATADIR}/varlotte-qyr/skins)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varlotte-qyr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varlotte Qyr")
set(CPACK_PACKAGE_CONTACT "Varlotte Qyr <contact@varlotte-qyr.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "counts internet connection time against subscription plans")
# The extended description, after the summary line; an empty line separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Varlotte Qyr sits in the notification area and counts the time spent connected
to the internet against subscription plans: a monthly allowance in hours, a
price for the first minute and per minute beyond the allowance, a month that
begins on a chosen day and an optional free period.

Every connection is kept as an editable record; the records can be printed and
exported to CSV, the month's figures and their projection are printed for
scripts by `varlotte --status`, and the windows wear skins. Its interface is in
French.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.varlotte-qyr.fr")
# Debian ships no debugging symbols in the package itself.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts in French (context menus, print and file dialogs) when the program speaks French.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
