#!/usr/bin/env bash
# The list tab in the running program, on a private X server: started with
# a data file of one list and the list tab chosen, a click on the list shows
# its tasks as rows; a click on a row selects it, Delete and Return in the
# sheet delete its task, which leaves the database and the list. Saves
# screenshots of the list, of the selection and after the deletion.
#
#   list-journey.sh <quillory executable> <picture folder>
set -euo pipefail

program=$1
pictures=$2
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures"
mkdir -p "$pictures"

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

start data -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1 -DATA "$fixtures/plans.xml"
window=$(window_of 120) || fail "no main window appeared"
consent=$(named_window '^Help make Quillory better$' 20) && press "$consent" Return
sleep 1

database=$(private_database) || fail "no database in the private temporary folder"
count() { sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;" 2>/dev/null || echo 0; }
[ "$(count)" -ge 14 ] || fail "the fixture's tasks are not in the database"

top=$(content_top "$window")
[ -n "$top" ] || fail "no sidebar panel in the window"
xdotool mousemove --window "$window" 100 $((top + 102 + 22 + 4 + 16)) click 1
sleep 1.5
import -window "$window" "$pictures/journey-list.png" || fail "no screenshot of the list"

# The first task row: below the title band and the list's low top row; the
# selection's colour shows there once it is clicked.
row_y=$((top + 50 + 32 + 23))
xdotool mousemove --window "$window" 520 "$row_y" click 1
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

press "$window" ctrl+q
code=0; wait_for_exit "$started" 20 || code=$?
[ "$code" -eq 0 ] || fail "Ctrl+Q did not end the program with code 0 (code $code)"
echo "journey: list passed; screenshots in $pictures"
