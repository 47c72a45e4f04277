#!/usr/bin/env bash
# Files in the running program, on a private X server: File > Import from
# GraphML with the file's path typed in the open panel files its tasks in a
# list named after it; File > Export to CSV with a path typed in the save
# panel writes a header and a line per task with its columns (the notes
# quoted); quit and start again: the lists, the tasks and their
# links are as they were. Saves screenshots of each panel and of the
# second start.
#
#   files-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

cat >"$work/Trip.graphml" <<'GRAPHML'
<?xml version="1.0" encoding="UTF-8"?>
<graphml><graph>
  <node id="a"><data key="title">Pack the bags</data><data key="notes">Tickets, "passports"</data></node>
  <node id="b"><data key="title">Leave for the station</data></node>
  <node id="c"><data key="title">Catch the train</data></node>
  <edge source="a" target="b"/>
  <edge source="b" target="c"/>
</graph></graphml>
GRAPHML

snapshot() { # the lists, the tasks and the links, as text
  sqlite3 -readonly "$database" "SELECT l.title || ': ' || t.title FROM tasks t JOIN lists l ON t.list_id = l.id ORDER BY 1;
    SELECT count(*) || ' links' FROM edges;" 2>/dev/null
}
file_item() { # file_item <window> <position in the File menu>: opens that item from the menu bar
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool mousemove --window "$1" 20 8 click 1
  sleep 0.4
  for _ in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
}
panel() { # the panel that opened above the window, waiting up to 5 s
  local deadline=$((SECONDS + 5)) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      [ "$id" != "$window" ] && [ "$(xwininfo -id "$id" | awk '/Width:/ {print $2}')" -gt 300 ] && { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
open_panel() { # open_panel <position in the File menu>: the panel its item opens, tried three times
  local tries
  for tries in 1 2 3; do
    file_item "$window" "$1"
    panel && return 0
    xdotool key Escape
    sleep 0.5
  done
  return 1
}
closed() { # closed <window>: waits up to 5 s for it to go
  for _ in $(seq 25); do xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0; sleep 0.2; done
  return 1
}
type_path() { # type_path <panel> <path>: the path typed in its name field, then Return
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$2"
  sleep 0.2
  xdotool key --clearmodifiers Return
}

step "first start"
first_start first -kTweakDisableIntroAnimation YES
sleep 0.5

step "File > Import from GraphML, the path typed in the panel"
open_panel=$(open_panel 4) || fail "no open panel"
import -window "$open_panel" "$pictures/journey-files-import-panel.png" || fail "no screenshot of the open panel"
type_path "$open_panel" "$work/Trip.graphml"
closed "$open_panel" || fail "the open panel stayed after Return"
for _ in $(seq 50); do [ "$(tasks)" -ge 3 ] && break; sleep 0.2; done
expected="Trip: Catch the train
Trip: Leave for the station
Trip: Pack the bags
2 links"
[ "$(snapshot)" = "$expected" ] || fail "after the import the database holds: $(snapshot)"

step "File > Export to CSV, the path typed in the panel"
save_panel=$(open_panel 5) || fail "no save panel"
import -window "$save_panel" "$pictures/journey-files-export-panel.png" || fail "no screenshot of the save panel"
type_path "$save_panel" "$work/tasks.csv"
closed "$save_panel" || fail "the save panel stayed after Return"
for _ in $(seq 50); do [ -s "$work/tasks.csv" ] && break; sleep 0.2; done
[ -s "$work/tasks.csv" ] || fail "no CSV file at the typed path"
# A header, then a line per task in the list's order: title, notes, due
# date, completion, delegate, location and list, quoted where they need it.
written="Title,Notes,Due Date,Completed,Delegate,Location,List
$(sqlite3 -readonly "$database" "SELECT title FROM tasks ORDER BY orderIndex;" 2>/dev/null |
  sed 's/^Pack the bags$/Pack the bags,"Tickets, ""passports""",,false,,,Trip/; t; s/$/,,,false,,,Trip/')"
[ "$(sort "$work/tasks.csv")" = "$(sort <<<"$written")" ] || fail "the CSV file holds: $(head -c 600 "$work/tasks.csv")"
[ "$(head -n1 "$work/tasks.csv")" = "Title,Notes,Due Date,Completed,Delegate,Location,List" ] ||
  fail "the CSV file starts with: $(head -n1 "$work/tasks.csv")"

step "Ctrl+Q quits"
before=$(snapshot)
quit

step "start again: everything as it was"
start second
window=$(window_of 60) || fail "no main window on the second start"
[ "$(snapshot)" = "$before" ] || fail "after a restart the database holds: $(snapshot)"
sleep 1
import -window "$window" "$pictures/journey-files-second-start.png" || fail "no screenshot of the second start"
quit
passed
