# Sourced by the tests that run korvendel on a virtual X screen: Xvfb on a
# display it picks itself, and openbox on it where a test needs a window
# manager. Every wait is bounded. The sourcing script defines fail() and its
# work directory $work, and calls stop_xscreen from its cleanup.

xscreen_pids=

# Polls `$@` every 0.1 s until it succeeds; false after 10 s.
within_10s() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || return 1
        sleep 0.1
    done
}

# True once Xvfb has written its display's number; fails the test when
# Xvfb ended instead.
xvfb_ready() {
    [ -s "$work/display" ] && return 0
    kill -0 "$xscreen_xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb ended at start"; }
    return 1
}

# Starts Xvfb and exports its DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xscreen_xvfb=$!
    xscreen_pids="$xscreen_xvfb $xscreen_pids"
    within_10s xvfb_ready || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start in 10 s"; }
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    # Built with AddressSanitizer: libxkbcommon-x11 hands strndup a length
    # past the end of the X server's reply, which the sanitizer's strndup
    # reports; the program's own code is checked by the in-process tests.
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_strndup=0"
    fi
}

# Starts openbox on that display; it is there once it names itself on the
# root window.
start_openbox() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    xscreen_pids="$! $xscreen_pids"
    within_10s sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' || {
        cat "$work/openbox.log" >&2
        fail "openbox did not start in 10 s"
    }
}

# Ends what the two started, the window manager first.
stop_xscreen() {
    for pid in $xscreen_pids; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    xscreen_pids=
}
