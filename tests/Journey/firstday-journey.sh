#!/usr/bin/env bash
# A first day in the running program, on a private X server and the default
# database: tasks made with Ctrl+N and typed titles in the list tab; links
# dragged between the rows' knobs chain them; Actual shows only the chain's
# first task, and completing it by its check box brings the next; a second list
# made with Add New takes the tasks made while it is selected. Checked in the
# database; saves screenshots of the list, the chain, Actual, after completing
# and of the second list.
#
#   firstday-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

until_boxes() { # until_boxes <count>: waits up to 3 s for that many rows
  for _ in $(seq 15); do [ "$(check_boxes "$window" "$top")" = "$1" ] && return 0; sleep 0.2; done
  return 1
}
new_task() { # new_task <title>: Ctrl+N, the typed title, Escape
  local before
  before=$(tasks)
  press "$window" ctrl+n
  for _ in $(seq 25); do [ "$(tasks)" -gt "$before" ] && break; sleep 0.2; done
  sleep 0.8
  xdotool type --delay 30 "$1"
  xdotool key --clearmodifiers Escape
  for _ in $(seq 25); do [ "$(query "SELECT count(*) FROM tasks WHERE title = '$1';")" = 1 ] && break; sleep 0.2; done
  [ "$(query "SELECT count(*) FROM tasks WHERE title = '$1';")" = 1 ] || fail "no task titled \"$1\""
  sleep 0.3
}

step "first start with the list tab"
first_start first -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1
sleep 1
find_content_top

step "three tasks with typed titles"
for title in "Buy seeds" "Plant the seeds" "Water the seedlings"; do new_task "$title"; done
import -window "$window" "$pictures/journey-firstday-first-list.png" || fail "no screenshot of the first list"

step "links dragged between the rows' knobs chain the tasks"
xdotool mousemove --window "$window" 100 $((top + 143)) click 1
until_boxes 3 || fail "the list shows $(check_boxes "$window" "$top") rows, not 3"
# Rows of 47 points in the order made; the knobs left of the lanes' strip.
row() { echo $((top + 105 + 47 * ($1 - 1))); }
knob_x=$(knob_x "$window")
drop_x=$(row_x "$window" "$top")
drag_link() { # drag_link <from row> <onto row>: from the row's knob, with the button held
  local from_y to_y d
  from_y=$(row "$1")
  to_y=$(row "$2")
  xdotool mousemove --window "$window" "$knob_x" "$from_y" mousedown 1
  for d in 2 4 8 14 20 30 40; do
    xdotool mousemove --window "$window" $((knob_x - 40)) $((from_y + d))
    sleep 0.1
  done
  xdotool mousemove --window "$window" "$drop_x" "$to_y"
  sleep 0.4
  xdotool mousemove --window "$window" $((drop_x + 2)) "$to_y"
  sleep 0.4
  xdotool mouseup 1
}
linked() { query "SELECT count(*) FROM edges e JOIN tasks s ON e.source_id = s.id JOIN tasks t ON e.target_id = t.id
                  WHERE s.title = '$1' AND t.title = '$2';"; }
drag_link 1 2
for _ in $(seq 25); do [ "$(linked 'Buy seeds' 'Plant the seeds')" = 1 ] && break; sleep 0.2; done
[ "$(linked 'Buy seeds' 'Plant the seeds')" = 1 ] || fail "the first dragged link is not in the database"
sleep 0.5
drag_link 2 3
for _ in $(seq 25); do [ "$(linked 'Plant the seeds' 'Water the seedlings')" = 1 ] && break; sleep 0.2; done
[ "$(linked 'Plant the seeds' 'Water the seedlings')" = 1 ] || fail "the second dragged link is not in the database"
sleep 0.5
import -window "$window" "$pictures/journey-firstday-chained.png" || fail "no screenshot of the chain"

step "Actual shows only the chain's first task"
xdotool mousemove --window "$window" 100 $((top + 255)) click 1
until_boxes 1 || fail "Actual shows $(check_boxes "$window" "$top") rows, not 1"
import -window "$window" "$pictures/journey-firstday-actual.png" || fail "no screenshot of Actual"

step "complete it by its check box: the next enters Actual"
# Below the list's header in Actual, the row's check box.
xdotool mousemove --window "$window" $(($(content_left "$window" "$top") + 84)) $((top + 135)) click 1
for _ in $(seq 25); do [ -n "$(query "SELECT completionDate FROM tasks WHERE title = 'Buy seeds';")" ] && break; sleep 0.2; done
[ -n "$(query "SELECT completionDate FROM tasks WHERE title = 'Buy seeds';")" ] || fail "the click did not complete the first task"
[ "$(query 'SELECT count(*) FROM tasks WHERE completionDate IS NOT NULL;')" = 1 ] || fail "more than the first task is complete"
# The completed task stays in view, shown completed, above the one it enabled.
until_boxes 2 || fail "Actual shows $(check_boxes "$window" "$top") rows after completing, not 2"
import -window "$window" "$pictures/journey-firstday-completed.png" || fail "no screenshot after completing"

step "a second list, made with Add New and a typed title, takes the tasks made while it is selected"
# Add New stands below the one list; the new list takes its place.
xdotool mousemove --window "$window" 100 $((top + 175)) click 1
sleep 1
xdotool type --delay 30 "Garden"
xdotool key --clearmodifiers Return
for _ in $(seq 25); do [ "$(query "SELECT count(*) FROM lists WHERE title = 'Garden';")" = 1 ] && break; sleep 0.2; done
[ "$(query "SELECT count(*) FROM lists WHERE title = 'Garden';")" = 1 ] || fail "no list titled \"Garden\""
xdotool mousemove --window "$window" 100 $((top + 175)) click 1
sleep 0.5
for title in "Dig the beds" "Mulch the beds"; do new_task "$title"; done
in_garden=$(query "SELECT count(*) FROM tasks t JOIN lists l ON t.list_id = l.id WHERE l.title = 'Garden';")
[ "$in_garden" = 2 ] || fail "the list Garden holds $in_garden tasks, not the 2 made while it was selected"
import -window "$window" "$pictures/journey-firstday-second-list.png" || fail "no screenshot of the second list"

step "Ctrl+Q quits"
quit
passed
