#!/usr/bin/env bash
# The list's editor in the running program, on a private X server and the
# default database: Ctrl+N adds a task and opens its editor, Escape closes
# it; a double click on the row opens it again with the title selected; a
# typed title, Tab, typed notes, Tab to the due-date button, Space gives the
# date, Tab into the date field and the arrow keys move it (to tomorrow when
# the week-ahead date is in the same month), Escape closes the editor: the
# database holds all three, and again after a restart. Saves screenshots of
# the open editor and of the list after the restart.
#
#   edit-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

reference=978307200 # 2001-01-01 in Unix time
field() { sqlite3 -readonly "$database" "SELECT $1 FROM tasks ORDER BY id LIMIT 1;" 2>/dev/null || true; }
local_day() { date -d "@$(awk -v t="$1" -v r="$reference" 'BEGIN { printf "%d", t + r }')" +%F; }

step "first start with the list tab"
first_start first -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1
sleep 1

step "Ctrl+N adds a task and opens its editor"
press "$window" ctrl+n
for _ in $(seq 25); do [ "$(tasks)" -ge 1 ] && break; sleep 0.2; done
[ "$(tasks)" -eq 1 ] || fail "Ctrl+N left $(tasks) tasks"
sleep 1
xdotool type --delay 40 "Draft"
press "$window" Escape
sleep 1
[ "$(field title)" = "Draft" ] || fail "the title typed into the new task's editor is \"$(field title)\""

step "a double click on the row opens the editor with the title selected"
find_content_top
# Below the title band and the list's header row: the task's row.
row_y=$((top + 50 + 60 + 23))
xdotool mousemove --window "$window" "$(row_x "$window" "$top")" "$row_y" click --repeat 2 --delay 80 1
sleep 1
xdotool type --delay 40 "Call the plumber"
xdotool key --clearmodifiers Tab
sleep 0.3
xdotool type --delay 40 "About the kitchen tap"

step "Tab to the due-date button and Space gives the date"
# Notes, then the tags, delegate and location fields, then the button.
for _ in 1 2 3 4; do xdotool key --clearmodifiers Tab; sleep 0.4; done
xdotool key --clearmodifiers space
for _ in $(seq 25); do [ "$(field hasDueDate)" = 1 ] && break; sleep 0.2; done
[ "$(field hasDueDate)" = 1 ] || fail "the due-date button gave no due date"
given=$(field dueDate)
given_day=$(date -d "$(local_day "$given")" +%-d)

step "the date field with the arrow keys"
# The program's C locale reads as en_US: the month comes first, one more
# Tab reaches the day. Stepping a day stays within its month.
xdotool key --clearmodifiers Tab
sleep 0.6
xdotool key --clearmodifiers Tab
sleep 0.4
if [ "$given_day" -ge 7 ]; then
  expected=$(date -d tomorrow +%F)
  for _ in 1 2 3 4 5 6; do xdotool key --clearmodifiers Down; sleep 0.15; done
else
  expected=$(date -d "$(local_day "$given") + 1 day" +%F)
  xdotool key --clearmodifiers Up
fi
sleep 0.5
import -window "$window" "$pictures/journey-edit-open.png" || fail "no screenshot of the open editor"
press "$window" Escape
sleep 1

step "the database holds the title, the notes and the date"
[ "$(field title)" = "Call the plumber" ] || fail "the title is \"$(field title)\""
[ "$(field notes)" = "About the kitchen tap" ] || fail "the notes are \"$(field notes)\""
[ "$(field hasDueDate)" = 1 ] || fail "the due date was lost"
[ "$(local_day "$(field dueDate)")" = "$expected" ] || fail "the due date is $(local_day "$(field dueDate)"), not $expected"

step "Ctrl+Q, start again: the task as it was"
quit
start second -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1
window=$(window_of 60) || fail "no main window after the restart"
sleep 1.5
[ "$(field title)|$(field notes)|$(field hasDueDate)" = "Call the plumber|About the kitchen tap|1" ] ||
  fail "after a restart the task is $(field title)|$(field notes)|$(field hasDueDate)"
import -window "$window" "$pictures/journey-edit-restarted.png" || fail "no screenshot after the restart"
quit
passed
