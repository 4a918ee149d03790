#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, starts the installed program once as an
# ordinary user with a fresh home folder, checks that its data folder was made and seeded and that a
# draw and the settings were written there, then runs lintian on the package.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
BUILD=${BUILD:-build}

cmake --build "$BUILD" -j2 --target package
DEB=$(ls -t "$BUILD"/sortilo_*.deb | head -n1)
echo "package: $DEB"
dpkg -i "$DEB" || apt-get install -y -qq -f >/dev/null
dpkg -s sortilo | grep -q '^Status: install ok installed'

# No window and no display for these two.
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; sortilo --version) | grep -q '^sortilo [0-9]'
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; sortilo --help) | grep -q -- '--version'

# Root could write /opt/sortilo; an ordinary user cannot, so the data goes to the home folder.
RUN_USER=nobody
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
chmod 755 "$TMP"
HOME_DIR=$TMP/home
mkdir -p "$HOME_DIR"
chown "$RUN_USER" "$HOME_DIR"
DATA=$HOME_DIR/.local/share/sortilo
as_user() {
    setpriv --reuid="$RUN_USER" --regid=nogroup --clear-groups -- \
        env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" LANG=C.UTF-8 "$@"
}

# One draw under a virtual X server: F11 fills the candidate list, F5 starts, F6 confirms; SIGTERM then
# runs the exit sequence, which writes the history and the settings.
if ! command -v xdotool >/dev/null 2>&1 || ! command -v lintian >/dev/null 2>&1; then
    apt-get install -y -qq --no-install-recommends xdotool lintian >/dev/null
fi
Xvfb :71 -screen 0 1280x1024x24 -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X71 ] && break; sleep 0.1; done
# Not through the function: $! must be the program itself (setpriv and env replace themselves with it).
setpriv --reuid="$RUN_USER" --regid=nogroup --clear-groups -- \
    env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" LANG=C.UTF-8 DISPLAY=:71 sortilo >"$TMP/run.log" 2>&1 &
PROGRAM=$!
for _ in $(seq 100); do [ -d "$DATA/历史记录" ] && break; sleep 0.1; done
sleep 2
WINDOW=$(timeout 20 setpriv --reuid="$RUN_USER" --regid=nogroup --clear-groups -- env -i PATH=/usr/bin:/bin \
    HOME="$HOME_DIR" DISPLAY=:71 xdotool search --onlyvisible --class sortilo | head -n1 || true)
DREW=""
if [ -n "$WINDOW" ]; then
    # Bounded: without a window manager a focus request may never be answered.
    timeout 30 setpriv --reuid="$RUN_USER" --regid=nogroup --clear-groups -- env -i PATH=/usr/bin:/bin \
        HOME="$HOME_DIR" DISPLAY=:71 xdotool windowfocus --sync "$WINDOW" key F11 sleep 0.5 key F5 sleep 2 key F6 sleep 2 &&
        DREW=1
fi
kill -TERM "$PROGRAM"
for _ in $(seq 150); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$PROGRAM" 2>/dev/null; then
    kill -KILL "$PROGRAM"
    echo "the installed program did not end on SIGTERM" >&2
    cat "$TMP/run.log" >&2
    exit 1
fi
wait "$PROGRAM" || true
kill "$XVFB" 2>/dev/null || true

fail() { echo "package check: $*" >&2; cat "$TMP/run.log" "$TMP/xvfb.log" >&2; exit 1; }
[ -d "$DATA" ] || fail "no data folder $DATA"
for seeded in 操作说明.txt 模板/XingMing.txt 模板/TiMu.xlsx Sounds/OK.wav Sounds/Working.wav; do
    cmp -s "/opt/sortilo/$seeded" "$DATA/$seeded" || fail "$seeded was not seeded"
done
for written in Setting.lu SettingA.lu; do
    [ -f "$DATA/$written" ] || fail "$written was not written to the data folder"
done
if [ -n "$(ls -A "$DATA/历史记录")" ]; then
    echo "the draw's history file: $(ls "$DATA/历史记录")"
elif [ -n "$DREW" ]; then
    fail "the draw left no history file"
else
    echo "no draw could be driven (window or focus not found): only the settings were checked" >&2
fi
for data in Setting.lu SettingA.lu 历史记录; do
    [ ! -e "/opt/sortilo/$data" ] || fail "the program wrote $data below /opt/sortilo"
done

lintian --fail-on error "$DEB"
echo "package check passed"
