# Shell helpers for the tests that run the Korvex program itself. Source this file once
# $work names the test's folder, which holds the program's output in korvex.log.

fail() {
  echo "FAIL: $*"
  echo "--- Korvex output"
  cat "$work/korvex.log" 2>/dev/null || true
  exit 1
}

# Running and not yet a zombie.
alive() { [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"; }

# Waits for a condition, giving up only after far longer than a healthy run needs.
wait_until() {
  local tries=600
  until eval "$1"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}
