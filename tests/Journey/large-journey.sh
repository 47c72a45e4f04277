#!/usr/bin/env bash
# A database of 10,000 tasks in the running program, on a private X server:
# started with twenty data files of 500 tasks each (chains of five), the
# window opens, the first list's tasks are laid out in the graph tab, and
# wheel scrolling over the graph leaves the event loop free: no interval of
# the program's event-loop probe while scrolling is longer than 100 ms; a
# click on a card's check box, confirmed in the question that follows,
# completes its task and those before it in its chain, again within 100 ms.
# Prints the start-up, layout and latency figures; saves a screenshot of
# the graph before and after scrolling, of the question and after completing.
#
#   large-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

now_ms() { date +%s%3N; }

step "write 10,000 tasks in twenty data files"
data_arguments=()
for list in $(seq 1 20); do
  file="$work/list-$list.xml"
  awk -v list="$list" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    printf "<home title=\"List %02d\">\n", list
    for (i = 1; i <= 500; i++) {
      printf "  <task id=\"%d\"><title>Task %d of list %d</title></task>\n", i, i, list
      if (i % 5 != 1) printf "  <edge source=\"%d\" target=\"%d\"/>\n", i - 1, i
    }
    print "</home>"
  }' >"$file"
  data_arguments+=(-DATA "$file")
done

step "start with 10,000 tasks"
probe="$work/probe"
launched=$(now_ms)
QUILLORY_EVENT_LOOP_PROBE="$probe" open_window data -kTweakDisableIntroAnimation YES "${data_arguments[@]}"
opened=$(now_ms)
answer_consent
use_private_database
wait_for_tasks 10000 30

step "the first list laid out in the graph tab"
find_content_top
xdotool mousemove --window "$window" 100 $((top + 102 + 22 + 4 + 16)) click 1
clicked=$(now_ms)
cards() { # how many rows of the graph area hold a run of white 200 pixels wide (a card)
  import -window "$window" "$work/graph.png"
  convert "$work/graph.png" -crop 900x$((760 - top))+300+$((top + 60)) -depth 8 txt:- |
    awk -F'[ ,:]+' '$0 ~ /#FFFFFF/ { if ($1 == last + 1 && $2 == row) run++; else run = 1; last = $1; row = $2
                                      if (run == 200) rows[$2] = 1 }
                    END { n = 0; for (r in rows) n++; print n }'
}
laid_out=
for _ in $(seq 100); do
  [ "$(cards)" -gt 0 ] && { laid_out=$(now_ms); break; }
  sleep 0.2
done
[ -n "$laid_out" ] || fail "no task card in the graph after 20 s"
sleep 0.5
import -window "$window" "$pictures/journey-large-graph.png" || fail "no screenshot of the graph"

