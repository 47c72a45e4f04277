#!/usr/bin/env bash
# Setting a task's location in the running program, on a private X server,
# with a geocoder on 127.0.0.1 named by the setting "MapSearchURL": a
# double click opens the first task's editor, "Ber" typed in its locations
# field offers the places the geocoder found, Down and Return store Berlin
# with its coordinates as the task's location (one new location in the
# database). Saves screenshots of the picker and of the editor after the pick.
#
#   location-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start a geocoder on 127.0.0.1"
python3 - "$work/geocoder-port" "$work/geocoder-queries" >"$work/log-geocoder" 2>&1 <<'PY' &
import http.server, json, sys, urllib.parse
places = [
    {"name": "Berlin", "lat": "52.5170365", "lon": "13.3888599",
     "boundingbox": ["52.3382448", "52.6755087", "13.0883450", "13.7611609"],
     "address": {"city": "Berlin", "state": "Berlin", "country": "Germany"}},
    {"name": "Bern", "lat": "46.9482713", "lon": "7.4514512",
     "address": {"city": "Bern", "state": "Bern", "country": "Switzerland"}},
]
class Geocoder(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query).get("q", [""])[0]
        with open(sys.argv[2], "a") as log:
            log.write(query + "|" + self.headers.get("User-Agent", "") + "\n")
        body = json.dumps([p for p in places if p["name"].lower().startswith(query.lower())]).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = http.server.HTTPServer(("127.0.0.1", 0), Geocoder)
open(sys.argv[1], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
program_pids+=("$!")
for _ in $(seq 50); do [ -s "$work/geocoder-port" ] && break; sleep 0.1; done
[ -s "$work/geocoder-port" ] || fail "the geocoder did not start"
geocoder="http://127.0.0.1:$(cat "$work/geocoder-port")/search"

step "start with that geocoder"
first_start data -kTweakDisableIntroAnimation YES -RootSelectedTabIndex 1 -MapSearchURL "$geocoder" \
  -DATA "$fixtures/errands.xml"
sleep 1
use_private_database
[ "$(query 'SELECT count(*) FROM tasks;')" -eq 2 ] || fail "the fixture's tasks are not in the database"

step "open the list and the first task's editor"
open_first_task_editor

step "type a place in the locations field"
# The editor's fields, one below the other: title, notes, tags, delegate, location.
type_in_editor_field 178 "Ber"
for _ in $(seq 30); do
  grep -q '^Ber|Quillory/' "$work/geocoder-queries" 2>/dev/null && break
  sleep 0.2
done
grep -q '^Ber|Quillory/' "$work/geocoder-queries" 2>/dev/null || fail "the geocoder was not asked for \"Ber\""
sleep 1
import -window "$window" "$pictures/journey-location-picker.png" || fail "no screenshot of the picker"

step "Down and Return store the place found"
pick_suggestion "SELECT 1 FROM tasks WHERE title = 'Fix the garden gate' AND location_id IS NOT NULL;" Down Return
stored=$(query "SELECT l.title || '|' || round(l.latitude, 3) || '|' || round(l.longitude, 3) FROM tasks t
  JOIN locations l ON t.location_id = l.id WHERE t.title = 'Fix the garden gate';")
[ "$stored" = "Berlin|52.517|13.389" ] || fail "the database holds \"$stored\""
[ "$(query 'SELECT count(*) FROM locations;')" -eq 1 ] || fail "not exactly one location was made"
sleep 0.5
import -window "$window" "$pictures/journey-location-done.png" || fail "no screenshot after the pick"
press "$window" Escape
sleep 0.5

step "quit"
quit
passed
