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
