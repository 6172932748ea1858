# What `cmake --install` (and `make install PREFIX=...`) puts in place: the
# shared library with its soname links, the public C header, the client and
# its manual page, the Python package, a pkg-config file and a CMake package
# (find_package(Orvane) gives the imported target Orvane::orvane).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

target_include_directories(orvane INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS orvane EXPORT OrvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT runtime)
install(FILES src/automation/c_api.h src/automation/export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvane COMPONENT runtime)
install(TARGETS orvane_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

install(EXPORT OrvaneTargets NAMESPACE Orvane:: FILE OrvaneTargets.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane COMPONENT runtime)
configure_package_config_file(cmake/OrvaneConfig.cmake.in ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake ${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane COMPONENT runtime)

# pkg-config: the prefix is worked out from the file's own place, so a copy
# moved with its tree (DESTDIR, a package) stays right.
file(RELATIVE_PATH pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
configure_file(cmake/orvane.pc.in ${PROJECT_BINARY_DIR}/orvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT runtime)

# The manual page is the client's own --help and --version, through help2man.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/orvane.1
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr
            --name "make, inspect and edit GIF images from the shell"
            --output ${PROJECT_BINARY_DIR}/orvane.1 $<TARGET_FILE:orvane_tool>
    DEPENDS orvane_tool
    COMMENT "Manual page orvane.1 from the client's --help")
  add_custom_target(orvane_man ALL DEPENDS ${PROJECT_BINARY_DIR}/orvane.1)
  install(FILES ${PROJECT_BINARY_DIR}/orvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
else()
  message(STATUS "No manual page: help2man missing (scripts/install-deps.sh build)")
endif()

# The Python package, told where the installed library is, with its type stubs.
find_program(ORVANE_STUB_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(stub_dir ${PROJECT_BINARY_DIR}/python-stubs)
add_custom_command(OUTPUT ${stub_dir}/__init__.pyi
  COMMAND ${ORVANE_STUB_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/make-python-stubs.py
          ${PROJECT_SOURCE_DIR}/src/automation/member_table.h
          ${PROJECT_SOURCE_DIR}/bindings/python/member_descriptions.txt ${stub_dir}/__init__.pyi
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-python-stubs.py ${PROJECT_SOURCE_DIR}/src/automation/member_table.h
          ${PROJECT_SOURCE_DIR}/bindings/python/member_descriptions.txt
  COMMENT "Python type stubs from the member table")
add_custom_target(orvane_python_stubs ALL DEPENDS ${stub_dir}/__init__.pyi)
# Where Debian's system Python finds it depends on the prefix, which is final
# only at install time (`--prefix`, a package's /usr): /usr/lib/python3/
# dist-packages for /usr, PREFIX/lib/python3.X/dist-packages otherwise (so
# /usr/local works as it is; a private prefix needs PYTHONPATH).
execute_process(COMMAND /usr/bin/python3 -c "import sys; print('python3.%d' % sys.version_info[1])"
                OUTPUT_VARIABLE python_version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT python_version)
  set(python_version python3)
endif()
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(python_dir \"\${CMAKE_INSTALL_PREFIX}/lib/python3/dist-packages\")
  else()
    set(python_dir \"\${CMAKE_INSTALL_PREFIX}/lib/${python_version}/dist-packages\")
  endif()
  file(INSTALL \"${PROJECT_SOURCE_DIR}/bindings/python/orvane\" DESTINATION \"\${python_dir}\"
       PATTERN __pycache__ EXCLUDE PATTERN \"*.so*\" EXCLUDE)
  file(INSTALL \"${stub_dir}/__init__.pyi\" DESTINATION \"\${python_dir}/orvane\")
  # file(INSTALL) adds DESTDIR by itself; file(WRITE) needs it spelled out.
  # Where this package's library is, for the package to load it.
  file(WRITE \"\$ENV{DESTDIR}\${python_dir}/orvane/_installed.py\"
       \"# Written by the install: where this package's library is.\\nLIBRARY = \\\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/liborvane.so.${PROJECT_VERSION_MAJOR}\\\"\\n\")
" COMPONENT runtime)
