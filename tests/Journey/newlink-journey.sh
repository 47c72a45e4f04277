#!/usr/bin/env bash
# The new-task-link window in the running program, on a private X server:
# started with a data file of planned tasks, a click on the list shows them
# laid out; a click on a card selects it and shows its add button; Alt and
# a click on that button open the window around it with its two choices
# while the other cards dim; a click on "Add Task That Enables" makes a new
# task, and the database holds it with its one link, from the new task to
# the card's task. Saves screenshots of the open window and of the graph
# with the new task.
#
#   newlink-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start with a data file"
first_start data -kTweakDisableIntroAnimation YES -DATA "$fixtures/plans.xml"
sleep 1
use_private_database

step "the list's tasks laid out in the graph"
find_content_top
xdotool mousemove --window "$window" 100 $((top + 102 + 22 + 4 + 16)) click 1
sleep 2

# Runs of one colour in the graph (right of the sidebar, below the toolbar),
# as "x y length" (x where the run starts), row by row.
runs_of() {
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -crop 1000x700+260+$((top + 60)) -depth 8 txt:- |
    awk -F'[ ,:]+' -v colour="$1" -v dx=260 -v dy=$((top + 60)) '
      function flush() { if (run > 0) print (start + dx) " " (row + dy) " " run; run = 0 }
      NR > 1 { if ($0 ~ colour && run > 0 && $1 == last + 1 && $2 == row) run++
               else { flush(); if ($0 ~ colour) { run = 1; start = $1; row = $2 } }
               last = $1 }
      END { flush() }'
}

step "click a card"
# A card: the first run of white at least 200 pixels wide.
read -r card_x card_y <<<"$(runs_of '#FFFFFF' | awk '$3 >= 200 { print ($1 + 60) " " ($2 + 12); exit }')" || true
[ -n "${card_x:-}" ] || fail "no task card in the graph"
xdotool mousemove --window "$window" "$card_x" "$card_y" click 1
sleep 0.8

step "Alt and a click on the add button open the window"
# The selected card's add button: a disc in the selection colour, the widest
# run between 14 and 24 pixels.
read -r add_x add_y <<<"$(runs_of '#2F74D0' | awk '$3 >= 14 && $3 <= 24 && $3 > best { best = $3; x = $1 + int($3 / 2); y = $2 }
                                                 END { if (best) print x " " y }')" || true
[ -n "${add_x:-}" ] || fail "no add button on the selected card"
before=$(query "SELECT count(*) FROM tasks;")
xdotool mousemove --window "$window" "$add_x" "$add_y"
sleep 0.3
xdotool keydown alt click 1 keyup alt
sleep 1.5
import -window "$window" "$pictures/journey-newlink-open.png" || fail "no screenshot of the window"
# The left choice: the highest long run of the link colour below the card
# that ends left of the add button (near the window's right edge the other
# choice stands under it, on the same side).
read -r enables_x enables_y <<<"$(runs_of '#2F74D0' | awk -v x0="$add_x" -v y="$add_y" '$2 > y + 32 && $3 >= 100 && $1 + $3 <= x0 {
                                   if (!found) { x = $1; len = $3; row = $2; found = 1 } }
                                   END { if (found) print (x + int(len / 2)) " " (row + 3) }')" || true
[ -n "${enables_x:-}" ] || fail "the window did not open: no choice buttons below the add button"

step "Add Task That Enables"
xdotool mousemove --window "$window" "$enables_x" "$enables_y" click 1
for _ in $(seq 25); do
  [ "$(query "SELECT count(*) FROM tasks;")" -gt "$before" ] && break
  sleep 0.2
done
[ "$(query "SELECT count(*) FROM tasks;")" -eq $((before + 1)) ] || fail "no new task in the database"
newest="(SELECT max(id) FROM tasks)"
links=$(query "SELECT count(*) FROM edges WHERE source_id = $newest AND target_id < $newest;")
[ "$links" = 1 ] || fail "the new task enables $links tasks, not the card's one"
back=$(query "SELECT count(*) FROM edges WHERE target_id = $newest;")
[ "$back" = 0 ] || fail "the new task depends on $back tasks, not none"

step "the new task's editor takes a typed title"
# The editor opens once the new card has faded in, its title focused.
sleep 1.5
xdotool type --delay 40 "Buy primer"
press "$window" Return
for _ in $(seq 25); do
  [ "$(query "SELECT title FROM tasks WHERE id = $newest;")" = "Buy primer" ] && break
  sleep 0.2
done
import -window "$window" "$pictures/journey-newlink-editor.png" || fail "no screenshot of the editor"
title=$(query "SELECT title FROM tasks WHERE id = $newest;")
[ "$title" = "Buy primer" ] || fail "the new task's title is '$title', not the typed one"
press "$window" Escape
sleep 1
import -window "$window" "$pictures/journey-newlink-added.png" || fail "no screenshot after the addition"

step "Ctrl+Q quits"
quit
passed
