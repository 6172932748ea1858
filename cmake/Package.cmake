# `make package`: a Debian package of what cmake/Install.cmake installs, under
# /usr. Its dependencies are worked out from the binaries by dpkg-shlibdeps,
# so they name the runtime libraries (libpng, libspng, libdeflate, libturbojpeg,
# FreeType, fontconfig, curl, the C and C++ runtimes) and never a -dev
# package. Named here too: the Liberation fonts that text falls back to, and
# FreeType and fontconfig, which text needs even while the linker finds no
# call into them yet.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "GIF image component: library, command-line client and Python binding")
set(CPACK_PACKAGE_CONTACT "Orvane maintainers <maintainers@orvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libfreetype6, libfontconfig1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3, python3-pil")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
