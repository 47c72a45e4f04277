#!/usr/bin/env bash
# The application's menus in the running program, on a private X server:
# Ctrl+, opens the preferences; Help > About opens the about box; File >
# Log In says that there is no sync server to log in to; File > Delete All
# Data asks in a sheet: Escape cancels and keeps every task, Return deletes
# them all. Saves screenshots of the menus, the windows and the sheets.
#
#   menus-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

# Where each menu's title sits in the menu bar (x in the window).
file_menu=20
help_menu=242
open_menu() { # open_menu <x>: clicks the menu's title in the main window's menu bar
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" "$1" 8 click 1
  sleep 0.5
}
choose() { # choose <x> <n>: the menu's n-th item from the bottom (disabled items are passed over)
  open_menu "$1"
  for _ in $(seq "$2"); do xdotool key Up; done
  xdotool key Return
}
gone() { # gone <window>: waits up to 5 s for it to go
  for _ in $(seq 25); do xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0; sleep 0.2; done
  return 1
}

step "start with a data file"
first_start data -kTweakDisableIntroAnimation YES -DATA "$fixtures/plans.xml"
sleep 1
use_private_database
count=$(tasks)
[ "$count" -gt 0 ] || fail "the fixture's tasks are not in the database"

step "Ctrl+, opens the preferences"
press "$window" ctrl+comma
preferences=$(named_window '^Preferences$' 10) || fail "Ctrl+, opened no preferences window"
sleep 0.5
import -window "$preferences" "$pictures/journey-menus-preferences.png" || fail "no screenshot of the preferences"

step "Help > About opens the about box"
open_menu "$help_menu"
import -window root "$pictures/journey-menus-help.png" || fail "no screenshot of the Help menu"
xdotool key Escape
sleep 0.3
choose "$help_menu" 1
about=$(named_window '^About Quillory$' 10) || fail "Help > About opened no about box"
sleep 0.5
import -window "$about" "$pictures/journey-menus-about.png" || fail "no screenshot of the about box"

step "File > Log In says there is no sync server"
open_menu "$file_menu"
import -window root "$pictures/journey-menus-file.png" || fail "no screenshot of the File menu"
xdotool key Escape
sleep 0.3
before=$(visible)
# From the bottom: Quit, Close Window, Delete All Data, (Sync Now, disabled,) Log In.
choose "$file_menu" 4
sheet=$(new_window) || fail "File > Log In showed no sheet"
sleep 0.5
import -window "$sheet" "$pictures/journey-menus-login.png" || fail "no screenshot of the account sheet"
xdotool key --clearmodifiers Escape
gone "$sheet" || fail "Escape did not close the account sheet"

step "File > Delete All Data asks; Escape keeps everything"
before=$(visible)
choose "$file_menu" 3
sheet=$(new_window) || fail "File > Delete All Data asked nothing"
sleep 0.5
import -window "$sheet" "$pictures/journey-menus-delete-all.png" || fail "no screenshot of the confirmation"
xdotool key --clearmodifiers Escape
gone "$sheet" || fail "Escape did not close the confirmation"
sleep 0.5
[ "$(tasks)" -eq "$count" ] || fail "Cancel left $(tasks) of $count tasks"

step "File > Delete All Data, then Return, deletes every task"
before=$(visible)
choose "$file_menu" 3
sheet=$(new_window) || fail "the second Delete All Data asked nothing"
sleep 0.5
xdotool key --clearmodifiers Return
gone "$sheet" || fail "Return did not close the confirmation"
for _ in $(seq 25); do [ "$(tasks)" -eq 0 ] && break; sleep 0.2; done
[ "$(tasks)" -eq 0 ] || fail "Delete All Data left $(tasks) tasks"
sleep 1
import -window root "$pictures/journey-menus-emptied.png" || fail "no screenshot after Delete All Data"

step "Ctrl+Q quits"
quit
passed
