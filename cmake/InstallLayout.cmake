# Where an installation puts things, decided once for the install rules
# (packaging/) and for the executable, which finds the bundled game by the
# same relative path.
include(GNUInstallDirs)

# The desktop identity: names the .desktop entry, the AppStream metainfo and
# the icon.
set(QV_APP_ID org.quorvantix.Quorvantix)

# The host is a runtime that plays any game folder, so it is installed as a
# program (bin/) with its data in share/quorvantix; /usr/share/games is
# paired with /usr/games executables.
set(QV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quorvantix)
set(QV_INSTALL_GAMESDIR ${QV_INSTALL_DATADIR}/games)

# The bundled game seen from the executable's folder. Relative, so a moved
# installation (an unpacked package, a staging folder) still finds it.
file(RELATIVE_PATH QV_BUNDLED_GAME_FROM_EXECUTABLE ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/quorvantix/games/default)
