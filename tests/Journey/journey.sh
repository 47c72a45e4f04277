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

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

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
