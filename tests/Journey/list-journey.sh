#!/usr/bin/env bash
# The list tab in the running program, on a private X server: started with
# data files of two lists and the list tab chosen, a click on the first list
# shows its tasks as rows with their link lanes; a click on a row selects
# it, Delete and Return in the sheet delete its task, which leaves the
# database and the list. A link dragged from a row's knob onto another row
# is stored; a click on a lane selects it and its round button inverts it;
# a row dragged onto the other list in the sidebar moves its task there.
# Saves screenshots of the list, the selection, the deletion, the new link,
# the selected and the inverted lane and the moved task.
#
#   list-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

first_start data -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1 -DATA "$fixtures/plans.xml" -DATA "$fixtures/home.xml"
sleep 1

use_private_database
count() { sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;" 2>/dev/null || echo 0; }
[ "$(count)" -ge 14 ] || fail "the fixture's tasks are not in the database"

find_content_top
xdotool mousemove --window "$window" 100 $((top + 102 + 22 + 4 + 16)) click 1
sleep 1.5
import -window "$window" "$pictures/journey-list.png" || fail "no screenshot of the list"

# The first task row: below the title band and the list's low top row; the
# selection's colour shows there once it is clicked.
row_y=$((top + 50 + 32 + 23))
xdotool mousemove --window "$window" "$(row_x "$window" "$top")" "$row_y" click 1
sleep 0.5
import -window "$window" "$pictures/journey-list-selected.png" || fail "no screenshot of the selection"
colour=$(convert "$pictures/journey-list-selected.png" -crop 1x1+300+"$row_y" -depth 8 txt:- | tail -1)
before_row=$(convert "$pictures/journey-list.png" -crop 1x1+300+"$row_y" -depth 8 txt:- | tail -1)
[ "${colour##* }" != "${before_row##* }" ] || fail "the click on a row did not select it (${colour##* })"

before=$(count)
press "$window" Delete
sleep 1
xdotool key --clearmodifiers Return
for _ in $(seq 25); do
  [ "$(count)" -lt "$before" ] && break
  sleep 0.2
done
after=$(count)
[ "$after" -lt "$before" ] || fail "Delete left $after of $before tasks in the database"
sleep 1
import -window "$window" "$pictures/journey-list-deleted.png" || fail "no screenshot after the deletion"

# Rows after the deletion, 47 points apart from the first task row; the
# knobs sit left of the lanes' strip, whose first lane runs 14 points in.
row() { echo $((row_y + 47 * ($1 - 1))); }
knob_x=$(knob_x "$window")
drop_x=$(row_x "$window" "$top")
lane_x=$((knob_x + 25))
linked() { query "SELECT count(*) FROM edges e JOIN tasks s ON e.source_id = s.id JOIN tasks t ON e.target_id = t.id
                  WHERE s.title = '$1' AND t.title = '$2';"; }
[ "$(linked 'Buy paint and brushes' 'Sand the fence')" = 1 ] || fail "the fixture's first link is not stored"

step "drag a link from a row's knob onto another row"
[ "$(linked 'Hire a band' 'Paint the fence')" = 0 ] || fail "the two tasks are linked already"
xdotool mousemove --window "$window" "$knob_x" "$(row 7)" mousedown 1
for y in 400 390 370 340 300 260 230; do
  xdotool mousemove --window "$window" $((knob_x - 40)) "$y"
  sleep 0.1
done
xdotool mousemove --window "$window" "$drop_x" "$(row 3)"
sleep 0.4
xdotool mousemove --window "$window" $((drop_x + 2)) "$(row 3)"
sleep 0.4
xdotool mouseup 1
for _ in $(seq 25); do [ "$(linked 'Hire a band' 'Paint the fence')" = 1 ] && break; sleep 0.2; done
[ "$(linked 'Hire a band' 'Paint the fence')" = 1 ] || fail "the dropped link is not in the database"
sleep 1
import -window "$window" "$pictures/journey-list-linked.png" || fail "no screenshot of the new link"

step "click a lane and invert it with its button"
lane_y=$(( ($(row 1) + $(row 2)) / 2 + 24 - 23 ))
xdotool mousemove --window "$window" "$lane_x" "$lane_y" click 1
sleep 0.6
import -window "$window" "$pictures/journey-list-lane-selected.png" || fail "no screenshot of the selected lane"
# The round button lies on the lane's middle: the longest orange run a few
# points left of the lane (the line itself crosses there only where it turns).
button_y=$(convert "$pictures/journey-list-lane-selected.png" -crop 1x520+$((lane_x - 5))+100 -depth 8 txt:- |
  tail -n +2 | sed -E 's/^0,([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4/' |
  awk '$2 > 200 && $2 - $4 > 60 { y = $1 + 100; if (y == last + 1) run++; else { run = 1; start = y }
       last = y; if (run > best) { best = run; middle = start + int(run / 2) } }
       END { if (best >= 8) print middle }')
[ -n "$button_y" ] || fail "no selected lane with its invert button near x $lane_x"
xdotool mousemove --window "$window" "$lane_x" "$button_y" click 1
for _ in $(seq 25); do [ "$(linked 'Sand the fence' 'Buy paint and brushes')" = 1 ] && break; sleep 0.2; done
[ "$(linked 'Sand the fence' 'Buy paint and brushes')" = 1 ] || fail "the lane's link was not inverted"
[ "$(linked 'Buy paint and brushes' 'Sand the fence')" = 0 ] || fail "the old direction is still stored"
sleep 0.6
import -window "$window" "$pictures/journey-list-lane-inverted.png" || fail "no screenshot of the inverted lane"

step "drag a row onto the other list in the sidebar"
in_home() { query "SELECT count(*) FROM tasks t JOIN lists l ON t.list_id = l.id WHERE l.title = 'Home';"; }
[ "$(in_home)" = 3 ] || fail "the other list holds $(in_home) tasks"
home_y=$((top + 102 + 22 + 4 + 32 + 16))
from_x=$(row_x "$window" "$top")
xdotool mousemove --window "$window" "$from_x" "$(row 6)" mousedown 1
for d in 6 14 30 70 150 250; do
  xdotool mousemove --window "$window" $((from_x - d)) $(( $(row 6) - d / 3 ))
  sleep 0.1
done
xdotool mousemove --window "$window" 100 "$home_y"
sleep 0.4
xdotool mousemove --window "$window" 102 "$home_y"
sleep 0.4
xdotool mouseup 1
# A linked task asks first: its links to the list's other tasks go.
sleep 1
xdotool key --clearmodifiers Return
for _ in $(seq 25); do [ "$(in_home)" = 4 ] && break; sleep 0.2; done
[ "$(in_home)" = 4 ] || fail "after the drop the other list holds $(in_home) tasks"
sleep 1
import -window "$window" "$pictures/journey-list-moved.png" || fail "no screenshot after the move"

step "Ctrl+Q quits"
quit
passed
