#!/usr/bin/env bash
# Tags and due dates in the running program, on a private X server: started
# with one list and the list tab, a tag typed in a task's editor is made and
# given to the task; a row dropped on a tag in the sidebar takes that tag;
# a click on the tag shows only its tasks. The due-date button and the date
# field's arrow keys give one task today and another yesterday: Today shows
# the first, Overdue both (the time of day has passed). Saves a screenshot
# of each step.
#
#   tags-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

tagged() { query "SELECT count(*) FROM tag_links k JOIN tags g ON k.tag_id = g.id JOIN tasks t ON k.task_id = t.id
                  WHERE g.title = '$2' AND t.title = '$1';"; }
reference=978307200 # 2001-01-01 in Unix time
due_day() { # the local day of a task's due date, or nothing
  local due
  due=$(query "SELECT dueDate FROM tasks WHERE title = '$1' AND hasDueDate = 1;")
  [ -n "$due" ] && date -d "@$(awk -v t="$due" -v r="$reference" 'BEGIN { printf "%d", t + r }')" +%F
}
shot() { import -window "$window" "$pictures/journey-tags-$1.png" || fail "no screenshot $1"; }
rows_shown() { check_boxes "$window" "$top"; }
until_rows() { # until_rows <count>: waits up to 3 s for that many rows
  for _ in $(seq 15); do [ "$(rows_shown)" = "$1" ] && return 0; sleep 0.2; done
  return 1
}
open_editor() { # open_editor <row>: a double click on the row opens its editor
  xdotool mousemove --window "$window" "$(row_x "$window" "$top")" "$(row "$1")" click --repeat 2 --delay 80 1
  sleep 1
}
tabs() { for _ in $(seq "$1"); do xdotool key --clearmodifiers Tab; sleep 0.4; done; }

step "start with one list in the list tab"
first_start data -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1 -DATA "$fixtures/home.xml"
use_private_database
wait_for_tasks 3
find_content_top
# Sidebar rows of 32 points: the list, Add New, then Overview, Smart Lists and Tags.
sidebar() { # sidebar <row>: the middle of a sidebar row, counted from the list's
  case $1 in
    list) echo $((top + 143)) ;; actual) echo $((top + 255)) ;; overdue) echo $((top + 287)) ;;
    today) echo $((top + 328 + ${shift:-0})) ;; tag1) echo $((top + 465 + ${shift:-0})) ;;
    tag2) echo $((top + 497 + ${shift:-0})) ;;
  esac
}
# Rows of 47 points in the list: Call the plumber, Fix the gate, Water the plants.
row() { echo $((top + 105 + 47 * ($1 - 1))); }
xdotool mousemove --window "$window" 100 "$(sidebar list)" click 1
until_rows 3 || fail "the list shows $(rows_shown) rows, not 3"

step "a tag typed in the editor"
open_editor 1
tabs 2
xdotool type --delay 40 "Errands"
xdotool key --clearmodifiers Return
for _ in $(seq 25); do [ "$(tagged 'Call the plumber' Errands)" = 1 ] && break; sleep 0.2; done
[ "$(tagged 'Call the plumber' Errands)" = 1 ] || fail "the typed tag is not the task's: $(query 'SELECT title FROM tags')"
sleep 0.5
shot editor-tag
xdotool key --clearmodifiers Escape
sleep 0.5
xdotool key --clearmodifiers Escape
sleep 0.8
shot tagged

step "a row dropped on a tag in the sidebar"
[ "$(tagged 'Water the plants' Errands)" = 0 ] || fail "the task has the tag already"
from_x=$(row_x "$window" "$top")
xdotool mousemove --window "$window" "$from_x" "$(row 3)" mousedown 1
for d in 6 14 30 70 150 250; do
  xdotool mousemove --window "$window" $((from_x - d)) $(( $(row 3) + d / 3 ))
  sleep 0.1
done
xdotool mousemove --window "$window" 100 "$(sidebar tag2)"
sleep 0.4
xdotool mousemove --window "$window" 102 "$(sidebar tag2)"
sleep 0.4
xdotool mouseup 1
for _ in $(seq 25); do [ "$(tagged 'Water the plants' Errands)" = 1 ] && break; sleep 0.2; done
[ "$(tagged 'Water the plants' Errands)" = 1 ] || fail "the dropped row did not take the tag"
[ "$(tagged 'Water the plants' Garden)" = 1 ] || fail "the dropped row lost its other tag"
sleep 0.5
shot dropped

step "a click on the tag shows its tasks"
xdotool mousemove --window "$window" 100 "$(sidebar tag2)" click 1
until_rows 2 || fail "the tag shows $(rows_shown) rows, not its 2 tasks"
shot filtered

# The due-date button gives a date a week ahead; in the date field the month
# comes first (the program's C locale reads as en_US), then the day, which
# steps within its month. give_due <row> <days before the week-ahead date>
give_due() {
  open_editor "$1"
  # Title, notes, tags, delegate and location, then the button.
  tabs 5
  xdotool key --clearmodifiers space
  sleep 0.6
  tabs 2
  for _ in $(seq "$2"); do xdotool key --clearmodifiers Down; sleep 0.15; done
  sleep 0.4
}
close_editor() { xdotool key --clearmodifiers Escape; sleep 0.8; }
week_ahead_day=$(date -d "+7 days" +%-d)
[ "$week_ahead_day" -ge 9 ] || { echo "journey tags: the week ahead crosses a month; due dates not stepped"; passed; exit 0; }

step "the due date of today: Today shows it"
xdotool mousemove --window "$window" 100 "$(sidebar list)" click 1
until_rows 3 || fail "the list shows $(rows_shown) rows, not 3"
give_due 2 7
shot due-today
close_editor
[ "$(due_day 'Fix the gate')" = "$(date +%F)" ] || fail "the due date is \"$(due_day 'Fix the gate')\", not today"
# The date keeps the button's time of day, now passed: Overdue shows
# in the sidebar too, a row above Today.
shift=32
xdotool mousemove --window "$window" 100 "$(sidebar today)" click 1
until_rows 1 || fail "Today shows $(rows_shown) rows, not 1"
shot today

step "a due date of yesterday: Overdue shows it"
xdotool mousemove --window "$window" 100 "$(sidebar list)" click 1
until_rows 3 || fail "the list shows $(rows_shown) rows, not 3"
give_due 3 8
close_editor
[ "$(due_day 'Water the plants')" = "$(date -d yesterday +%F)" ] || fail "the due date is \"$(due_day 'Water the plants')\", not yesterday"
sleep 0.5
xdotool mousemove --window "$window" 100 "$(sidebar overdue)" click 1
until_rows 2 || fail "Overdue shows $(rows_shown) rows, not the 2 tasks due before now"
shot overdue

step "Ctrl+Q quits"
quit
passed
