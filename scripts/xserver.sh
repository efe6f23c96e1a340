#!/usr/bin/env bash
# Usage: scripts/xserver.sh <command> [arguments...]
# Runs the command on a virtual X server of its own (Xvfb, 1920 x 1200 at 24
# bits, so grey levels drawn by the views read back exactly) and returns its
# status. Test programs that hold OpenGL widgets run through it: keyboard
# focus and the pointer belong to the whole server, so GUI tests running
# side by side on one server take the active window from one another.
#
# The server picks a free display number itself (-displayfd), so any number
# of these may start at once, and it accepts only clients that hold the
# random cookie of its authority file.
set -euo pipefail

dir=$(mktemp -d)
server=
cleanup() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

# One entry for any display (family "wild", no display number): the number
# is known only once the server runs, and the server reads its cookies when
# it starts.
export XAUTHORITY="$dir/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
name=$(printf 'MIT-MAGIC-COOKIE-1' | od -An -tx1 | tr -d ' \n')
touch "$XAUTHORITY"
echo "ffff 0000  0000  0012 $name 0010 $cookie" | xauth -q -f "$XAUTHORITY" nmerge -

mkfifo "$dir/display"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1920x1200x24 \
  3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
display=
read -r display <"$dir/display" || true
if [[ -z $display ]]; then
  echo "xserver.sh: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
export DISPLAY=":$display"
status=0
"$@" || status=$?
exit "$status"
