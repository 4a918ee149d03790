#!/usr/bin/env bash
# Builds the Debian package and checks it as a packager and a user would: validates the .desktop and
# AppStream files, installs the package on this machine, answers --version/--help and refuses an unknown
# argument without a display, starts the installed program once as an ordinary user and once as root,
# each with a fresh home folder (one draw under Xvfb), checks that the data went to that home folder
# and that /opt/sortilo stayed exactly as installed, runs lintian (hardening included), then removes and
# purges the package and checks that nothing of it is left.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
BUILD=${BUILD:-build}

need() { command -v "$1" >/dev/null 2>&1 || apt-get install -y -qq --no-install-recommends "$2" >/dev/null; }
need xdotool xdotool
need lintian lintian
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need Xvfb xvfb

cmake --build "$BUILD" -j2 --target package
DEB=$(ls -t "$BUILD"/sortilo_*.deb | head -n1)
echo "package: $DEB"

# The menu entry and the AppStream data, as the package carries them.
desktop-file-validate packaging/sortilo.desktop
appstreamcli validate --no-net "$BUILD/packaging/org.sortilo.Sortilo.metainfo.xml"

TMP=$(mktemp -d)
chmod 755 "$TMP"
XVFB=""
cleanup() {
    [ -z "$XVFB" ] || kill "$XVFB" 2>/dev/null || true
    rm -rf "$TMP"
}
trap cleanup EXIT
fail() { echo "package check: $*" >&2; cat "$TMP"/*.log >&2 2>/dev/null || true; exit 1; }

dpkg -i "$DEB" || apt-get install -y -qq -f >/dev/null
dpkg -s sortilo | grep -q '^Status: install ok installed'
# What the program uses at run time came with it: Qt's Chinese dialog texts and the opener.
[ -f /usr/share/qt6/translations/qtbase_zh_CN.qm ] || fail "qt6-translations-l10n was not installed"
command -v xdg-open >/dev/null || fail "xdg-open was not installed"
dpkg -L sortilo >"$TMP/files"

# No window and no display for these.
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; sortilo --version) | grep -q '^sortilo [0-9]'
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; sortilo --help) | grep -q -- '--version'
status=0
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; sortilo --versio) >"$TMP/stdout" 2>"$TMP/usage" || status=$?
[ "$status" = 2 ] && [ ! -s "$TMP/stdout" ] && grep -q '用法' "$TMP/usage" || fail "an unknown argument was not refused"
status=0
sortilo-verify >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "sortilo-verify is not on the PATH"

# What the installed program folder holds, to compare after each run.
snapshot() { find /opt/sortilo -printf '%p %y %m %s\n' | sort; find /opt/sortilo -type f -exec sha256sum {} + | sort; }
snapshot >"$TMP/opt.before"

Xvfb :71 -screen 0 1280x1024x24 -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X71 ] && break; sleep 0.1; done

# One start of the installed program as RUN_USER with a fresh home folder: F11 fills the candidate list,
# F5 starts, F6 confirms; SIGTERM then runs the exit sequence, which writes the history and the settings.
run_as() {
    local user=$1 group=$2 home=$TMP/home-$1 data window drew=""
    mkdir -p "$home"
    chown "$user" "$home"
    data=$home/.local/share/sortilo
    local as=(setpriv --reuid="$user" --regid="$group" --clear-groups -- env -i PATH=/usr/bin:/bin HOME="$home")
    # Not through a function: $! must be the program itself (setpriv and env replace themselves with it).
    "${as[@]}" LANG=C.UTF-8 DISPLAY=:71 sortilo >"$TMP/run-$user.log" 2>&1 &
    local program=$!
    for _ in $(seq 100); do [ -d "$data/历史记录" ] && break; sleep 0.1; done
    sleep 2
    window=$(timeout 20 "${as[@]}" DISPLAY=:71 xdotool search --onlyvisible --class sortilo | head -n1 || true)
    if [ -n "$window" ]; then
        # Bounded: without a window manager a focus request may never be answered.
        timeout 30 "${as[@]}" DISPLAY=:71 xdotool windowfocus --sync "$window" key F11 sleep 0.5 key F5 sleep 2 \
            key F6 sleep 2 && drew=1
    fi
    kill -TERM "$program"
    for _ in $(seq 150); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$program" 2>/dev/null; then
        kill -KILL "$program"
        fail "the installed program did not end on SIGTERM ($user)"
    fi
    wait "$program" || true

    [ -d "$data" ] || fail "no data folder $data ($user)"
    for seeded in 操作说明.txt 模板/XingMing.txt 模板/TiMu.xlsx Sounds/OK.wav Sounds/Working.wav; do
        cmp -s "/opt/sortilo/$seeded" "$data/$seeded" || fail "$seeded was not seeded ($user)"
    done
    for written in Setting.lu SettingA.lu; do
        [ -f "$data/$written" ] || fail "$written was not written to the data folder ($user)"
    done
    if [ -n "$(ls -A "$data/历史记录")" ]; then
        echo "$user: the draw's history file: $(ls "$data/历史记录")"
    elif [ -n "$drew" ]; then
        fail "the draw left no history file ($user)"
    else
        echo "$user: no draw could be driven (window or focus not found): only the settings were checked" >&2
    fi
    # The program folder is the package's, whoever ran the program: root could write there, and must not.
    snapshot >"$TMP/opt.after"
    diff -u "$TMP/opt.before" "$TMP/opt.after" >&2 || fail "running as $user changed /opt/sortilo"
}
run_as nobody nogroup
run_as root root
kill "$XVFB" 2>/dev/null || true
XVFB=""

lintian --fail-on error "$DEB"
# Built with the hardening flags Debian uses (lintian reports their absence only as information). Every
# program is linked with relro and bindnow as a position-independent executable. Fortified calls are
# looked for in the main program only: the updater tools make no C library call whose buffer size the
# compiler knows, so they hold no fortified one although they are built with the same flags.
if lintian -I --tags hardening-no-bindnow,hardening-no-relro,hardening-no-pie "$DEB" | grep .; then
    fail "the programs lack hardening flags"
fi
if lintian -I --tags hardening-no-fortify-functions "$DEB" | grep "opt/sortilo/sortilo\]"; then
    fail "the program lacks fortified calls"
fi

# Removal, then purge: nothing of the package stays behind.
dpkg -r sortilo >/dev/null
dpkg -P sortilo >/dev/null
if dpkg -s sortilo >/dev/null 2>&1; then
    fail "sortilo is still known to dpkg after purge"
fi
left=""
while read -r path; do
    [ -d "$path" ] && [ ! -L "$path" ] && continue # folders shared with other packages (/usr, /usr/share, ...)
    [ -e "$path" ] || [ -L "$path" ] && left+="$path"$'\n'
done <"$TMP/files"
[ ! -e /opt/sortilo ] || left+=/opt/sortilo$'\n'
[ -z "$left" ] || fail "left after purge: $left"
echo "package check passed"
