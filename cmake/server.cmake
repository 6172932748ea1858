# The library as an in-process server: the name it is registered and loaded
# by, and its interface description.
#
# The server is not a second build of the sources but the library itself
# under the server's name (a link to the same file): a client that runs on
# the library and creates an object through the registry then gets the very
# library it already has, with one set of process-wide tables (bitmap
# handles, loaded servers), instead of a second copy beside it.
include(GNUInstallDirs)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ORVANE_SERVER_NAME OrvaneLib64)
else()
  set(ORVANE_SERVER_NAME OrvaneLib)
endif()
set(ORVANE_SERVER_FILE ${CMAKE_SHARED_LIBRARY_PREFIX}${ORVANE_SERVER_NAME}${CMAKE_SHARED_LIBRARY_SUFFIX})

add_custom_command(TARGET orvane POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:orvane>
          $<TARGET_FILE_DIR:orvane>/${ORVANE_SERVER_FILE}
  VERBATIM)

# The IDL, expanded from the member table by orvane-idl at build time.
set(ORVANE_IDL ${PROJECT_BINARY_DIR}/${ORVANE_SERVER_NAME}.idl)
add_custom_command(OUTPUT ${ORVANE_IDL}
  COMMAND orvane-idl_tool ${ORVANE_IDL}
  DEPENDS orvane-idl_tool
  COMMENT "Describing the interface in ${ORVANE_SERVER_NAME}.idl"
  VERBATIM)
add_custom_target(orvane_idl ALL DEPENDS ${ORVANE_IDL})

install(FILES $<TARGET_FILE_DIR:orvane>/${ORVANE_SERVER_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${ORVANE_IDL} DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane)
