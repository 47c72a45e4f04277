#!/usr/bin/env bash
# A cycle in the running program, on a private X server: started with one
# list whose first row's task enables the second's, links dragged in the
# list tab from the second row's knob onto the third and from the third's
# onto the first close a cycle (two tasks already linked take no second,
# inverse link); the database holds it and Issues shows its three tasks. Saves screenshots of the cycle in
# the list and of Issues.
#
#   issues-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

linked() { query "SELECT count(*) FROM edges e JOIN tasks s ON e.source_id = s.id JOIN tasks t ON e.target_id = t.id
                  WHERE s.title = '$1' AND t.title = '$2';"; }
until_boxes() { # until_boxes <count>: waits up to 3 s for that many rows
  for _ in $(seq 15); do [ "$(check_boxes "$window" "$top")" = "$1" ] && return 0; sleep 0.2; done
  return 1
}

step "start with one list in the list tab"
first_start data -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1 -DATA "$fixtures/home.xml"
use_private_database
wait_for_tasks 3
find_content_top
xdotool mousemove --window "$window" 100 $((top + 143)) click 1
until_boxes 3 || fail "the list shows $(check_boxes "$window" "$top") rows, not 3"
[ "$(linked 'Call the plumber' 'Fix the gate')" = 1 ] || fail "the fixture's link is not stored"

# Rows of 47 points: Call the plumber, Fix the gate, Water the plants; the
# knobs left of the lanes' strip.
row() { echo $((top + 105 + 47 * ($1 - 1))); }
knob_x=$(knob_x "$window")
drop_x=$(row_x "$window" "$top")
drag_link() { # drag_link <from row> <onto row>: from the row's knob, with the button held
  local from_y to_y d
  from_y=$(row "$1")
  to_y=$(row "$2")
  xdotool mousemove --window "$window" "$knob_x" "$from_y" mousedown 1
  for d in 2 4 8 14 20 30 40; do
    xdotool mousemove --window "$window" $((knob_x - 40)) $(( from_y + (to_y > from_y ? d : -d) ))
    sleep 0.1
  done
  xdotool mousemove --window "$window" "$drop_x" "$to_y"
  sleep 0.4
  xdotool mousemove --window "$window" $((drop_x + 2)) "$to_y"
  sleep 0.4
  xdotool mouseup 1
}

step "drag a link from the second row onto the third"
drag_link 2 3
for _ in $(seq 25); do [ "$(linked 'Fix the gate' 'Water the plants')" = 1 ] && break; sleep 0.2; done
[ "$(linked 'Fix the gate' 'Water the plants')" = 1 ] || fail "the dragged link is not in the database"
sleep 0.5

step "a link from the third row onto the first closes the cycle"
drag_link 3 1
for _ in $(seq 25); do [ "$(linked 'Water the plants' 'Call the plumber')" = 1 ] && break; sleep 0.2; done
[ "$(linked 'Water the plants' 'Call the plumber')" = 1 ] || fail "the link closing the cycle is not in the database"
[ "$(query 'SELECT count(*) FROM edges;')" = 3 ] || fail "the database holds $(query 'SELECT count(*) FROM edges;') links, not the cycle's 3"
sleep 0.8
import -window "$window" "$pictures/journey-issues-cycle.png" || fail "no screenshot of the cycle"

step "Issues shows the cycle's tasks"
# Issues shows in the sidebar's Overview once it holds a task, below Actual.
xdotool mousemove --window "$window" 100 $((top + 287)) click 1
until_boxes 3 || fail "Issues shows $(check_boxes "$window" "$top") rows, not the cycle's 3 tasks"
import -window "$window" "$pictures/journey-issues.png" || fail "no screenshot of Issues"

step "Ctrl+Q quits"
quit
passed
