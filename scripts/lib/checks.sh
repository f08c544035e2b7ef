# Shared by the check scripts (sourced): counting passes and failures, ending
# with the one closing line test.sh reads, and a virtual display of their own.

passed=0
failed=0
pass() { echo "PASS $1: $2"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }
finish() {
    echo "$passed passed, $failed failed"
    ((failed == 0))
    exit
}

# start_xvfb WORK: starts Xvfb at 1280x1024 on a display number the server
# picks, sets xpid and exports DISPLAY; returns 1 (with the server's log on
# standard output) when it did not start.
start_xvfb() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xpid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.05
    done
    if [[ ! -s $work/display ]]; then
        cat "$work/xvfb.log"
        return 1
    fi
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY
    rm -f "$work/display"
}
