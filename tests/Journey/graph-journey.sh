#!/usr/bin/env bash
# The graph tab in the running program, on a private X server: started with
# a data file of a chain, a fan, a diamond and unlinked tasks (and a second
# list), a click on its list shows them laid out with their links; a click on
# a card selects it, Delete and Return in the sheet delete its task, which
# leaves the database and the graph. A link dragged from a card's knob onto
# another card is stored; a card dragged onto the other list in the sidebar
# moves its task there; Space held with a drag scrolls the canvas. Saves
# screenshots of the graph, of the selection, after the deletion, during
# and after the link drag, after the card drag and after the pan.
#
#   graph-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start with a data file"
first_start data -kTweakDisableIntroAnimation YES -DATA "$fixtures/plans.xml" -DATA "$fixtures/work.xml"
sleep 1

use_private_database
alive() { sqlite3 -readonly "$database" "SELECT count(*) FROM tasks WHERE title = '$1';" 2>/dev/null || echo 0; }
[ "$(alive 'Send the invitations')" = 1 ] || fail "the fixture's tasks are not in the database"

step "the list's tasks laid out in the graph"
# The list's row in the sidebar: below the panel's top, the header and the fixed items.
find_content_top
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
count_before=$(sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;")
before=$(visible)
press "$window" BackSpace
# Return once the sheet is up (a loaded machine shows it late).
new_window >/dev/null || fail "Delete asked nothing"
xdotool key --clearmodifiers Return
for _ in $(seq 25); do
  [ "$(sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;")" -lt "$count_before" ] && break
  sleep 0.2
done
after=$(sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;")
[ "$after" -lt "$count_before" ] || fail "Delete left $after of $count_before tasks in the database"
sleep 1
import -window "$window" "$pictures/journey-graph-deleted.png" || fail "no screenshot after the deletion"

# The cards of the column through x: the middle rows of its white runs.
cards_in_column() {
  import -window "$window" "$work/column.png"
  convert "$work/column.png" -crop 1x$((600 - top))+"$1"+"$top" -depth 8 txt:- |
    awk -F'[ ,:]+' -v dy="$top" '
      $0 ~ /#FFFFFF/ { if (start < 0) start = $2; last = $2; next }
      { if (start >= 0 && last - start > 20) print int((start + last) / 2) + dy; start = -1 }
      BEGIN { start = -1 }'
}
# The right edge of the card box whose row y passes x: its last white pixel.
card_right() {
  import -window "$window" "$work/row.png"
  convert "$work/row.png" -crop 300x1+"$1"+"$2" -depth 8 txt:- |
    awk -F'[ ,:]+' -v dx="$1" '$0 ~ /#FFFFFF/ { last = $1 } END { print last + dx + 1 }'
}
links() { sqlite3 -readonly "$database" "SELECT count(*) FROM edges;" 2>/dev/null || echo 0; }
in_work() {
  sqlite3 -readonly "$database" "SELECT count(*) FROM tasks t JOIN lists l ON t.list_id = l.id WHERE l.title = 'Work';" \
    2>/dev/null || echo 0
}

step "drag a link from a card's knob onto another card"
mapfile -t rows < <(cards_in_column "$card_x")
[ "${#rows[@]}" -ge 3 ] || fail "fewer than three cards in the column at x $card_x: ${rows[*]}"
right=$(card_right "$card_x" "${rows[0]}")
knob_x=$((right - 14))
links_before=$(links)
xdotool mousemove --window "$window" "$knob_x" "${rows[0]}" mousedown 1
for d in 4 10 20 40 80; do
  xdotool mousemove --window "$window" $((knob_x - d)) $((rows[0] + d))
  sleep 0.1
done
xdotool mousemove --window "$window" $((card_x - 40)) "${rows[2]}"
sleep 0.3
xdotool mousemove --window "$window" $((card_x - 41)) "${rows[2]}"
sleep 0.4
import -window "$window" "$pictures/journey-graph-link-drag.png" || fail "no screenshot during the link drag"
xdotool mouseup 1
for _ in $(seq 25); do [ "$(links)" -gt "$links_before" ] && break; sleep 0.2; done
[ "$(links)" -eq $((links_before + 1)) ] || fail "the link drag left $(links) links (before: $links_before)"
sleep 1
import -window "$window" "$pictures/journey-graph-linked.png" || fail "no screenshot after the link drag"

step "drag a card onto the other list in the sidebar"
work_before=$(in_work)
mapfile -t rows < <(cards_in_column "$card_x")
last=${rows[$((${#rows[@]} - 1))]}
work_row=$((top + 102 + 22 + 4 + 32 + 16))
xdotool mousemove --window "$window" "$card_x" "$last" mousedown 1
for d in 6 12 30 80 160; do
  xdotool mousemove --window "$window" $((card_x - d)) "$last"
  sleep 0.1
done
xdotool mousemove --window "$window" 100 "$work_row"
sleep 0.3
xdotool mousemove --window "$window" 101 "$work_row"
sleep 0.4
xdotool mouseup 1
sleep 1.5
# A task with links asks first: the sheet's default button moves it.
[ "$(in_work)" -gt "$work_before" ] || xdotool key --clearmodifiers Return
for _ in $(seq 25); do [ "$(in_work)" -gt "$work_before" ] && break; sleep 0.2; done
[ "$(in_work)" -eq $((work_before + 1)) ] || fail "the card drag left $(in_work) tasks in Work (before: $work_before)"
sleep 1
import -window "$window" "$pictures/journey-graph-card-moved.png" || fail "no screenshot after the card drag"

step "Space and a drag pan the canvas"
import -window "$window" "$work/before.png"
convert "$work/before.png" -crop 500x300+260+$((top + 60)) +repage "$work/before-pan.png"
xdotool windowfocus --sync "$window" 2>/dev/null || true
pan_x=$(( $(content_left "$window" "$top") + 60 ))
pan_y=$((top + 430))
xdotool mousemove --window "$window" "$pan_x" "$pan_y"
xdotool keydown space
sleep 0.3
xdotool mousedown 1
for d in 10 30 60 100 150; do
  xdotool mousemove --window "$window" "$pan_x" $((pan_y - d))
  sleep 0.1
done
xdotool mouseup 1
xdotool keyup space
sleep 0.5
import -window "$window" "$pictures/journey-graph-panned.png" || fail "no screenshot after the pan"
convert "$pictures/journey-graph-panned.png" -crop 500x300+260+$((top + 60)) +repage "$work/after-pan.png"
changed=$(compare -metric AE "$work/before-pan.png" "$work/after-pan.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 1000 ] 2>/dev/null || fail "the canvas did not move under Space and a drag ($changed pixels changed)"

step "Ctrl+Q quits"
quit
passed
