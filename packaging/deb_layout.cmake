# Run by CPack on the Debian package's files before it packs them: Debian keeps games in
# /usr/games, so the show moves there (its tools stay in /usr/bin) and the desktop entry names
# it by its full path, which a menu finds whatever the session's PATH; lintian's overrides
# join them.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
file(MAKE_DIRECTORY ${root}/games)
file(RENAME ${root}/bin/kestralune ${root}/games/kestralune)
set(entry ${root}/share/applications/kestralune.desktop)
file(READ ${entry} text)
string(REGEX REPLACE "\nExec=kestralune\n" "\nExec=/usr/games/kestralune\n" games_text "${text}")
if(games_text STREQUAL text)
  message(FATAL_ERROR "${entry} has no Exec=kestralune line to point at /usr/games")
endif()
file(WRITE ${entry} "${games_text}")
file(MAKE_DIRECTORY ${root}/share/lintian/overrides)
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides ${root}/share/lintian/overrides/kestralune)
