# SPDX-License-Identifier: MIT
# Included last by the top-level CMakeLists.txt, once every component has its install rules.
# The Debian packages, one per component; scripts/package makes them.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_PACKAGE_NAME tronkel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TRONKEL_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TRONKEL_WEB_URL})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME tronkel)
set(CPACK_DEBIAN_GAME_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The fonts are read at run time, so no shared library names them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_GAME_DESCRIPTION "arcade game for touch screens, in Spanish
Tronkel is a single-player arcade game: keep a finger (or the mouse) on the
screen and the character walks toward it while it fires at the enemies coming
in from the right. Collect power-ups, beat the boss and spend the coins of
every run in the shop on forty characters, five bullets and four songs. The
season's best scores meet on an online table.")

if(TARGET tronkel-server)
  list(APPEND CPACK_COMPONENTS_ALL server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tronkel-server)
  set(CPACK_DEBIAN_SERVER_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
  # The maintainer scripts make the user with adduser and drive systemd through its helpers.
  set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser, init-system-helpers (>= 1.54~)")
  set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/server/postinst ${CMAKE_SOURCE_DIR}/packaging/server/prerm
    ${CMAKE_SOURCE_DIR}/packaging/server/postrm)
  set(CPACK_DEBIAN_SERVER_DESCRIPTION "score server of Tronkel
The server that keeps the two season tables of the game Tronkel and hands out
the players' ids, over HTTPS. It keeps its scores in SQLite or PostgreSQL.
The package runs it as a systemd service under a user of its own, with a
self-signed certificate and a random secret made on the first installation.")
endif()

include(CPack)
