#!/usr/bin/env bash
# A location's region in the running program, on a private X server, with
# map tiles from a tile server on 127.0.0.1 named by the setting
# "MapTileURL": Window > Delegates and Locations, its Locations tab, a click
# on the one location shows its region over the tiles; dragging the
# region's edge handle half-way to its centre with the real pointer halves
# the radius in the database, in one commit on release. Every step waits
# for what it needs to see. Saves screenshots of the tab before and after
# the drag.
#
#   locationswindow-journey.sh <quillory executable> <picture folder>
set -euo pipefail

# shellcheck source=journey-lib.sh
source "$(dirname "$0")/journey-lib.sh"

step "start a tile server on 127.0.0.1"
python3 - "$work/tiles-port" "$work/log-tile-requests" >"$work/log-tiles" 2>&1 <<'PY' &
import http.server, re, struct, sys, zlib
def png(park):
    # Land, streets every 64 pixels, a park in every third tile.
    rows = []
    for row in range(256):
        line = bytearray(b"\0")
        for column in range(256):
            if row % 64 < 6 or column % 64 < 6:
                pixel = (255, 255, 255)
            elif park and 70 < row < 186 and 70 < column < 186:
                pixel = (200, 230, 180)
            else:
                pixel = (242, 239, 233)
            line += bytes(pixel)
        rows.append(bytes(line))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 256, 256, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))
tiles = {park: png(park) for park in (False, True)}
class Tiles(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        found = re.fullmatch(r"/(\d+)/(\d+)/(\d+)\.png", self.path)
        with open(sys.argv[2], "a") as log:
            log.write(self.path + "|" + self.headers.get("User-Agent", "") + "\n")
        if not found:
            self.send_error(404)
            return
        z, x, y = (int(v) for v in found.groups())
        body = tiles[(x + y) % 3 == 0]
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Tiles)
open(sys.argv[1], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
program_pids+=("$!")
wait_until 10 test -s "$work/tiles-port" || fail "the tile server did not start"
tiles="http://127.0.0.1:$(cat "$work/tiles-port")/{z}/{x}/{y}.png"

step "start with a location and those tiles"
first_start data -kTweakDisableIntroAnimation YES -MapTileURL "$tiles" -DATA "$fixtures/places.xml"
use_private_database
radius() { query "SELECT radius FROM locations WHERE title = 'Office';"; }
stored() { [ "$(radius)" = "1000.0" ]; }
wait_until 20 stored || fail "the fixture's location is not in the database (\"$(radius)\")"

step "Window > Delegates and Locations"
xdotool windowfocus --sync "$window" 2>/dev/null || true
before=$(visible)
xdotool mousemove --window "$window" 20 8 click 1
new_window 0 >/dev/null || fail "the File menu did not open"
before=$(visible)
xdotool key Right Right Right Right
new_window 0 >/dev/null || fail "the Window menu did not open"
# The Window menu's last item, whether or not the menu opened with its first selected.
xdotool key Up Return
places=$(named_window '^Delegates and Locations$' 10) || fail "the window did not open"

step "the Locations tab lists the location"
width=$(xwininfo -id "$places" | awk '/Width:/ {print $2}')
# The tab switch is centred in the band at the top; its right half is Locations.
xdotool mousemove --window "$places" $((width / 2 + 41)) 22 click 1
listed() { # text in the list's first row, under the band of the tab switch (44 high)
  import -window "$places" "$work/list.png" 2>/dev/null &&
    [ "$(convert "$work/list.png" -crop 200x20+5+46 -format '%k' info:)" -gt 4 ]
}
wait_until 10 listed || fail "the Locations tab shows no location"

step "a click on the location shows its region over the tiles"
xdotool mousemove --window "$places" 80 56 click 1
zoomed_in() { grep -Eq '^/1[2-9]/[0-9]+/[0-9]+\.png\|Quillory/' "$work/log-tile-requests" 2>/dev/null; }
wait_until 20 zoomed_in || fail "no tiles of the region were asked for (with the program's name)"
# The handles' rings are the one pure accent colour on the map (right of the list).
handles() {
  import -window "$places" "$work/map.png" 2>/dev/null || return 1
  convert "$work/map.png" -crop "$((width - 252))x$((height - 46))+252+46" -depth 8 txt:- | tail -n +2 |
    awk -F'[ ,:()]+' -v ox=252 -v oy=46 '
      $3 <= 30 && $4 >= 80 && $4 <= 120 && $5 >= 200 { n++; x[n] = $1 + ox; y[n] = $2 + oy; if ($1 + ox > maxx) maxx = $1 + ox; if (minx == "" || $1 + ox < minx) minx = $1 + ox }
      $3 >= 238 && $3 <= 246 && $4 >= 235 && $4 <= 243 && $5 >= 229 && $5 <= 237 { land++ }
      END {
        if (n < 40 || land < 2000) exit 1
        for (i = 1; i <= n; i++) {
          if (x[i] > maxx - 30) { ex += x[i]; ey += y[i]; en++ }
          if (x[i] < minx + 30) { cx += x[i]; cy += y[i]; cn++ }
        }
        printf "%d %d %d %d\n", ex / en, ey / en, cx / cn, cy / cn
      }'
}
height=$(xwininfo -id "$places" | awk '/Height:/ {print $2}')
found=
for _ in $(seq 100); do
  found=$(handles) && break
  sleep 0.2
done
[ -n "$found" ] || fail "the region's handles or the tiles do not show on the map"
read -r edge_x edge_y centre_x centre_y <<<"$found"
[ $((edge_x - centre_x)) -gt 40 ] || fail "the handles are too close to drag between ($found)"
cp "$work/map.png" "$pictures/journey-locationswindow-region.png"

step "drag the edge handle half-way to the centre"
half_x=$(((edge_x + centre_x) / 2))
xdotool mousemove --window "$places" "$edge_x" "$edge_y" mousedown 1
for x in $(seq "$edge_x" -8 "$half_x") "$half_x"; do
  xdotool mousemove --window "$places" "$x" "$edge_y"
done
[ "$(radius)" = "1000.0" ] || fail "the radius was stored before the release (\"$(radius)\")"
xdotool mouseup 1
halved() { awk -v r="$(radius)" 'BEGIN { exit !(r > 400 && r < 600) }'; }
wait_until 10 halved || fail "the database holds the radius \"$(radius)\", not about 500"
wait_until 20 handles >/dev/null || fail "the map no longer shows the region"
cp "$work/map.png" "$pictures/journey-locationswindow-dragged.png"

step "quit"
quit
passed
