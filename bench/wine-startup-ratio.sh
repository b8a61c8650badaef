#!/usr/bin/env bash
# wine-startup-ratio.sh: the Windows program's start-to-exit under Wine, as a
# ratio to an empty Win32 window of the main window's shape
# (bench/win32/EmptyWindow.cpp), both in one warm Wine prefix, taking turns.
#
# usage: bench/wine-startup-ratio.sh [--build DIR] [--program EXE] [--pairs K]
#                                    [--timeout S] [--edit] [N ...]   (default N: 10000 100000)
#
#   --build DIR     the x86_64 Windows build (default: build-w64), configured
#                   and built here with the benchmarks on
#   --program EXE   the program under test (default: DIR/korvendel.exe)
#   --pairs K       program/empty-window pairs per N (default 5)
#   --timeout S     longest a single run may take before it is ended (default 120)
#   --edit          the edit cycle: a click on Delete (client 232,156) before
#                   the close, so the program must save the roster less its
#                   first record
#
# The cycle, the rosters, the X screen and the file checks are those of
# ../shared/perf/startup-ratio, whose helpers (lib/common.sh) run each cycle
# here with "wine EXE" as the program: a generated roster of N records as
# Pelloran.dat in a fresh directory, a private Xvfb with openbox, wait until
# the window titled "Korvendel" is viewable, drawn, active and (under Wine a
# step later) has the keyboard focus, Alt+F4, wait for the end. The empty
# window runs in an empty directory. The figure is the median of the per-pair
# ratios. Each run goes through bench/subreaper.c, so that GNU time's peak
# memory is the program's, not only that of Wine's launcher, which starts the
# program as a process of its own. After a look-up run the file must hold all
# N records (byte-identical or not is shown); after an edit run it must have
# been rewritten with N-1. The prefix (DIR/wine-bench) has a server of its
# own, started and ended here, so that its windows go to this X screen: one
# measurement at a time.
# Exit: 0 no records lost, 1 otherwise, 2 the measurement could not run.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
PERF_DIR=${KORVENDEL_PERF_DIR:-$root/../shared/perf}
[ -f "$PERF_DIR/lib/common.sh" ] || { echo "wine-startup-ratio: no perf helpers in $PERF_DIR (KORVENDEL_PERF_DIR)"; exit 2; }
. "$PERF_DIR/lib/common.sh"

build=$root/build-w64
prog=
pairs=5
timeout=120
ns=()
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --program) prog=$2; shift 2 ;;
        --pairs) pairs=$2; shift 2 ;;
        --timeout) timeout=$2; shift 2 ;;
        --edit) export PERF_EDIT=1; shift ;;
        -h|--help) sed -n '2,32p' "$0"; exit 0 ;;
        -*) echo "wine-startup-ratio: unknown option $1" >&2; exit 2 ;;
        *) ns+=("$1"); shift ;;
    esac
