# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by scripts/run, scripts/test and scripts/bench: the lists of Debian packages, the one
# build step, and a private virtual X server with a session of its own. Source it; it defines
# functions and changes nothing.

SPECKLET_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and running need: the compiler and build tools, the libraries the program and its
# test programs link (the default build makes both), the translations, Qt's Wayland platform, and
# what the headless tour of scripts/run uses (Xvfb, openbox, xdotool, xclip, xprop and xwininfo from
# x11-utils, a font to draw with).
# shellcheck disable=SC2034 # read by the scripts that source this file
SPECKLET_RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libx11-dev libxcb1-dev libxcb-ewmh-dev libxcb-xinerama0-dev libxcb-xinput-dev libxcb-shm0-dev libx11-xcb-dev libxtst-dev libxfixes-dev libxdamage-dev libxres-dev libgif-dev
    libwayland-dev libwayland-bin wayland-protocols qt6-wayland libpipewire-0.3-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    xvfb openbox xdotool xclip x11-utils fonts-dejavu-core
)

# The headless Wayland and GNOME sessions that tests and benchmarks start: sway, and mutter with
# PipeWire and the desktop portal, each on a D-Bus session bus of its own.
SPECKLET_SESSION_PACKAGES=(
    sway wl-clipboard grim dbus-daemon
    mutter pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-gnome gnome-shell-common
    libglib2.0-bin
)

# What the tests and the package checks add to the run list: the sessions above, the headless KDE
# Plasma session of the KDE tests (KWin, the portal's KDE backend, whose dialog needs the QML
# modules of plasma-workspace and the Qt 5 Wayland plugin), X.Org with its dummy driver for two
# screens side by side (tests/sessions/xorg-screens), the X tools the GUI tests call, real keys on
# sway (wtype), the .deb and its checks, and shellcheck for the scripts.
# shellcheck disable=SC2034 # read by the scripts that source this file
SPECKLET_TEST_PACKAGES=(
    "${SPECKLET_SESSION_PACKAGES[@]}"
    kwin-wayland xdg-desktop-portal-kde plasma-workspace qml-module-org-kde-pipewire qtwayland5
    xserver-xorg-core xserver-xorg-video-dummy
    xauth wmctrl x11-xserver-utils wtype
    dpkg-dev desktop-file-utils appstream lintian man-db devscripts
    shellcheck
)

# What the benchmarks add to the run list: Google Benchmark and the sessions above.
# shellcheck disable=SC2034 # read by the scripts that source this file
SPECKLET_BENCH_PACKAGES=(
    libbenchmark-dev
    "${SPECKLET_SESSION_PACKAGES[@]}"
)

# ensure_packages PACKAGE...: installs whichever of them is missing: as root directly, otherwise
# through sudo; when neither can, prints the one command that would and fails.
ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo=(sudo)
        else
            echo "Specklet needs these Debian packages. Install them with:" >&2
            echo "  sudo apt-get install -y ${missing[*]}" >&2
            return 1
        fi
    fi
    echo "Installing: ${missing[*]}" >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 || return 1
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# build PRESET [DIR]: configures with a preset of CMakePresets.json (default: build/, asan:
# build-asan/, bench: build/ with the benchmarks), in DIR instead of the preset's folder when
# given, then builds every default target.
build() {
    local preset=$1 dir=${2:-}
    (cd "$SPECKLET_ROOT" && cmake --preset "$preset" ${dir:+-B "$dir"} --log-level=WARNING) || return 1
    if [ -n "$dir" ]; then
        cmake --build "$dir" --parallel "$(nproc)"
    else
        (cd "$SPECKLET_ROOT" && cmake --build --preset "$preset" --parallel "$(nproc)")
    fi
}

# start_xserver WxHxD [wm]: starts a private Xvfb (and openbox with "wm"), exports DISPLAY and
# remembers the processes for stop_xserver. The display number comes from the server itself.
start_xserver() {
    local screen=${1:-1024x768x24} wm=${2:-}
    SPECKLET_XDIR=$(mktemp -d "${TMPDIR:-/tmp}/specklet-x.XXXXXX")
    # SPECKLET_XVFB_ARGS: more options for the server, such as "-extension DAMAGE" to run without
    # an extension.
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset ${SPECKLET_XVFB_ARGS:-} \
        3>"$SPECKLET_XDIR/display" >"$SPECKLET_XDIR/xvfb.log" 2>&1 &
    SPECKLET_XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$SPECKLET_XDIR/display" ] && break
        kill -0 "$SPECKLET_XVFB_PID" 2>/dev/null || { cat "$SPECKLET_XDIR/xvfb.log" >&2; return 1; }
        sleep 0.05
    done
    DISPLAY=":$(tr -d '\n' <"$SPECKLET_XDIR/display")"
    export DISPLAY
    SPECKLET_WM_PID=
    if [ "$wm" = wm ]; then
        openbox --sm-disable >"$SPECKLET_XDIR/openbox.log" 2>&1 &
        SPECKLET_WM_PID=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.05
        done
    fi
}

# start_session WxHxD [wm]: start_xserver, then a private session on it: Qt on X11, and settings
# and runtime folders of its own, so that nothing run there reads or changes the user's.
start_session() {
    start_xserver "$@" || return 1
    export QT_QPA_PLATFORM=xcb
    export XDG_CONFIG_HOME="$SPECKLET_XDIR/config"
    export XDG_RUNTIME_DIR="$SPECKLET_XDIR/runtime"
    mkdir "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
}

stop_xserver() {
    [ -n "${SPECKLET_WM_PID:-}" ] && kill "$SPECKLET_WM_PID" 2>/dev/null && wait "$SPECKLET_WM_PID" 2>/dev/null
    [ -n "${SPECKLET_XVFB_PID:-}" ] && kill "$SPECKLET_XVFB_PID" 2>/dev/null && wait "$SPECKLET_XVFB_PID" 2>/dev/null
    [ -n "${SPECKLET_XDIR:-}" ] && rm -rf "$SPECKLET_XDIR"
    SPECKLET_WM_PID='' SPECKLET_XVFB_PID='' SPECKLET_XDIR=''
}

# Ends every process still running with the runtime folder $1 in its environment: what a session's
# bus started on demand (the document portal, the permission store) inherits the session's
# environment but is no child of the session, and left running it holds the caller's output open,
# so that the caller (ctest) waits for it until its own time runs out. The document portal does
# not end on SIGTERM while its file system is mounted: what is still there after a second is
# killed.
stop_session_leftovers() {
    local runtime=$1 environ pid round
    local -a found
    for round in 1 2; do
        found=()
        for environ in /proc/[0-9]*/environ; do
            pid=${environ#/proc/}
            pid=${pid%/environ}
            [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
            grep -qzx "XDG_RUNTIME_DIR=$runtime" "$environ" 2>/dev/null && found+=("$pid")
        done
        [ ${#found[@]} -eq 0 ] && return 0
        if [ "$round" = 1 ]; then
            kill "${found[@]}" 2>/dev/null
            for _ in 1 2 3 4 5 6 7 8 9 10; do
                kill -0 "${found[@]}" 2>/dev/null || return 0
                sleep 0.1
            done
        else
            kill -KILL "${found[@]}" 2>/dev/null
        fi
    done
}
