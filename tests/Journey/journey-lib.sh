# Shared by the journeys: a private X server and user, starting the
# program and driving it with real input events, in named steps. Sourced
# with the journey's arguments, <quillory executable> <picture folder>;
# `journey` names it when set (else the script's name without -journey),
# and `source_dir` is set for a start through scripts/run.sh. A failing
# step says its name and saves the screen as journey-<journey>-FAILED.png.

program=${1:?usage: $0 <quillory executable> <picture folder>}
pictures=${2:?usage: $0 <quillory executable> <picture folder>}
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures"
mkdir -p "$pictures"

for tool in Xvfb xdotool xwininfo import sqlite3; do
  command -v "$tool" >/dev/null || { echo "journey: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quillory-journey.XXXXXX")
xvfb_pid=
program_pids=()
cleanup() {
  for pid in "${program_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

current_step="starting"
step_started=$SECONDS
step() { # step <name>: what the journey does next, named in its failures
  current_step=$1
  step_started=$SECONDS
  echo "journey $journey: $current_step"
}

journey=${journey:-$(basename "$0" .sh | sed "s/-journey$//")}
failed_picture="$pictures/journey-$journey-FAILED.png"
rm -f "$failed_picture"
fail() {
  echo "journey $journey: step \"$current_step\" failed after $((SECONDS - step_started)) s: $*" >&2
  if [ -n "${DISPLAY:-}" ] && import -window root "$failed_picture" 2>/dev/null; then
    echo "journey $journey: the screen is in $failed_picture" >&2
  fi
  for f in "$work"/log-*; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done >&2
  exit 1
}

passed() { echo "journey $journey: passed in $SECONDS s; screenshots in $pictures"; }

unset DISPLAY
# A display number of our own: Xvfb picks a free one and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# A user of our own: data, settings, caches and the instance socket in the work folder.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LANGUAGE=en LC_ALL=C.UTF-8
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
# A whole desktop program's leftovers at exit are not this test's business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
database="$XDG_DATA_HOME/9HPL20TQVC.com.zirt/Data/data.sqlite"

started=
start() { # start <log name> [run.sh | program arguments...]: the process id in $started
  local name=$1
  shift
  if [ "${1:-}" = run.sh ]; then
    bash "$source_dir/scripts/run.sh" >"$work/log-$name" 2>&1 </dev/null &
  else
    "$program" "$@" >"$work/log-$name" 2>&1 </dev/null &
  fi
  started=$!
  program_pids+=("$started")
}

first_start() { # first_start <log name> <program arguments...>: open_window, then answer_consent
  open_window "$@"
  answer_consent
}

open_window() { # open_window <log name> <program arguments...>: starts the program and waits up
  # to 120 s for its main window, in $window
  start "$@"
  window=$(window_of 120) || fail "no main window appeared"
}

answer_consent() { # Return to the consent dialog a first start shows, when it comes within 20 s
  local consent
  consent=$(named_window '^Help make Quillory better$' 20) && press "$consent" Return
  return 0
}

wait_for_tasks() { # wait_for_tasks <count> [seconds, 10 unless given]: until the database holds
  # that many tasks, or fails
  for _ in $(seq $((${2:-10} * 5))); do [ "$(tasks)" -ge "$1" ] && break; sleep 0.2; done
  [ "$(tasks)" -eq "$1" ] || fail "the database holds $(tasks) tasks, not $1"
}

find_content_top() { # $top becomes where the sidebar's panel starts in the main window, waiting
  # up to 10 s for the window to draw it (a loaded machine maps the window before it paints)
  local deadline=$((SECONDS + 10))
  top=$(content_top "$window")
  while [ -z "$top" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    top=$(content_top "$window")
  done
  [ -n "$top" ] || fail "no sidebar panel in the window"
}

use_private_database() { # $database becomes the one the data files went to
  database=$(private_database) || fail "no database in the private temporary folder"
}

quit() { # quit [pid, $started unless given] [seconds, 20 unless given]: Ctrl+Q to the main window
  # ends the program with code 0
  local code=0
  press "$window" ctrl+q
  wait_for_exit "${1:-$started}" "${2:-20}" || code=$?
  [ "$code" -eq 0 ] || fail "Ctrl+Q did not end the program with code 0 (code $code)"
}

window_of() { # the program's visible main window, waiting up to $1 seconds
  named_window '^Quillory$' "$1"
}

named_window() { # named_window <title pattern> <seconds>: a visible window of that title
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

wait_until() { # wait_until <seconds> <command...>: runs the command until it succeeds, or fails
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

visible() { xdotool search --onlyvisible --pid "$started" 2>/dev/null | sort; }
new_window() { # new_window [least width, 100 unless given]: a visible window of the program
  # that was not in $before, waiting up to 5 s
  local deadline=$((SECONDS + 5)) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(comm -13 <(echo "$before") <(visible)); do
      [ "$(xwininfo -id "$id" | awk '/Width:/ {print $2}')" -gt "${1:-100}" ] && { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}

press() { # press <window> <keys>: real input events to the focused window
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
  xdotool key --clearmodifiers "$2"
}

tasks() { sqlite3 -readonly "$database" "SELECT count(*) FROM tasks;" 2>/dev/null || echo 0; }

wait_for_exit() { # wait_for_exit <pid> <seconds>: its exit code, or fails
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 124
    sleep 0.2
  done
  wait "$1"
}

private_database() { # the database the data files went to, in the private temporary folder
  local found=
  for _ in $(seq 50); do
    found=$(find "$XDG_RUNTIME_DIR" -name '*.sqlite' 2>/dev/null | head -n1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

content_top() { # content_top <window>: where the sidebar's panel starts below the menu bar
  import -window "$1" "$work/shot.png"
  convert "$work/shot.png" -crop 1x120+5+0 -depth 8 txt:- |
    awk -F'[ ,:]+' '!found && NR > 1 && $0 ~ /#2B2D33|#1E1F23/ { print $2; found = 1 }'
}

content_left() { # content_left <window> <content top>: where the content right of the sidebar starts
  import -window "$1" "$work/left.png"
  convert "$work/left.png" -crop 600x1+0+$(($2 + 5)) -depth 8 txt:- |
    awk -F'[ ,:]+' '!found && NR > 1 && $1 > 20 && $0 !~ /#2B2D33|#1E1F23/ { print $1; found = 1 }'
}

knob_x() { # knob_x <window>: where the list rows' link knobs are, a fixed way from the list's right
  # edge: the window's, or the left of a legacy scroller standing there
  local width
  width=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  echo $((width - 151 - $(scroller_width "$1" "$width")))
}

scroller_width() { # scroller_width <window> <width>: 15 when a scroller stands at the window's right edge
  # below the title band (its column differs from the list's 30 points in on most of its rows), else 0
  import -window "$1" "$work/edge.png"
  paste <(convert "$work/edge.png" -crop "1x400+$(($2 - 8))+150" -depth 8 txt:- | tail -n +2 | awk '{ print $3 }') \
        <(convert "$work/edge.png" -crop "1x400+$(($2 - 30))+150" -depth 8 txt:- | tail -n +2 | awk '{ print $3 }') |
    awk '$1 != $2 { differ++ } END { print (differ > NR / 2 ? 15 : 0) }'
}

row_x() { # row_x <window> <content top>: a point on the task rows clear of the check box
  # and the knob, halfway from the title's start to the knob
  local left
  left=$(content_left "$1" "$2")
  echo $(( (left + 96 + $(knob_x "$1")) / 2 ))
}

field_x() { # field_x <window> <content top>: a point inside the list editor's fields
  echo $(( $(content_left "$1" "$2") + 160 ))
}

check_boxes() { # check_boxes <window> <content top>: how many task check boxes a list shows,
  # as dark runs down the boxes' left edge
  local left
  left=$(content_left "$1" "$2")
  import -window "$1" "$work/rows.png"
  convert "$work/rows.png" -crop 1x$((560 - $2))+$((left + 77))+$(($2 + 85)) -depth 8 txt:- | tail -n +2 |
    awk -F'[ ,:()]+' '$4 < 200 { if ($2 > last + 12) n++; last = $2 } END { print n + 0 }'
}

query() { sqlite3 -readonly "$database" "$1" 2>/dev/null || true; } # query <SQL>: the answer from $database, empty on error
answers() { [ -n "$(query "$1")" ]; } # answers <SQL>: the query answers a row

open_first_task_editor() { # a click on the sidebar's first list, then a double click on its first task's row;
  # sets $top (the content's top) and $row_top (the first row's)
  find_content_top
  xdotool mousemove --window "$window" 100 $((top + 102 + 22 + 4 + 16)) click 1
  sleep 1.5
  row_top=$((top + 50 + 32))
  xdotool mousemove --window "$window" "$(row_x "$window" "$top")" $((row_top + 23)) click --repeat 2 --delay 80 1
  sleep 1.5
}

type_in_editor_field() { # type_in_editor_field <offset below the row's top> <text>: a click on the open editor's field there, then the text typed
  xdotool mousemove --window "$window" "$(field_x "$window" "$top")" $((row_top + $1)) click 1
  sleep 0.5
  xdotool type --delay 60 "$2"
}

pick_suggestion() { # pick_suggestion <SQL> <keys...>: the keys to the open picker, 0.3 s apart, then up to 5 s for the SQL to answer a row
  local sql=$1 key
  shift
  xdotool key --clearmodifiers "$1"
  shift
  for key in "$@"; do
    sleep 0.3
    xdotool key --clearmodifiers "$key"
  done
  wait_until 5 answers "$sql" || true
}