done
[ ${#ns[@]} -gt 0 ] || ns=(10000 100000)
edit=${PERF_EDIT:-0}
if [ "$edit" = 1 ]; then
    for n in "${ns[@]}"; do [ "$n" -ge 1 ] || { echo "wine-startup-ratio: --edit needs N >= 1"; exit 2; }; done
fi
case $build in /*) ;; *) build="$PWD/$build" ;; esac

# The build: the empty window always, the program unless one was named.
targets=korvendel-emptywindow
[ -n "$prog" ] || { prog=$build/korvendel.exe; targets="$targets korvendel"; }
case $prog in /*) ;; *) prog="$PWD/$prog" ;; esac
mkdir -p "$build"
toolchain=
[ -f "$build/CMakeCache.txt" ] || toolchain=-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-x86_64.cmake
{ cmake -S "$root" -B "$build" $toolchain -DKORVENDEL_BENCH=ON &&
    for t in $targets; do cmake --build "$build" --target "$t" || exit 1; done; } >"$build/wine-startup-ratio.log" 2>&1 ||
    { echo "wine-startup-ratio: the build failed, see $build/wine-startup-ratio.log"; exit 2; }
[ -f "$prog" ] || { echo "wine-startup-ratio: no program at $prog"; exit 2; }
command -v wine >/dev/null && command -v wineserver >/dev/null || { echo "wine-startup-ratio: needs wine"; exit 2; }
[ -x /usr/bin/time ] || { echo "wine-startup-ratio: needs GNU time (apt-get install time)"; exit 2; }

real_xwait=$(perf_build_xwait) || { echo "wine-startup-ratio: cannot build xwait"; exit 2; }
work=$(mktemp -d)
# xwait's "map", and then until the window has the X input focus as well:
# Wine takes the focus itself when openbox offers it (WM_TAKE_FOCUS), after
# openbox has named the window active, and an Alt+F4 sent in between is lost.
xwait=$work/xwait
cat >"$xwait" <<END
#!/bin/sh
[ "\$1" = map ] || exec "$real_xwait" "\$@"
w=\$("$real_xwait" "\$@") || exit \$?
tries=0
until [ "\$(xdotool getwindowfocus 2>/dev/null)" = "\$w" ]; do
    tries=\$((tries + 1))
    [ \$tries -lt 2000 ] || { echo "xwait: never focused" >&2; exit 1; }
    sleep 0.005
done
echo "\$w"
END
chmod +x "$xwait"
export WINEPREFIX=$build/wine-bench WINEDEBUG=-all
cleanup() {
    if [ -n "${R_PID:-}" ] && kill -0 "$R_PID" 2>/dev/null; then
        d=$(descendants "$R_PID"); [ -n "$d" ] && kill $d 2>/dev/null
    fi
    wineserver -k 2>/dev/null
    perf_stop_x; rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM
perf_start_x "$xwait" || { echo "wine-startup-ratio: no X display"; exit 2; }
# A new prefix is made once (Mono and Gecko are not asked for: neither
# program needs them); its server then stays up for every run.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || { echo "wine-startup-ratio: wineboot failed"; exit 2; }
    wineserver -w
fi
# A server left from an earlier run would show the windows on its display.
wineserver -k 2>/dev/null
wineserver -p || { echo "wine-startup-ratio: wineserver did not start"; exit 2; }

# run_once starts one path: each program behind a two-line starter.
cc -O2 -o "$work/subreaper" "$root/bench/subreaper.c" || { echo "wine-startup-ratio: cannot build subreaper"; exit 2; }
printf '#!/bin/sh\nexec "%s" wine "%s"\n' "$work/subreaper" "$prog" >"$work/program"
printf '#!/bin/sh\nexec "%s" wine "%s"\n' "$work/subreaper" "$build/korvendel-emptywindow.exe" >"$work/empty"
chmod +x "$work/program" "$work/empty"

median() { sort -g | awk '{a[NR]=$1} END{ if (NR==0) {print "nan"; exit} if (NR%2) print a[(NR+1)/2]; else printf "%.4f\n", (a[NR/2]+a[NR/2+1])/2 }'; }

# What a run left: "RECORDS IDENTICAL REWRITTEN"; records -1 when no file is
# left. RECORDS counts as startup-ratio does: in the edit cycle the deleted
# record is added back, so that N stands for a correct run in both cycles.
check_file() {
    python3 -c 'import os, sys
f, expect, edit = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
try:
    data = open(f, "rb").read()
except OSError:
    print(-1, 0, 0); sys.exit()
count = data.count(b"\xff\r\n") + (1 if edit else 0)
print(count, int(data == open(expect, "rb").read()), int(os.stat(f).st_mtime > 946684800))' "$R_DIR/Pelloran.dat" "$1" "$edit"
}

# Warm-up (not counted): the prefix's own processes, page cache, fonts.
w_roster=$(perf_roster 1000) || { echo "wine-startup-ratio: cannot generate a roster"; exit 2; }
run_once "$work/empty"; rm -rf "$R_DIR"
[ "$R_OK" = 1 ] || { echo "wine-startup-ratio: the empty window did not complete a cycle: $R_NOTE"; exit 2; }
run_once "$work/program" "$w_roster"; rm -rf "$R_DIR"
[ "$R_OK" = 1 ] || { echo "summary: FAIL  the program did not complete a cycle on 1000 records: $R_NOTE"; exit 1; }

verdict=0 summary=()
for n in "${ns[@]}"; do
    roster=$(perf_roster "$n") || { echo "wine-startup-ratio: cannot generate a roster of $n"; exit 2; }
    expect=$roster
    if [ "$edit" = 1 ]; then
        expect=$work/expect-$n.dat
        python3 -c 'import sys
d = open(sys.argv[1], "rb").read()
h = d.index(b"\r\n") + 2
r = d.index(b"\xff\r\n", h) + 3 if d.count(b"\xff\r\n") else h
open(sys.argv[2], "wb").write(d[:h] + d[r:])' "$roster" "$expect"
    fi
    ratios=() pms=() bms=() pkb=() bkb=() notes=() kept=0 same=0 written=0 runs=0
    for i in $(seq 1 "$pairs"); do
        run_once "$work/program" "$roster"
        p_ms=$R_MS p_kb=$R_KB p_ok=$R_OK p_note=$R_NOTE
        read -r got identical rewritten <<<"$(check_file "$expect")"
        rm -rf "$R_DIR"
        run_once "$work/empty"
        [ "$R_OK" = 1 ] || { echo "wine-startup-ratio: the empty window's run failed: $R_NOTE"; exit 2; }
        rm -rf "$R_DIR"
        runs=$i same=$((same + identical)) written=$((written + rewritten))
        pms+=("$p_ms") bms+=("$R_MS") pkb+=("$p_kb") bkb+=("$R_KB")
        ok=1
        if [ "$p_ok" != 1 ]; then
            ratios+=(inf) notes+=("run $i: $p_note") ok=0
        else
            ratios+=("$(awk -v p="$p_ms" -v b="$R_MS" 'BEGIN{printf "%.4f", p/b}')")
        fi
        if [ "$got" = -1 ]; then
            notes+=("run $i: no Pelloran.dat left after the run") ok=0
        elif [ "$edit" = 1 ] && [ "$rewritten" = 0 ]; then
            notes+=("run $i: Pelloran.dat was not rewritten at close after a record was deleted") ok=0
        elif [ "$got" != "$n" ]; then
            notes+=("run $i: the file holds $((got - edit)) records where $((n - edit)) belong") ok=0
        fi
        [ "$ok" = 1 ] && kept=$((kept + 1))
        [ "$ok" = 1 ] || break
    done
    r_med=$(printf '%s\n' "${ratios[@]}" | median)
    [ "$kept" = "$runs" ] || verdict=1
    printf 'N=%-7s time ratio %.2f (median of %d pairs, range %.2f-%.2f; program %.1fms, empty window %.1fms)  peak RSS program %.1fMB empty window %.1fMB  records kept in %d/%d runs, byte-identical %d/%d, rewritten %d/%d\n' \
        "$n" "$r_med" "$runs" "$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)" \
        "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)" "$(printf '%s\n' "${pms[@]}" | median)" \
        "$(printf '%s\n' "${bms[@]}" | median)" "$(printf '%s\n' "${pkb[@]}" | median | awk '{print $1/1024}')" \
        "$(printf '%s\n' "${bkb[@]}" | median | awk '{print $1/1024}')" "$kept" "$runs" "$same" "$runs" "$written" "$runs"
    for t in "${notes[@]}"; do echo "    $t"; done
    summary+=("$n:$(printf '%.2f' "$r_med")")
done
echo "summary: $([ $verdict = 0 ] && echo PASS || echo FAIL)  ratios ${summary[*]}  ($([ "$edit" = 1 ] && echo edit || echo look-up) cycle, $(basename "$prog") under Wine)"
exit $verdict
