#!/usr/bin/env bash
# The program as a new user meets it, on a private X server this script
# starts: the main window opens with the intro and the consent dialog above
# it, Return closes the dialog and marks it, the intro's title comes and the
# page fades to the main content with its sidebar, Ctrl+N adds a task, its list is renamed
# in the title band and real clicks on the view switch choose the list
# tab, closing the window leaves the program running, a second start
# brings the window back and exits, Ctrl+Q quits, and the task and the list's name are in the database
# file and the list tab is shown when the program starts again. Saves
# screenshots of the intro at 1 s, 3 s and 4 s, of the window and of both tabs.
#
#   journey.sh <quillory executable> <picture folder> [source folder]
#
# With the source folder given and the executable in its build/ folder,
# the first start goes through scripts/run.sh, as the README says.
set -euo pipefail

journey=main
source_dir=${3:-}

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

# First start, through the README's command when the build is the source's own.
how=
if [ -n "$source_dir" ] && [ "$(cd "$(dirname "$program")/.." && pwd)" = "$(cd "$source_dir" && pwd)/build" ]; then
  how=run.sh
fi
step "first start through ${how:-the built program}"
start first $how; first=$started
window=$(window_of 300) || fail "no main window appeared"
shown_at=$(date +%s.%N)
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" -ge 800 ] && [ "$height" -ge 600 ] || fail "the window is ${width}x${height}, not at least 800x600"

at() { # at <seconds>: waits until that long after the window appeared
  local wait
  wait=$(awk -v from="$shown_at" -v to="$1" -v now="$(date +%s.%N)" 'BEGIN { d = from + to - now; print (d > 0 ? d : 0) }')
  sleep "$wait"
}

step "the intro's page at 1 s"
at 1
# The whole screen: the consent dialog stands above the intro.
import -window root "$pictures/journey-intro-1s.png" || fail "no screenshot of the intro"
# The intro's page, not the sidebar, fills the window's left edge.
[ -z "$(content_top "$window")" ] || fail "the sidebar shows at once on a first start with empty folders"

step "consent dialog on the first launch"
# The first launch asks about usage data; Return closes the dialog as Done does.
settings="$XDG_CONFIG_HOME/quillory/standard.json"
consent=$(named_window '^Help make Quillory better$' 20) || fail "no consent dialog on the first launch"
sleep 0.5
import -window "$consent" "$pictures/journey-consent-dialog.png" || fail "no screenshot of the consent dialog"
press "$consent" Return
for _ in $(seq 25); do named_window '^Help make Quillory better$' 0 >/dev/null || break; sleep 0.2; done
named_window '^Help make Quillory better$' 0 >/dev/null && fail "Return did not close the consent dialog"
for _ in $(seq 25); do grep -q '"ConsentDialogWasDismissed": *true' "$settings" 2>/dev/null && break; sleep 0.2; done
grep -q '"ConsentDialogWasPresented": *true' "$settings" 2>/dev/null || fail "the settings do not mark the dialog presented"
grep -q '"ConsentDialogWasDismissed": *true' "$settings" 2>/dev/null || fail "the settings do not mark the dialog dismissed"

step "the intro's title, then the main content at 4 s"
at 3
import -window "$window" "$pictures/journey-intro-3s.png" || fail "no screenshot of the intro's title"
at 4
import -window "$window" "$pictures/journey-intro-4s.png" || fail "no screenshot after the intro"
[ -n "$(content_top "$window")" ] || fail "no sidebar 4 s after the first start: the intro did not hand over"

step "Ctrl+N adds a task"
press "$window" ctrl+n
for _ in $(seq 50); do [ "$(tasks)" -ge 1 ] && break; sleep 0.2; done
[ "$(tasks)" -eq 1 ] || fail "Ctrl+N left $(tasks) tasks in the database, not 1"
sleep 0.5
import -window "$window" "$pictures/journey-main-window.png" || fail "no screenshot"

