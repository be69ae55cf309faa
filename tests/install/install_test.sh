#!/usr/bin/env bash
# Installs the built host the way a user or the Debian package does and plays
# the bundled game with the installed binary, without a display or a sound
# card.
#
# Usage: install_test.sh staged BUILD_DIR CMAKE
#          install into a staging folder, check the layout and the desktop
#          files, move the folder and run the game from the moved tree
#        install_test.sh package BUILD_DIR CPACK
#          build the .deb, check its control fields and contents, unpack it
#          and run the game from the unpacked tree, as a player (the user
#          nobody, for whom the tree cannot be written) and as its owner
# QV_APP_ID names the desktop entry, the metainfo and the icon.
set -euo pipefail

mode=$1 build=$2 tool=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The files every installation holds, relative to the prefix.
layout=(
  bin/quorvantix
  share/quorvantix/games/default/data/AllLua.lua
  share/quorvantix/games/default/data/Textures/atlas.png
  share/quorvantix/games/default/lng.cfg
  share/quorvantix/games/tutorial/data/AllLua.lua
  share/applications/$QV_APP_ID.desktop
  share/metainfo/$QV_APP_ID.metainfo.xml
  share/icons/hicolor/16x16/apps/$QV_APP_ID.png
  share/icons/hicolor/256x256/apps/$QV_APP_ID.png
  share/man/man6/quorvantix.6.gz
  share/doc/quorvantix/script-reference.md
)

# Plays 30 frames of the bundled game with PREFIX/bin/quorvantix, started
# in RUN (which holds its HOME) with no game folder given, through the
# command words that follow (to become another user), and checks its exit
# status, stderr and screenshot.
play_30_frames() {
  local prefix=$1 run=$2
  shift 2
  local status=0
  (cd "$run" && "$@" env HOME="$run/home" XDG_DATA_HOME="$run/home/data" \
    XDG_CONFIG_HOME="$run/home/config" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$prefix/bin/quorvantix" --fixed-tick 16 --frames 30 --screenshot 30:shot.png \
    >"$run/out" 2>"$run/err") || status=$?
  [ "$status" -eq 0 ] || fail "the installed binary exited with $status: $(cat "$run/err")"
  [ ! -s "$run/err" ] || fail "the installed binary wrote to stderr: $(cat "$run/err")"
  [ "$(head -c 4 "$run/shot.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] ||
    fail "no PNG screenshot written"
}

# Plays the bundled game of PREFIX and checks that the game installed under
# PREFIX is the one that ran.
play_bundled_game() {
  local prefix=$1 run=$work/run-$RANDOM
  mkdir -p "$run/home"
  play_30_frames "$prefix" "$run"
  # The host leaves the protected copy of the bundle beside the game it ran.
  [ -f "$prefix/share/quorvantix/games/default/data/AllLua.luac" ] ||
    fail "the game under $prefix did not run (another copy was found)"
}

# Plays the bundled game of PREFIX as a player of the installed package does:
# an unprivileged user for whom the game folder, owned by root, cannot be
# written. The host then keeps its start-up log and bundle copy in the
# player's folder. Needs root (to become that user) and setpriv.
play_as_player() {
  local prefix=$1
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "the run as a player is skipped: it needs root and setpriv" >&2
    return 0
  fi
  local run=$work/player game
  game=$(realpath "$prefix/share/quorvantix/games/default")
  mkdir -p "$run/home"
  chown -R nobody "$run"
  chmod 755 "$work"
  play_30_frames "$prefix" "$run" setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
  [ ! -e "$game/data/AllLua.luac" ] && [ ! -e "$game/Log.txt" ] ||
    fail "the player's run wrote into the installed game folder"
  [ -f "$run/home/data/Tessarine/ReadOnlyGames$game/data/AllLua.luac" ] ||
    fail "the player's run left no bundle copy in the player's folder"
}

check_layout() {
  local prefix=$1 file
  for file in "${layout[@]}"; do
    [ -e "$prefix/$file" ] || fail "missing $file"
  done
}

staged() {
  DESTDIR="$work/stage" "$tool" --install "$build" --prefix /usr >/dev/null
  local prefix=$work/stage/usr
  check_layout "$prefix"
  desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop entry"
  appstreamcli validate --no-net "$prefix"/share/metainfo/*.xml >"$work/appstream" ||
    fail "metainfo: $(cat "$work/appstream")"
  local warnings
  warnings=$(zcat "$prefix/share/man/man6/quorvantix.6.gz" | groff -man -ww -z -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "manual page: $warnings"

  mv "$work/stage" "$work/moved"
  play_bundled_game "$work/moved/usr"
}

package() {
  "$tool" --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
    fail "cpack: $(cat "$work/cpack.log")"
  local debs=("$work"/package/quorvantix_*.deb)
  [ -f "${debs[0]}" ] || fail "no .deb built"
  local deb=${debs[0]}

  local info field
  info=$(dpkg-deb --info "$deb")
  for field in "Package: quorvantix" "Section: games" "Architecture: $(dpkg --print-architecture)"; do
    grep -qx " $field" <<<"$info" || fail "control lacks '$field'"
  done
  local depends
  depends=$(dpkg-deb --field "$deb" Depends)
  for field in liblua5.1-0 fonts-dejavu-core libsdl2-2.0-0 libsdl2-image-2.0-0 libsndfile1 \
    libfreetype6 libfontconfig1 libgl1 libegl1 libc6; do
    grep -qwF "$field" <<<"$depends" || fail "Depends lacks $field: $depends"
  done

  local contents file
  contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
  for file in "${layout[@]}"; do
    grep -qx "./usr/$file" <<<"$contents" || fail "the package lacks /usr/$file"
  done
  if grep -E 'AllLua\.luac|Log\.txt|\.gitignore' <<<"$contents"; then
    fail "the package holds files a game run leaves behind"
  fi

  dpkg-deb --extract "$deb" "$work/root"
  play_as_player "$work/root/usr"
  play_bundled_game "$work/root/usr"
}

case $mode in
  staged) staged ;;
  package) package ;;
  *) fail "unknown mode $mode" ;;
esac
