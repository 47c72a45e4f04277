#!/usr/bin/env bash
# Delegates in the running program, on a private X server, started with a
# data file whose second task is delegated to Bob Stone and a folder of
# people: Window > Delegates and Locations lists Bob, a click on him shows
# his task beside the list, Delete asks in a sheet and Return deletes him
# (the database keeps no delegate and no delegated task). Saves screenshots
# of the window, the sheet and the window after the deletion.
#
#   delegate-journey.sh <quillory executable> <picture folder>
set -euo pipefail

journey=delegate
program=$1
pictures=$2
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures"
mkdir -p "$pictures"

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start with the folder of people"
start data -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1 -ContactsFolder "$fixtures/contacts" \
  -DATA "$fixtures/errands.xml"
window=$(window_of 120) || fail "no main window appeared"
consent=$(named_window '^Help make Quillory better$' 20) && press "$consent" Return
sleep 1
database=$(private_database) || fail "no database in the private temporary folder"
query() { sqlite3 -readonly "$database" "$1" 2>/dev/null || true; }
[ "$(query 'SELECT count(*) FROM tasks;')" -eq 2 ] || fail "the fixture's tasks are not in the database"
[ "$(query 'SELECT name FROM delegates;')" = "Bob Stone" ] || fail "the fixture's delegate is not in the database"

step "Window > Delegates and Locations"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 20 8 click 1
sleep 0.4
xdotool key Right Right Right
sleep 0.3
xdotool key Down Return
delegates=$(named_window '^Delegates and Locations$' 10) || fail "the window did not open"
sleep 1

step "a click on a delegate shows the tasks delegated to them"
xdotool mousemove --window "$delegates" 80 12 click 1
sleep 1
import -window "$delegates" "$pictures/journey-delegate-window.png" || fail "no screenshot of the window"
# The task list beside the delegates shows something where it was empty before.
shown=$(convert "$pictures/journey-delegate-window.png" -crop 200x60+300+80 -format '%k' info:)
[ "$shown" -gt 2 ] || fail "the selected delegate's task is not shown"

step "Delete asks, Return deletes the delegate"
press "$delegates" Delete
sleep 1
import -window root "$pictures/journey-delegate-sheet.png" || true
xdotool key --clearmodifiers Return
for _ in $(seq 25); do
  [ "$(query 'SELECT count(*) FROM delegates;')" -eq 0 ] && break
  sleep 0.2
done
[ "$(query 'SELECT count(*) FROM delegates;')" -eq 0 ] || fail "the delegate is still in the database"
[ "$(query 'SELECT count(*) FROM tasks WHERE delegate_id IS NOT NULL;')" -eq 0 ] || fail "a task is still delegated"
sleep 0.5
import -window "$delegates" "$pictures/journey-delegate-deleted.png" || fail "no screenshot after the deletion"

step "quit"
press "$window" ctrl+q
code=0; wait_for_exit "$started" 20 || code=$?
[ "$code" -eq 0 ] || fail "Ctrl+Q did not end the program with code 0 (code $code)"
passed
