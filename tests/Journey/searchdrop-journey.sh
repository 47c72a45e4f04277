#!/usr/bin/env bash
# A link dropped on a search result in the running program, on a private X
# server: started with a list in the list tab, Ctrl+F and a typed accented
# word find its task in the results panel; a whole row dragged by its body
# onto that result is refused, while a link dragged from a row's knob onto it
# links the row's task to it in the database. Saves screenshots of the results
# and after the drop.
#
#   searchdrop-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

cat >"$work/cafe.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<home title="Café">
  <task id="1"><title>Réserver une table au café</title></task>
  <task id="2"><title>Inviter les amis</title></task>
  <task id="3"><title>Choisir le menu</title></task>
</home>
XML
linked() { sqlite3 -readonly "$database" "SELECT count(*) FROM edges e JOIN tasks s ON e.source_id = s.id
  JOIN tasks t ON e.target_id = t.id WHERE s.title = '$1' AND t.title = '$2';" 2>/dev/null || true; }
is_linked() { [ "$(linked "$1" "$2")" = 1 ]; }

step "start with one list in the list tab"
first_start data -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1 -DATA "$work/cafe.xml"
use_private_database
wait_for_tasks 3
find_content_top
xdotool mousemove --window "$window" 100 $((top + 143)) click 1
for _ in $(seq 15); do [ "$(check_boxes "$window" "$top")" = 3 ] && break; sleep 0.2; done
[ "$(check_boxes "$window" "$top")" = 3 ] || fail "the list shows $(check_boxes "$window" "$top") rows, not 3"
import -window "$window" "$work/before.png" || fail "no screenshot"

step "Ctrl+F and a typed accented word open the results"
press "$window" ctrl+f
sleep 0.5
xdotool type --delay 60 "café"
sleep 1.5
import -window "$window" "$pictures/journey-searchdrop-results.png" || fail "no screenshot of the results"
changed() { [ "$(compare -metric AE -crop 280x120+20+$((top + 90)) "$work/before.png" "$1" null: 2>&1 || true)" != 0 ]; }
changed "$pictures/journey-searchdrop-results.png" || fail "no results panel under the search field"

edges() { query "SELECT count(*) FROM edges;"; }
list_of() { query "SELECT list_id FROM tasks WHERE title = '$1';"; }
# The panel's one result below its list's header.
result_y=$((top + 138))
drag_onto_result() { # drag_onto_result <x> <y>: pressed there, moved off as a hand does, dropped on the result
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  for d in 2 4 8 14 20 30 40; do
    xdotool mousemove --window "$window" $(($1 - d)) $(($2 - d))
    sleep 0.1
  done
  xdotool mousemove --window "$window" 150 "$result_y"
  sleep 0.4
  xdotool mousemove --window "$window" 152 "$result_y"
  sleep 0.4
  xdotool mouseup 1
}

step "drag the third row by its body onto the result"
[ "$(edges)" = 0 ] || fail "the database holds $(edges) links before the drags"
menu_list=$(list_of 'Choisir le menu')
[ -n "$menu_list" ] || fail "no list for the third row's task"
# The third row's title, right of its check box.
body_x=$(($(content_left "$window" "$top") + 160))
body_y=$((top + 105 + 94))
drag_onto_result "$body_x" "$body_y"

step "drag a link from a row's knob onto the result"
[ "$(linked 'Inviter les amis' 'Réserver une table au café')" = 0 ] || fail "the tasks are linked already"
# The second row's knob, left of the lanes.
row_y=$((top + 105 + 47))
knob_x=$(knob_x "$window")
drag_onto_result "$knob_x" "$row_y"
wait_until 15 is_linked 'Inviter les amis' 'Réserver une table au café' || fail "the link dropped on the result is not in the database"
# The row dropped before the link has been handled by now: it made nothing.
[ "$(linked 'Choisir le menu' 'Réserver une table au café')" = 0 ] || fail "the whole row dropped on the result made a link"
[ "$(edges)" = 1 ] || fail "the database holds $(edges) links, not the one dropped from the knob"
[ "$(list_of 'Choisir le menu')" = "$menu_list" ] || fail "the whole row dropped on the result moved its task"
sleep 0.8
import -window "$window" "$pictures/journey-searchdrop-linked.png" || fail "no screenshot after the drop"

step "Ctrl+Q quits"
quit
passed
