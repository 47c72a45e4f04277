#!/usr/bin/env bash
# Search in the running program, on a private X server: started with a data
# file, Ctrl+F puts the cursor in the sidebar's search field, a typed word
# opens the results panel, and Down and Return reveal the found task: the
# sidebar moves to the task's list and the tab shows the task selected.
# Saves screenshots before the search, with the results open and after the
# reveal.
#
#   search-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start with a data file"
first_start data -kTweakDisableIntroAnimation YES -DATA "$fixtures/plans.xml"
sleep 1
find_content_top
import -window "$window" "$work/before.png" || fail "no screenshot"
cp "$work/before.png" "$pictures/journey-search-before.png"

# The colour at a point of a screenshot.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -1 | awk '{ print $NF }'; }
# The list's row in the sidebar: below the panel's top, the header and the fixed items.
list_row_y=$((top + 102 + 22 + 4 + 16))

step "Ctrl+F and a typed word open the results"
press "$window" ctrl+f
sleep 0.5
xdotool type --delay 60 "invitations"
results=
for _ in $(seq 20); do
  sleep 0.25
  import -window "$window" "$work/results.png" || fail "no screenshot"
  # The panel hangs under the field, over the graph: the window changes there.
  if [ "$(compare -metric AE -crop 300x200+20+$((top + 60)) "$work/before.png" "$work/results.png" null: 2>&1 || true)" != 0 ]; then
    results=yes
    break
  fi
done
[ -n "$results" ] || fail "no results panel under the search field"
sleep 0.5
import -window "$window" "$pictures/journey-search-results.png" || fail "no screenshot of the results"

step "Down and Return reveal the task"
press "$window" Down
sleep 0.2
press "$window" Return
sleep 1.5
import -window "$window" "$work/revealed.png" || fail "no screenshot"
cp "$work/revealed.png" "$pictures/journey-search-revealed.png"
[ "$(pixel "$work/revealed.png" 60 "$list_row_y")" != "$(pixel "$work/before.png" 60 "$list_row_y")" ] ||
  fail "the sidebar did not move to the task's list"

step "Ctrl+Q quits"
quit
passed
