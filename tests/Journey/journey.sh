#!/usr/bin/env bash
# The program as a new user meets it, on a private X server this script
# starts: the main window opens with the consent dialog above it, Return
# closes the dialog and marks it, Ctrl+N adds a task, closing the window
# leaves the program running, a second start brings the window back and
# exits, Ctrl+Q quits, and the task is in the database file when the
# program starts again. Saves a screenshot of the window.
#
#   journey.sh <quillory executable> <picture folder> [source folder]
#
# With the source folder given and the executable in its build/ folder,
# the first start goes through scripts/run.sh, as the README says.
set -euo pipefail

program=$1
pictures=$2
source_dir=${3:-}
mkdir -p "$pictures"

for tool in Xvfb xdotool xwininfo import sqlite3; do
  command -v "$tool" >/dev/null || { echo "journey: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quillory-journey.XXXXXX")
xvfb_pid=
program_pids=()
cleanup() {
  for pid in "${program_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "journey: $*" >&2; for f in "$work"/log-*; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done >&2; exit 1; }

# A display number of our own: Xvfb picks a free one and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# A user of our own: data, settings and the instance socket in the work folder.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LANGUAGE=en LC_ALL=C.UTF-8
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
# A whole desktop program's leftovers at exit are not this test's business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
database="$XDG_DATA_HOME/9HPL20TQVC.com.zirt/Data/data.sqlite"

started=
start() { # start <log name> [through-run.sh]: the process id in $started
  if [ "${2:-}" = run.sh ]; then
    bash "$source_dir/scripts/run.sh" >"$work/log-$1" 2>&1 </dev/null &
  else
    "$program" >"$work/log-$1" 2>&1 </dev/null &
  fi
  started=$!
  program_pids+=("$started")
}

window_of() { # the program's visible main window, waiting up to $1 seconds
  named_window '^Quillory$' "$1"
}

named_window() { # named_window <title pattern> <seconds>: a visible window of that title
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

press() { # press <window> <keys>: real input events to the focused window
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
  xdotool key --clearmodifiers "$2"
}

tasks() { sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;" 2>/dev/null || echo 0; }

wait_for_exit() { # wait_for_exit <pid> <seconds>: its exit code, or fails
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 124
    sleep 0.2
  done
  wait "$1"
}

# First start, through the README's command when the build is the source's own.
how=
if [ -n "$source_dir" ] && [ "$(cd "$(dirname "$program")/.." && pwd)" = "$(cd "$source_dir" && pwd)/build" ]; then
  how=run.sh
fi
echo "journey: first start through ${how:-the built program}"
start first $how; first=$started
window=$(window_of 300) || fail "no main window appeared"
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" -ge 800 ] && [ "$height" -ge 600 ] || fail "the window is ${width}x${height}, not at least 800x600"

# The first launch asks about usage data; Return closes the dialog as Done does.
settings="$XDG_CONFIG_HOME/quillory/standard.json"
consent=$(named_window '^Help make Quillory better$' 20) || fail "no consent dialog on the first launch"
sleep 0.5
import -window "$consent" "$pictures/journey-consent-dialog.png" || fail "no screenshot of the consent dialog"
press "$consent" Return
for _ in $(seq 25); do named_window '^Help make Quillory better$' 0 >/dev/null || break; sleep 0.2; done
named_window '^Help make Quillory better$' 0 >/dev/null && fail "Return did not close the consent dialog"
for _ in $(seq 25); do grep -q '"ConsentDialogWasDismissed": *true' "$settings" 2>/dev/null && break; sleep 0.2; done
grep -q '"ConsentDialogWasPresented": *true' "$settings" 2>/dev/null || fail "the settings do not mark the dialog presented"
grep -q '"ConsentDialogWasDismissed": *true' "$settings" 2>/dev/null || fail "the settings do not mark the dialog dismissed"

press "$window" ctrl+n
for _ in $(seq 50); do [ "$(tasks)" -ge 1 ] && break; sleep 0.2; done
[ "$(tasks)" -eq 1 ] || fail "Ctrl+N left $(tasks) tasks in the database, not 1"
sleep 0.5
import -window "$window" "$pictures/journey-main-window.png" || fail "no screenshot"

# Closing the window keeps the program; a second start shows it and exits.
press "$window" ctrl+w
for _ in $(seq 25); do window_of 0 >/dev/null || break; sleep 0.2; done
window_of 0 >/dev/null && fail "Ctrl+W did not close the window"
kill -0 "$first" 2>/dev/null || fail "closing the window ended the program"
start second; second=$started
code=0; wait_for_exit "$second" 20 || code=$?
[ "$code" -eq 0 ] || fail "the second start did not exit at once (code $code)"
window=$(window_of 10) || fail "the second start did not bring the window back"
kill -0 "$first" 2>/dev/null || fail "the first instance is gone"

press "$window" ctrl+q
code=0; wait_for_exit "$first" 20 || code=$?
[ "$code" -eq 0 ] || fail "Ctrl+Q did not end the program with code 0 (code $code)"

# Started again, the program opens the same file with the task in it.
start third; third=$started
window=$(window_of 60) || fail "no main window on the second launch"
named_window '^Help make Quillory better$' 2 >/dev/null && fail "the consent dialog came back on a later launch"
[ "$(tasks)" -eq 1 ] || fail "the database holds $(tasks) tasks after a restart, not 1"
import -window "$window" "$pictures/journey-second-launch.png" || fail "no screenshot"
press "$window" ctrl+q
code=0; wait_for_exit "$third" 20 || code=$?
[ "$code" -eq 0 ] || fail "Ctrl+Q did not end the second launch (code $code)"
echo "journey: passed; screenshots in $pictures"