step "the new task's list in the sidebar"
# The title band over the tabs: the new task's list, selected in the sidebar, shows its title in the band.
row_of() { # row_of <y>: "x #RRGGBB" for each pixel of that row of the window
  import -window "$window" "$work/band.png"
  convert "$work/band.png" -crop "${width}x1+0+$1" -depth 8 txt:- |
    awk -F'[ ,:]+' 'NR > 1 { for (i = 1; i <= NF; i++) if ($i ~ /^#[0-9A-F]+$/) { print $1, substr($i, 1, 7); break } }'
}
find_content_top
# The first list's row: 102 points down, then the section header (22) and 4 more.
xdotool mousemove --window "$window" 100 $((top + 102 + 22 + 4 + 16)) click 1
sleep 0.5
# The divider is the first black pixel right of the sidebar, low in the window.
divider=$(row_of $((top + 300)) | awk '!found && $1 > 100 && $2 == "#000000" { print $1; found = 1 }')
[ -n "$divider" ] || fail "no divider between the sidebar and the tasks"
# The view switch's selected segment: the first run of the selection blue in the band.
segment() { # segment <y>: the first and last x of the first blue run right of the divider
  # Reads the whole row: leaving early would break the pipe under pipefail.
  row_of "$1" | awk -v from="$divider" 'done { next } $1 > from && $2 ~ /#2F74D0|#4285E8/ { if (!start) start = $1; end = $1; next }
    start { done = 1 } END { if (start) print start, end }'
}
read -r graph_start graph_end <<<"$(segment $((top + 16)))"
[ -n "${graph_end:-}" ] || fail "no selected segment in the title band"
list_title() { sqlite3 -readonly "$database" "SELECT group_concat(title, ',') FROM lists;" 2>/dev/null; }

step "rename the list in the title band"
# Rename the list in the band: click its title, type, Return.
xdotool mousemove --window "$window" $((divider + 1 + 12 + 20 + 6 + 12)) $((top + 26)) click 1
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "Errands"
xdotool key --clearmodifiers Return
for _ in $(seq 25); do [ "$(list_title)" = "Errands" ] && break; sleep 0.2; done
[ "$(list_title)" = "Errands" ] || fail "after the rename in the title band the database holds the lists $(list_title)"

step "the view switch by clicks"
# The view switch by a real click: the list tab, kept in the settings.
segment_width=$((graph_end - graph_start))
xdotool mousemove --window "$window" $((graph_end + segment_width / 2 + 2)) $((top + 26)) click 1
for _ in $(seq 25); do grep -q '"RootSelectedTabIndex": *1' "$settings" 2>/dev/null && break; sleep 0.2; done
grep -q '"RootSelectedTabIndex": *1' "$settings" || fail "the click on List did not choose the list tab"
read -r list_start _ <<<"$(segment $((top + 16)))"
[ "${list_start:-0}" -gt "$graph_end" ] || fail "the view switch does not show the list tab selected"
sleep 0.3
import -window "$window" "$pictures/journey-list-tab.png" || fail "no screenshot of the list tab"
# And back to the graph, then to the list again, as the user leaves it.
xdotool mousemove --window "$window" $((graph_start + segment_width / 2)) $((top + 26)) click 1
for _ in $(seq 25); do grep -q '"RootSelectedTabIndex": *0' "$settings" 2>/dev/null && break; sleep 0.2; done
grep -q '"RootSelectedTabIndex": *0' "$settings" || fail "the click on Graph did not choose the graph tab"
import -window "$window" "$pictures/journey-graph-tab.png" || fail "no screenshot of the graph tab"
xdotool mousemove --window "$window" $((graph_end + segment_width / 2 + 2)) $((top + 26)) click 1
for _ in $(seq 25); do grep -q '"RootSelectedTabIndex": *1' "$settings" 2>/dev/null && break; sleep 0.2; done

step "close the window, start again"
# Closing the window keeps the program; a second start shows it and exits.
press "$window" ctrl+w
for _ in $(seq 25); do window_of 0 >/dev/null || break; sleep 0.2; done
window_of 0 >/dev/null && fail "Ctrl+W did not close the window"
kill -0 "$first" 2>/dev/null || fail "closing the window ended the program"
start second; second=$started
code=0; wait_for_exit "$second" 20 || code=$?
[ "$code" -eq 0 ] || fail "the second start did not exit at once (code $code)"
window=$(window_of 10) || fail "the second start did not bring the window back"
kill -0 "$first" 2>/dev/null || fail "the first instance is gone"

step "Ctrl+Q quits"
quit "$first"

step "start again: everything as it was"
# Started again, the program opens the same file with the task in it.
start third; third=$started
window=$(window_of 60) || fail "no main window on the second launch"
named_window '^Help make Quillory better$' 2 >/dev/null && fail "the consent dialog came back on a later launch"
[ "$(tasks)" -eq 1 ] || fail "the database holds $(tasks) tasks after a restart, not 1"
[ "$(list_title)" = "Errands" ] || fail "after a restart the database holds the lists $(list_title)"
sleep 1
read -r list_start _ <<<"$(segment $((top + 16)))"
[ "${list_start:-0}" -gt "$graph_end" ] || fail "after a restart the view switch does not show the list tab"
import -window "$window" "$pictures/journey-second-launch.png" || fail "no screenshot"
quit "$third"
passed
