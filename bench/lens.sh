#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lens.sh BUILD_DIR SECONDS: the lens's part of scripts/bench, on private virtual X servers of its
# own. Prints key=value lines: the full tick with the zoomed view at 128, 512 and 1024 device
# pixels (micro-benchmark medians, µs), painted by Qt and put straight onto the window as Auto
# Refresh puts it, Specklet's and the X server's share of a core at auto refresh over a block
# changing every 10 ms at each of those sizes, and following the pointer under 100 and 1000
# pointer moves a second beside a bare Qt widget receiving the same moves with one grab each.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
bin=$1 seconds=$2
work=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    stop_xserver
    rm -rf "$work"
}
trap cleanup EXIT
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f", t }'; }
window_of() {
    for _ in $(seq 200); do
        "$bin/bench/specklet-xprobe" place "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "lens.sh: process $1 showed no window" >&2
    return 1
}
# share PID: the process's share of one core, in %, over `seconds` from 2 s on; then, after a
# space, the X server's over the same time.
share() {
    local a0 a1 x0 x1 t0 t1
    sleep 2
    a0=$(cpu_ns "$1") x0=$(cpu_ns "$SPECKLET_XVFB_PID") t0=$(date +%s%N)
    sleep "$seconds"
    a1=$(cpu_ns "$1") x1=$(cpu_ns "$SPECKLET_XVFB_PID") t1=$(date +%s%N)
    echo "$(calc '%.2f' "($a1 - $a0) / ($t1 - $t0) * 100") $(calc '%.2f' "($x1 - $x0) / ($t1 - $t0) * 100")"
}
stop() {
    if kill "$1" 2>/dev/null; then wait "$1" 2>/dev/null || true; fi
}

# -- The view at 128, 512 and 1024 device pixels, on a screen wide enough for the largest ----------
# The window at the top-left corner, the block right of it.
start_session 2048x1280x24
SPECKLET_BENCH_VIEWS=1 "$bin/bench/specklet-bench" --benchmark_filter='BM_RefreshTickView' \
    --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/views.csv" --benchmark_out_format=csv >&2
# tickSIDE: painted by Qt; directSIDE: put straight onto the window, as Auto Refresh does.
for side in 128 512 1024; do
    for direct in 0 1; do
        awk -F, -v name="\"BM_RefreshTickView/side:${side}/direct:${direct}_median\"" '$1 == name {
            t = $3; u = $5; gsub(/"/, "", u)
            if (u == "ns") t /= 1000; else if (u == "ms") t *= 1000
            printf "%s%d=%s\n", (direct ? "direct" : "tick"), side, t }' side="$side" direct="$direct" "$work/views.csv"
    done
done
# The real program grown by its settings (the view's outer side is its drawing area and a 2-pixel
# border; the window adds the design's margins, the line below the view and the menu bar), under
# auto refresh over a block that changes every 10 ms.
mkdir -p "$XDG_CONFIG_HOME/Specklet"
for side in 128 512 1024; do
    printf '[Settings]\nX1=1500\nY1=300\nX2=1531\nY2=331\nAuto Refresh=True\nResized=True\nWidth=%d\nHeight=%d\n' \
        $(((side + 33) * 15)) $(((side + 4 + 66 + 13 + 15) * 15)) >"$XDG_CONFIG_HOME/Specklet/Specklet.conf"
    "$bin/app/specklet" >/dev/null 2>>"$work/specklet.log" &
    app=$!
    pids+=("$app")
    window_of "$app" >/dev/null
    "$bin/bench/specklet-xprobe" changes $((seconds + 3)) 1500 300 32 32 &
    driver=$!
    read -r cpu xcpu <<<"$(share "$app")"
    echo "cpu$side=$cpu"
    echo "xcpu$side=$xcpu"
    stop "$driver"
    stop "$app"
done
stop_xserver

# -- Following the pointer ----------------------------------------------------------------------
# Moves of the pointer through the XTest device, a pixel right and back: following, every move is
# a new block, one grab and both views drawn. The floor is a bare Qt widget under the same moves
# that grabs the block once for each.
start_session 1024x768x24
mkdir -p "$XDG_CONFIG_HOME/Specklet"
for rate in 100 1000; do
    "$bin/bench/specklet-bare" --tracking --grab 400,300 &
    app=$!
    pids+=("$app")
    read -r x y _ <<<"$(window_of "$app")"
    xdotool mousemove $((x + 64)) $((y + 64))
    "$bin/bench/specklet-xprobe" devicemoves "$rate" $((seconds + 3)) &
    driver=$!
    read -r cpu _ <<<"$(share "$app")"
    echo "floor_follow$rate=$cpu"
    stop "$driver"
    stop "$app"

    printf '[Settings]\nX1=400\nY1=300\nX2=431\nY2=331\nFollowPointer=True\n' >"$XDG_CONFIG_HOME/Specklet/Specklet.conf"
    "$bin/app/specklet" >/dev/null 2>>"$work/specklet.log" &
    app=$!
    pids+=("$app")
    window_of "$app" >/dev/null
    xdotool mousemove 600 450
    "$bin/bench/specklet-xprobe" devicemoves "$rate" $((seconds + 3)) &
    driver=$!
    read -r cpu _ <<<"$(share "$app")"
    echo "follow$rate=$cpu"
    stop "$driver"
    stop "$app"
done
