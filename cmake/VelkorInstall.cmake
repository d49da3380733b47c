# Installation: the libraries and their headers under include/velkor/, a CMake
# package (find_package(Velkor)), pkg-config files and a Debian package.
include(CMakePackageConfigHelpers)
set(VELKOR_QUICK_TARGET)
if(TARGET velkor_quick)
  set(VELKOR_QUICK_TARGET velkor_quick)
endif()
install(TARGETS velkor ${VELKOR_QUICK_TARGET} velkor_values velkor_inifile velkor_settings_gen EXPORT VelkorTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Unspecified
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET velkor_quick)
  # The QML module Velkor (qmldir, type description, plugin) goes where Qt
  # looks for modules: Qt's own folder when installing where Qt is, as the
  # Debian package does, else <prefix>/lib/qml, the import path to give Qt.
  if(NOT DEFINED VELKOR_INSTALL_QMLDIR)
    if(CMAKE_INSTALL_PREFIX STREQUAL QT6_INSTALL_PREFIX)
      set(VELKOR_INSTALL_QMLDIR ${QT6_INSTALL_QML})
    else()
      set(VELKOR_INSTALL_QMLDIR lib/qml)
    endif()
  endif()
  install(FILES ${VELKOR_QML_BUILD_DIR}/Velkor/qmldir ${VELKOR_QML_BUILD_DIR}/Velkor/velkor_quick.qmltypes
          DESTINATION ${VELKOR_INSTALL_QMLDIR}/Velkor)
  # Only a shared plugin can be loaded by Qt's tools; a static program has
  # the module through the library itself.
  if(BUILD_SHARED_LIBS)
    file(RELATIVE_PATH _velkor_plugin_to_lib /${VELKOR_INSTALL_QMLDIR}/Velkor /${CMAKE_INSTALL_LIBDIR})
    set_target_properties(velkor_quickplugin PROPERTIES INSTALL_RPATH "$ORIGIN/${_velkor_plugin_to_lib}")
    install(TARGETS velkor_quickplugin LIBRARY DESTINATION ${VELKOR_INSTALL_QMLDIR}/Velkor)
  endif()
  # The objects every program linking Velkor::quick takes in: what keeps the
  # module, and a static library's resources.
  install(TARGETS velkor_quick_link ${VELKOR_QUICK_OUTPUT_TARGETS} EXPORT VelkorTargets
          OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/velkor-objects)
endif()
install(EXPORT VelkorTargets NAMESPACE Velkor:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velkor)
configure_package_config_file(cmake/VelkorConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VelkorConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velkor)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VelkorConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VelkorConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/VelkorConfigVersion.cmake
        cmake/VelkorSettings.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velkor)

# pkg-config files find their prefix from where they lie, so that an install
# with --prefix or DESTDIR works as well as one to the configured prefix.
file(RELATIVE_PATH VELKOR_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" VELKOR_PC_TO_PREFIX "${VELKOR_PC_TO_PREFIX}")
foreach(Pc velkor velkor-inifile)
  configure_file(cmake/${Pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${Pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${Pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

set(CPACK_PACKAGE_NAME velkor)
set(CPACK_PACKAGE_VENDOR "Velkor developers")
set(CPACK_PACKAGE_CONTACT "Velkor developers <velkor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), qt6-base-dev (>= 6.2)")
if(TARGET velkor_quick)
  # The Qt Quick forms' run-time libraries; their headers only for a program
  # that uses them.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6qml6 (>= 6.2), libqt6quick6 (>= 6.2)")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-declarative-dev (>= 6.2), qml6-module-qtquick-controls")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
