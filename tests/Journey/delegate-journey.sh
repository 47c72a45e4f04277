#!/usr/bin/env bash
# Delegating in the running program, on a private X server, started with a
# data file whose second task is delegated to Bob Stone and a folder of
# vCard files: a double click opens the first task's editor, "ann" typed in
# its delegates field offers Anna Smith of the folder, Return delegates the
# task to her (one new delegate with her name and card in the database) and
# the task leaves Actual; Window > Delegates and Locations lists her, a
# click shows her task beside the list, Delete asks in a sheet on that
# window and Return deletes her, leaving her task undelegated. Saves
# screenshots of the editor, the picker, Actual, the window, the sheet and
# the window after the deletion.
#
#   delegate-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start with the folder of people"
first_start data -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1 -ContactsFolder "$fixtures/contacts" \
  -DATA "$fixtures/errands.xml"
sleep 1
use_private_database
[ "$(query 'SELECT count(*) FROM tasks;')" -eq 2 ] || fail "the fixture's tasks are not in the database"
[ "$(query 'SELECT name FROM delegates;')" = "Bob Stone" ] || fail "the fixture's delegate is not in the database"

step "open the list and the first task's editor"
open_first_task_editor
import -window "$window" "$pictures/journey-delegate-editor.png" || fail "no screenshot of the editor"

step "type a name in the delegates field"
# The editor's fields, one below the other: title, notes, tags, delegate.
type_in_editor_field 146 "ann"
sleep 1.5
import -window "$window" "$pictures/journey-delegate-picker.png" || fail "no screenshot of the picker"

step "Return delegates the task to the person"
pick_suggestion "SELECT 1 FROM tasks WHERE title = 'Fix the garden gate' AND delegate_id IS NOT NULL;" Return
delegated=$(query "SELECT t.title || '|' || d.name || '|' || d.identifier_AContacts FROM tasks t
  JOIN delegates d ON t.delegate_id = d.id WHERE t.title = 'Fix the garden gate';")
[ "$delegated" = "Fix the garden gate|Anna Smith|journey-anna" ] || fail "the database holds \"$delegated\""
[ "$(query 'SELECT count(*) FROM delegates;')" -eq 2 ] || fail "not exactly one delegate was made"
sleep 0.5
import -window "$window" "$pictures/journey-delegate-done.png" || fail "no screenshot after the pick"
press "$window" Escape
sleep 0.5

step "the task has left Actual"
xdotool mousemove --window "$window" 100 $((top + 256)) click 1
sleep 1.5
import -window "$window" "$pictures/journey-delegate-actual.png" || fail "no screenshot of Actual"
# Actual's rows start where the list's did; its first row is empty now.
before=$(convert "$pictures/journey-delegate-editor.png" -crop 300x30+300+$((row_top + 8)) -format '%k' info:)
after=$(convert "$pictures/journey-delegate-actual.png" -crop 300x30+300+$((row_top + 8)) -format '%k' info:)
[ "$after" -lt "$before" ] || fail "Actual still shows a task row ($after colours where the list had $before)"

step "Window > Delegates and Locations"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 20 8 click 1
sleep 0.4
xdotool key Right Right Right Right
sleep 0.3
# The Window menu's last item, whether or not the menu opened with its first selected.
xdotool key Up Return
delegates=$(named_window '^Delegates and Locations$' 10) || fail "the window did not open"
sleep 1

step "a click on a delegate shows the tasks delegated to them"
# The first row, under the band of the tab switch (44 high).
xdotool mousemove --window "$delegates" 80 $((44 + 12)) click 1
sleep 1
import -window "$delegates" "$pictures/journey-delegate-window.png" || fail "no screenshot of the window"
# The task list beside the delegates shows something where it was empty before.
shown=$(convert "$pictures/journey-delegate-window.png" -crop 200x60+300+124 -format '%k' info:)
[ "$shown" -gt 2 ] || fail "the selected delegate's task is not shown"

step "Delete asks, Return deletes the delegate"
press "$delegates" Delete
sleep 1
import -window root "$pictures/journey-delegate-sheet.png" || true
xdotool key --clearmodifiers Return
for _ in $(seq 25); do
  [ "$(query 'SELECT count(*) FROM delegates;')" -eq 1 ] && break
  sleep 0.2
done
[ "$(query 'SELECT name FROM delegates;')" = "Bob Stone" ] || fail "Anna Smith is still in the database"
[ "$(query "SELECT title FROM tasks WHERE delegate_id IS NOT NULL;")" = "Post the letters" ] ||
  fail "the deleted delegate's task is still delegated"
sleep 0.5
import -window "$delegates" "$pictures/journey-delegate-deleted.png" || fail "no screenshot after the deletion"

step "quit"
quit
passed