step "scroll the graph with the wheel"
xdotool mousemove --window "$window" $(( $(content_left "$window" "$top") + 460 )) $((top + 300))
scroll_from=$(now_ms)
for _ in $(seq 20); do xdotool click 5; sleep 0.05; done
for _ in $(seq 10); do xdotool click 4; sleep 0.05; done
for _ in $(seq 10); do xdotool click --clearmodifiers 5; sleep 0.05; done
sleep 0.3
scroll_to=$(now_ms)
import -window "$window" "$pictures/journey-large-scrolled.png" || fail "no screenshot after scrolling"
changed=$(compare -metric AE "$pictures/journey-large-graph.png" "$pictures/journey-large-scrolled.png" null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "the wheel did not scroll the graph"

step "complete a task by its card's check box"
completed() { sqlite3 -readonly "$database" "SELECT count(*) FROM tasks WHERE completionDate IS NOT NULL;" 2>/dev/null || echo 0; }
[ "$(completed)" = 0 ] || fail "$(completed) tasks are complete before the click"
# The first card wholly in view: the first row of a white run 200 pixels wide
# below a row without one; its left edge below the rounded corner.
card=$(convert "$pictures/journey-large-scrolled.png" -crop 900x$((560 - top))+300+$((top + 60)) -depth 8 txt:- |
  awk -F'[ ,:]+' -v dx=300 -v dy=$((top + 60)) '
    $0 ~ /#FFFFFF/ { if ($1 == last + 1 && $2 == row) run++; else { run = 1; start = $1 } last = $1; row = $2
                     if (run == 200) { if (!first && $2 > 5 && !(($2 - 1) in wide)) first = $2
                                       if (first && $2 == first + 10 && !found) { print start + dx, first + dy; found = 1 }
                                       wide[$2] = 1 } }')
[ -n "$card" ] || fail "no card wholly in view after scrolling"
read -r card_x card_y <<<"$card"
# The check box sits 22 points into the card, halfway down its 50 points.
complete_from=$(now_ms)
xdotool mousemove --window "$window" $((card_x + 22)) $((card_y + 24)) click 1
# A task past the first of its chain asks first: the tasks it depends on are
# completed with it.
sleep 1
# A screenshot holds the X server, and with it the program's events: the wait
# it causes is left out of the figure.
shot_from=$(now_ms)
import -window root "$pictures/journey-large-asked.png" || fail "no screenshot of the question"
shot_to=$(now_ms)
xdotool key --clearmodifiers Return
for _ in $(seq 25); do [ "$(completed)" -ge 1 ] && break; sleep 0.2; done
done_count=$(completed)
[ "$done_count" -ge 1 ] && [ "$done_count" -le 5 ] || fail "the click on the card's check box completed $done_count tasks"
incomplete_before=$(sqlite3 -readonly "$database" "SELECT count(*) FROM edges e JOIN tasks s ON e.source_id = s.id
  JOIN tasks t ON e.target_id = t.id WHERE t.completionDate IS NOT NULL AND s.completionDate IS NULL;" 2>/dev/null || echo ?)
[ "$incomplete_before" = 0 ] || fail "a completed task still depends on $incomplete_before incomplete ones"
sleep 0.5
complete_to=$(now_ms)
import -window "$window" "$pictures/journey-large-completed.png" || fail "no screenshot after completing"

step "Ctrl+Q quits and the probe's figures"
quit "$started" 30
[ -s "$probe" ] || fail "the event-loop probe wrote nothing"
longest() { awk -v from="$1" -v to="$2" '$1 >= from && $1 <= to && $2 > max { max = $2 } END { print max + 0 }' "$probe"; }
# The same, leaving out intervals that overlap the span from $3 to $4.
longest_outside() { awk -v from="$1" -v to="$2" -v skip_from="$3" -v skip_to="$4" \
  '$1 >= from && $1 <= to && !($1 - $2 < skip_to && $1 > skip_from) && $2 > max { max = $2 } END { print max + 0 }' "$probe"; }
samples() { awk -v from="$1" -v to="$2" '$1 >= from && $1 <= to { n++ } END { print n + 0 }' "$probe"; }
while_scrolling=$(longest "$scroll_from" "$scroll_to")
echo "journey large: window after $((opened - launched)) ms, graph laid out $((laid_out - clicked)) ms after the click"
echo "journey large: longest event-loop interval while scrolling $while_scrolling ms ($(samples "$scroll_from" "$scroll_to") samples)," \
  "while the layout ran $(longest "$clicked" "$laid_out") ms, from the window to quitting $(longest "$opened" "$scroll_to") ms"
while_completing=$(longest_outside "$complete_from" "$complete_to" "$shot_from" "$shot_to")
echo "journey large: longest event-loop interval while completing a task $while_completing ms ($(samples "$complete_from" "$complete_to") samples;" \
  "$(longest "$complete_from" "$complete_to") ms with the screenshot's wait)"
if [ "${QUILLORY_JOURNEY_TIMINGS:-}" = report ]; then
  echo "journey large: a sanitizer build: the 100 ms bounds are not applied"
else
  [ "$while_scrolling" -le 100 ] || fail "an event waited $while_scrolling ms while scrolling, over 100 ms"
  [ "$while_completing" -le 100 ] || fail "an event waited $while_completing ms while completing a task, over 100 ms"
fi
passed
