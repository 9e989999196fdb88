# The Debian libraries the module's static libraries link, found the same way
# by the build (CMakeLists.txt) and by a host that uses the installed package
# (QEVKitConfig.cmake includes this file): the exported targets name these
# imported targets, so both sides must make them under the same names.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# foundation: property lists (libxml2 reads the XML form's markup, libplist
# writes both forms), Unicode and locale services.
if(NOT TARGET PkgConfig::PLIST)
  pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
endif()
if(NOT TARGET PkgConfig::LIBXML2)
  pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
endif()
find_package(ICU REQUIRED COMPONENTS uc i18n data)

# gfx: drawing, text, images (and libxml2 above, which checks an SVG before
# librsvg reads it).
if(NOT TARGET PkgConfig::GFXLIBS)
  pkg_check_modules(GFXLIBS REQUIRED IMPORTED_TARGET
    cairo pangocairo pango pangoft2 fontconfig gio-2.0 libturbojpeg libpng zlib)
endif()

# web: the HTML parser.
if(NOT TARGET PkgConfig::GUMBO)
  pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
endif()

# The module: JSON, the token store, and libcurl's headers (libcurl itself is
# loaded on the first request, Manager/Communication/CurlLibrary.cpp).
find_package(nlohmann_json REQUIRED)
if(NOT TARGET QEVKit::leveldb)
  find_library(QEV_LEVELDB_LIBRARY leveldb REQUIRED)
  add_library(QEVKit::leveldb UNKNOWN IMPORTED)
  set_target_properties(QEVKit::leveldb PROPERTIES IMPORTED_LOCATION "${QEV_LEVELDB_LIBRARY}")
endif()
if(NOT TARGET QEVKit::curl_headers)
  pkg_check_modules(QEV_CURL REQUIRED libcurl)
  add_library(QEVKit::curl_headers INTERFACE IMPORTED)
  set_target_properties(QEVKit::curl_headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${QEV_CURL_INCLUDE_DIRS}")
endif()
