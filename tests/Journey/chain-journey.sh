#!/usr/bin/env bash
# A chain of tasks in the running program, on a private X server: started
# with a list of three tasks, each enabling the next, Actual shows only the
# first; a click on its check box completes it in the database, and Actual
# then shows the second below it. Saves screenshots of Actual before
# and after.
#
#   chain-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

cat >"$work/errands.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<home title="Errands">
  <task id="1"><title>Write the shopping list</title></task>
  <task id="2"><title>Go to the market</title></task>
  <task id="3"><title>Cook dinner</title></task>
  <edge source="1" target="2"/>
  <edge source="2" target="3"/>
</home>
XML

step "start with a chain of three tasks"
first_start data -kTweakDisableIntroAnimation YES -DATA "$work/errands.xml"
use_private_database
wait_for_tasks 3
complete() { sqlite3 -readonly "$database" "SELECT count(*) FROM tasks WHERE title = '$1' AND completionDate IS NOT NULL;" 2>/dev/null || echo 0; }

step "Actual shows only the first task"
find_content_top
# Below the one list's row: Add New (32), the Overview header, then Actual.
xdotool mousemove --window "$window" 100 $((top + 255)) click 1
sleep 1
cards() { # "x y" of each card's left edge: rows starting a run of white 200 pixels wide
  import -window "$window" "$work/actual.png"
  convert "$work/actual.png" -crop 500x$((560 - top))+260+$((top + 120)) -depth 8 txt:- |
    awk -F'[ ,:]+' -v dx=260 -v dy=$((top + 120)) '
      $0 ~ /#FFFFFF/ { if ($1 == last + 1 && $2 == row) run++; else { run = 1; start = $1 } last = $1; row = $2
                       if (run == 200 && (!seen || $2 > seen + 80)) { print start + dx, $2 + dy; seen = $2 } }'
}
first_cards=$(cards)
[ "$(wc -l <<<"$first_cards")" -eq 1 ] && [ -n "$first_cards" ] || fail "Actual shows $(grep -c . <<<"$first_cards") cards, not 1"
import -window "$window" "$pictures/journey-chain-actual.png" || fail "no screenshot of Actual"

step "complete the first task by its check box"
read -r card_x card_y <<<"$first_cards"
# The check box sits 22 points into the card, halfway down its 50 points.
xdotool mousemove --window "$window" $((card_x + 22)) $((card_y + 24)) click 1
for _ in $(seq 25); do [ "$(complete 'Write the shopping list')" = 1 ] && break; sleep 0.2; done
[ "$(complete 'Write the shopping list')" = 1 ] || fail "the click on the check box did not complete the first task"
[ "$(complete 'Go to the market')" = 0 ] || fail "the second task is complete too"

step "the second task enters Actual"
# The completed task stays in view, shown completed, above the one it enabled.
shown=0
for _ in $(seq 15); do shown=$(cards | grep -c . || true); [ "$shown" -eq 2 ] && break; sleep 0.2; done
[ "$shown" -eq 2 ] || fail "Actual shows $shown cards after completing, not the completed task and the next"
import -window "$window" "$pictures/journey-chain-completed.png" || fail "no screenshot after completing"

quit
passed
