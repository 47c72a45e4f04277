#!/usr/bin/env bash
# The sidebar in the running program, on a private X server: started with
# two data files, it lists their lists and tags with their counts; a click
# on a list selects it, a double click opens its title, typed keys and
# Return rename it, and the new title is in the database. Saves a
# screenshot before and after the rename.
#
#   sidebar-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start with two data files"
first_start data -kTweakDisableIntroAnimation YES -DATA "$fixtures/home.xml" -DATA "$fixtures/work.xml"
sleep 1

# The data files go to a fresh database in the private temporary folder.
use_private_database
lists() { sqlite3 -readonly "$database" "SELECT title FROM lists ORDER BY orderWeight;" 2>/dev/null | tr '\n' ','; }
[ "$(lists)" = "Home,Work," ] || fail "the database holds the lists $(lists)"

step "the lists in the sidebar"
# Where the content starts: the first row of the sidebar's panel below the menu bar.
find_content_top
# Rows of 32 points from 102 + 22 (header) + 4: Home, Work.
work_y=$((top + 102 + 22 + 4 + 32 + 16))
import -window "$window" "$pictures/journey-sidebar.png" || fail "no screenshot"

step "rename a list by a double click"
xdotool mousemove --window "$window" 100 "$work_y" click 1
sleep 0.5
xdotool mousemove --window "$window" 100 "$work_y" click --repeat 2 --delay 60 1
sleep 0.5
# The whole title is selected: typing replaces it.
xdotool type --delay 40 "Office"
xdotool key --clearmodifiers Return
for _ in $(seq 25); do [ "$(lists)" = "Home,Office," ] && break; sleep 0.2; done
[ "$(lists)" = "Home,Office," ] || fail "after the rename the database holds the lists $(lists)"
sleep 0.3
import -window "$window" "$pictures/journey-sidebar-renamed.png" || fail "no screenshot after the rename"

step "drag a list above the first"
# Drag the renamed list above the first one, with the button held.
home_y=$((top + 102 + 22 + 4 + 16))
xdotool mousemove --window "$window" 100 "$work_y" mousedown 1
for step in 4 8 14 20 26 30; do
  xdotool mousemove --window "$window" 100 $((work_y - step))
  sleep 0.1
done
xdotool mousemove --window "$window" 100 $((home_y - 16))
sleep 0.3
xdotool mousemove --window "$window" 100 $((home_y - 15))
sleep 0.3
xdotool mouseup 1
for _ in $(seq 25); do [ "$(lists)" = "Office,Home," ] && break; sleep 0.2; done
[ "$(lists)" = "Office,Home," ] || fail "after the drag the database holds the lists $(lists)"
sleep 0.5
import -window "$window" "$pictures/journey-sidebar-reordered.png" || fail "no screenshot after the drag"

step "Ctrl+Q quits"
quit
passed
