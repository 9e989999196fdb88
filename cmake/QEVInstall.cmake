# cmake --install <build> [--prefix <dir>]: what a host application needs to
# embed the module (docs/embedding.md):
#   lib/libqev*.a                          the module's and the platform's static libraries
#   include/QEVKit/QEVKit.h                the umbrella header
#   include/QEVKit/<folder>/*.h            every header, included as the build includes it
#   share/QEVKit/QEVKit.bundle/            the resource bundle
#   lib/cmake/QEVKit/                      find_package(QEVKit): QEVKit::QEVKit
#   lib/pkgconfig/qevkit.pc                pkg-config --cflags --libs qevkit
include(CMakePackageConfigHelpers)

set(QEV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QEVKit)
set(QEV_INSTALL_BUNDLEDIR ${CMAKE_INSTALL_DATADIR}/QEVKit/QEVKit.bundle)

get_property(QEV_LIBRARIES GLOBAL PROPERTY QEV_INSTALLED_LIBRARIES)
install(TARGETS ${QEV_LIBRARIES} EXPORT QEVKitTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/ ${PROJECT_SOURCE_DIR}/qevkit/
  DESTINATION ${QEV_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h"
  REGEX "/Interface/QEVKit\\.h$" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/qevkit/Interface/QEVKit.h DESTINATION ${QEV_INSTALL_INCLUDEDIR})

install(DIRECTORY ${QEV_BUNDLE_DIR}/ DESTINATION ${QEV_INSTALL_BUNDLEDIR} PATTERN ".stamp" EXCLUDE)

install(EXPORT QEVKitTargets NAMESPACE QEVKit:: DESTINATION ${QEV_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QEVKitConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QEVKitConfig.cmake
  INSTALL_DESTINATION ${QEV_INSTALL_CMAKEDIR}
  PATH_VARS QEV_INSTALL_BUNDLEDIR)
# 0.x: a new minor version may change what a host sees.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QEVKitConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QEVKitConfig.cmake ${PROJECT_BINARY_DIR}/QEVKitConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/QEVKitDependencies.cmake
  DESTINATION ${QEV_INSTALL_CMAKEDIR})

# pkg-config: the prefix is found from the .pc file's own folder, so the
# installed tree may be moved. Static libraries: Libs names every layer, top
# first, and Requires the Debian libraries they use.
file(RELATIVE_PATH QEV_PC_PREFIX_FROM_PCDIR
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" QEV_PC_PREFIX_FROM_PCDIR "${QEV_PC_PREFIX_FROM_PCDIR}")
set(QEV_PC_LIBS "")
list(REVERSE QEV_LIBRARIES)
foreach(library ${QEV_LIBRARIES})
  string(APPEND QEV_PC_LIBS " -l${library}")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/qevkit.pc.in ${PROJECT_BINARY_DIR}/qevkit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qevkit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
