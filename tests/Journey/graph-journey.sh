#!/usr/bin/env bash
# The graph tab in the running program, on a private X server: started with
# a data file of a chain, a fan, a diamond and unlinked tasks, a click on
# its list shows them laid out with their links; a click on a card selects
# it, Delete and Return in the sheet delete its task, which leaves the
# database and the graph. Saves screenshots of the graph, of the selection
# and after the deletion.
#
#   graph-journey.sh <quillory executable> <picture folder>
set -euo pipefail

journey=graph
program=$1
pictures=$2
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures"
mkdir -p "$pictures"

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start with a data file"
start data -kTweakDisableIntroAnimation YES -DATA "$fixtures/plans.xml"
window=$(window_of 120) || fail "no main window appeared"
consent=$(named_window '^Help make Quillory better$' 20) && press "$consent" Return
sleep 1

database=$(private_database) || fail "no database in the private temporary folder"
alive() { sqlite3 -readonly "$database" "SELECT count(*) FROM tasks WHERE title = '$1';" 2>/dev/null || echo 0; }
[ "$(alive 'Send the invitations')" = 1 ] || fail "the fixture's tasks are not in the database"

step "the list's tasks laid out in the graph"
# The list's row in the sidebar: below the panel's top, the header and the fixed items.
top=$(content_top "$window")
[ -n "$top" ] || fail "no sidebar panel in the window"
xdotool mousemove --window "$window" 100 $((top + 102 + 22 + 4 + 16)) click 1
sleep 2
import -window "$window" "$pictures/journey-graph.png" || fail "no screenshot"

# A card: the first run of white at least 200 pixels wide right of the sidebar.
card_at() {
  import -window "$window" "$work/graph.png"
  convert "$work/graph.png" -crop 520x400+260+$((top + 60)) -depth 8 txt:- |
    awk -F'[ ,:]+' -v dx=260 -v dy=$((top + 60)) '
      $0 ~ /#FFFFFF/ { if ($1 == last + 1 && $2 == row) run++; else run = 1; last = $1; row = $2
                       if (run == 200 && !found) { print ($1 - 60 + dx) " " ($2 + 12 + dy); found = 1 } }'
}
step "click a card"
read -r card_x card_y <<<"$(card_at)" || true
[ -n "${card_x:-}" ] || fail "no task card in the graph"
xdotool mousemove --window "$window" "$card_x" "$card_y" click 1
sleep 0.5
import -window "$window" "$pictures/journey-graph-selected.png" || fail "no screenshot of the selection"

step "Delete and the sheet delete its task"
before=$(sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;")
press "$window" BackSpace
sleep 1
xdotool key --clearmodifiers Return
for _ in $(seq 25); do
  [ "$(sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;")" -lt "$before" ] && break
  sleep 0.2
done
after=$(sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;")
[ "$after" -lt "$before" ] || fail "Delete left $after of $before tasks in the database"
sleep 1
import -window "$window" "$pictures/journey-graph-deleted.png" || fail "no screenshot after the deletion"

step "Ctrl+Q quits"
press "$window" ctrl+q
code=0; wait_for_exit "$started" 20 || code=$?
[ "$code" -eq 0 ] || fail "Ctrl+Q did not end the program with code 0 (code $code)"
passed
