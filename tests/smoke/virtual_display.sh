# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts that drive krablo on a virtual X display share. `new_display` keeps its
# files in the script's scratch folder, `work`, which `start_scratch` makes.

fail() {
  echo "FAIL: $*"
  exit 1
}

# A tool is missing: the rest of the test cannot run; $2 is the status outside CI (default 77,
# skipped).
missing() {
  if [ -n "${CI:-}" ]; then
    echo "FAIL (in CI every tool is there): $1"
    exit 1
  fi
  echo "skipped: $1"
  exit "${2:-77}"
}

# A display of its own, numbered by Xvfb: DISPLAY is set to it and new_display_pid is the server's.
new_display() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  new_display_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# The scratch folder `work`, removed when the script ends however it ends, together with every
# process whose pid one of the variables named holds then (each starts empty; a script clears
# one once it has waited for its process). krablo's settings file is looked for there, so
# that the settings of whoever runs the script move no key.
start_scratch() {
  work=$(mktemp -d)
  export XDG_CONFIG_HOME="$work/config"
  pid_names="$*"
  local name
  for name in $pid_names; do
    printf -v "$name" ''
  done
  trap end_scratch EXIT
}

end_scratch() {
  local name
  for name in $pid_names; do
    if [ -n "${!name}" ]; then
      kill -KILL "${!name}" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}

# Waits up to $1 seconds for krablo (krablo_pid) to end by itself, then sets `code` to its exit
# status; $2 says what ended it, for the failure.
await_krablo_end() {
  code=0
  for _ in $(seq "$(($1 * 10))"); do
    kill -0 "$krablo_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$krablo_pid" 2>/dev/null && fail "$2: krablo still runs after $1 s"
  wait "$krablo_pid" || code=$?
  krablo_pid=
}

# Starts $krablo with OPTIONS in its own folder DIR (the score file goes there); sets `window`.
start() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && exec "$krablo" "$@" >"$dir/stdout" 2>"$dir/stderr") &
  krablo_pid=$!
  window=$(timeout 20 xdotool search --sync --name "^KRABLO$" | head -n1) || fail "no window: $(cat "$dir/stderr")"
}
