#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the program, its dot helper
# (which lays a graph out), its resources, the desktop entry, the icons and
# the metainfo land in their standard places and validate; the installed
# program, started through its link on the PATH, reads its resources from
# the installed folder and makes its database there, not from the source
# tree.
#
#   install.sh <cmake> <build folder> <source folder>
set -euo pipefail

cmake=$1
build=$2
source_dir=$3

for tool in desktop-file-validate appstreamcli strace identify; do
  command -v "$tool" >/dev/null || { echo "install: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quillory-install.XXXXXX")
program_pid=
stop_program() { # the traced program first: strace outlives a signal of its own
  [ -n "$program_pid" ] || return 0
  local child
  child=$(ps -o pid= --ppid "$program_pid" 2>/dev/null | tr -d ' ' || true)
  for pid in $child "$program_pid"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}
cleanup() {
  stop_program
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install: $*" >&2; exit 1; }

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

# Where each piece belongs.
share="$prefix/share"
program_dir="$prefix/lib/quillory"
[ -x "$program_dir/quillory" ] || fail "no program in lib/quillory"
[ -x "$program_dir/quillory-dot" ] || fail "no dot helper in lib/quillory"
printf 'dot-graph-1\nengine dot\nnodes 1\n1 1p+6 1p+5\nlinks 0\nend\n' | "$program_dir/quillory-dot" >"$work/dot" ||
  fail "the installed dot helper failed"
grep -q '^contents ' "$work/dot" || fail "the installed dot helper laid nothing out"
[ -L "$prefix/bin/quillory" ] && [ -x "$prefix/bin/quillory" ] || fail "no link to the program in bin"
for resource in main.crdt Defaults.json presync.model en.lproj Assets/Colors.json Assets/Images; do
  [ -e "$program_dir/resources/$resource" ] || fail "resource $resource is not installed"
done
[ ! -e "$program_dir/resources/desktop" ] || fail "the desktop files are installed among the resources"
desktop="$share/applications/quillory.desktop"
metainfo="$share/metainfo/com.zirt.quillory.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry in share/applications"
[ -f "$metainfo" ] || fail "no metainfo in share/metainfo"
[ -f "$share/icons/hicolor/scalable/apps/quillory.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  icon="$share/icons/hicolor/${size}x${size}/apps/quillory.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done

# They validate, and name each other.
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"
grep -qx 'Exec=quillory' "$desktop" || fail "the desktop entry does not start quillory"
grep -qx 'Icon=quillory' "$desktop" || fail "the desktop entry does not name the quillory icon"
grep -q '<launchable type="desktop-id">quillory.desktop</launchable>' "$metainfo" || fail "the metainfo does not launch the desktop entry"

# The installed program on a private user, until it has made its database.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen LANGUAGE=en LC_ALL=C.UTF-8 DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
database="$XDG_DATA_HOME/9HPL20TQVC.com.zirt/Data/data.sqlite"
strace -f -qq -e trace=openat -o "$work/trace" "$prefix/bin/quillory" -kTweakDisableIntroAnimation YES \
  >"$work/log" 2>&1 </dev/null &
program_pid=$!
read_all() { # the installed program has opened each of these resources
  for resource in main.crdt Defaults.json Assets/Colors.json; do
    grep -q "\"$program_dir/resources/$resource\"" "$work/trace" || return 1
  done
}
for _ in $(seq 300); do
  [ -s "$database" ] && read_all && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/log"; fail "the installed program exited"; }
  sleep 0.1
done
stop_program
[ -s "$database" ] || { cat "$work/log"; fail "the installed program made no database"; }
read_all || fail "the installed program did not read its resources: $(grep -o '"[^"]*/resources/[^"]*"' "$work/trace" | sort -u | tr '\n' ' ')"
! grep -q "\"$source_dir/resources" "$work/trace" || fail "the installed program read the source tree's resources"
echo "install: everything in place"
