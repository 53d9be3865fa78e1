# All Qt windows and adapters in one library, and the program itself.
include(GNUInstallDirs)
get_property(vq_ui_sources GLOBAL PROPERTY VQ_UI_SOURCES)
file(GLOB vq_qrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.qrc)
add_library(vq_ui STATIC ${vq_ui_sources} ${vq_qrc})
# The notification icon asks the X server itself whether an X11 notification area is there.
find_library(VQ_XCB_LIBRARY xcb REQUIRED)
target_link_libraries(vq_ui PUBLIC vq_engine vq_plans vq_records vq_skins vq_shell vq_core
                                   Qt6::Widgets Qt6::DBus ${VQ_XCB_LIBRARY})

# Printing happens only when the user asks for it: the printer and Qt's print support are a module
# that the program loads then, from its own folder or, installed, from its library folder (found
# relative to the executable, so that a package installed under another prefix finds it too).
# Debian keeps a package's private modules in its multiarch library folder, which the dynamic linker's
# cache leaves alone (no ldconfig call on installing the package).
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "/${CMAKE_LIBRARY_ARCHITECTURE}$")
  set(VQ_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/${CMAKE_LIBRARY_ARCHITECTURE}/varlotte-qyr)
else()
  set(VQ_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/varlotte-qyr)
endif()
file(RELATIVE_PATH vq_module_dir_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${VQ_MODULE_DIR})
add_library(vq_print_impl STATIC ${CMAKE_SOURCE_DIR}/src/plans/qt/print/report_printer.cpp)
set_target_properties(vq_print_impl PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(vq_print_impl PUBLIC vq_common Qt6::PrintSupport)
add_library(vq_print MODULE ${CMAKE_SOURCE_DIR}/src/plans/qt/print/print_module.cpp)
target_link_libraries(vq_print PRIVATE vq_print_impl)
set_target_properties(vq_print PROPERTIES PREFIX "" OUTPUT_NAME varlotte-print
                                          LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

add_executable(Varlotte ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(Varlotte PRIVATE vq_ui)
target_compile_definitions(Varlotte PRIVATE VQ_MODULE_DIR="${vq_module_dir_from_bin}")
# The program runs its update helper from its own folder, and loads its printing module from there.
add_dependencies(Varlotte mj vq_print)
# The bundled skins beside the program of the build folder too, where the skin chooser looks for them.
add_custom_target(vq_bundled_skins ALL COMMAND ${CMAKE_COMMAND} -E copy_directory
                  ${CMAKE_SOURCE_DIR}/assets/skins ${CMAKE_BINARY_DIR}/skins)
include(VqInstall)

# The translations (French is the source text): each translations/varlotte_<lang>.ts becomes a .qm
# in the build's "translations" folder beside the program, where the program looks for it, and is
# installed under share/varlotte-qyr/translations. `cmake --build build --target translations-update`
# reads the sources' texts into the .ts files again.
find_program(VQ_LRELEASE lrelease PATHS /usr/lib/qt6/bin ${QT6_INSTALL_PREFIX}/bin REQUIRED)
find_program(VQ_LUPDATE lupdate PATHS /usr/lib/qt6/bin ${QT6_INSTALL_PREFIX}/bin)
file(GLOB vq_ts_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/*.ts)
set(vq_qm_files "")
foreach(ts IN LISTS vq_ts_files)
  get_filename_component(lang ${ts} NAME_WE)
  set(qm ${CMAKE_BINARY_DIR}/translations/${lang}.qm)
  add_custom_command(OUTPUT ${qm} COMMAND ${VQ_LRELEASE} -silent ${ts} -qm ${qm} DEPENDS ${ts} VERBATIM)
  list(APPEND vq_qm_files ${qm})
endforeach()
add_custom_target(vq_translations ALL DEPENDS ${vq_qm_files})
add_dependencies(Varlotte vq_translations)
install(FILES ${vq_qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/varlotte-qyr/translations)
if(VQ_LUPDATE)
  add_custom_target(translations-update COMMAND ${VQ_LUPDATE} -silent -locations none -no-obsolete
                    ${CMAKE_SOURCE_DIR}/src -ts ${vq_ts_files} VERBATIM)
endif()
