#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The runner plays a game onto the table and leaves, once in each of a set of hostile folders
# around its score file; one line per set-up says what became of KRABLO.HST, of the things
# planted beside it and of a file outside the folder, and how often the player was told.
# The set-ups are made by the one who runs this; with --as-nobody the game runs as user 65534
# in a folder that user owns. Exit 1 when an outcome is not the expected one; 77 (skipped)
# when the game cannot be run as nobody: this is not root, or setpriv fails, which in CI (CI
# set) is a failure.
#   hostile_folders.sh KRABLO_HEADLESS [--as-nobody]
set -euo pipefail

headless=$(realpath "${1:?usage: hostile_folders.sh KRABLO_HEADLESS [--as-nobody]}")
as_nobody=${2:-}
run_as=()
owner=$(id -u)
if [ "$as_nobody" = --as-nobody ]; then
  [ "$(id -u)" = 0 ] || { echo "skipped: only root may run the game as nobody"; exit 77; }
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups true; then
    [ -n "${CI:-}" ] && { echo "FAIL: root cannot become nobody with setpriv"; exit 1; }
    echo "skipped: setpriv cannot make this process nobody"
    exit 77
  fi
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  owner=65534
fi

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

# A game under the name typed at the title, ended by Esc, its look cut short, the table that
# follows left, and the title left.
cat >"$scratch/script" <<'EOF'
wait 1500ms
press LeftShift
type Eve
press Enter
wait 2s
press Up
wait 500ms
press Esc
wait 3s
press Space
wait 1s
press Esc
wait 1s
press Esc
wait 3s
EOF

# What stands at $1: its kind, owner, mode and what it holds or points at.
describe() {
  if [ -L "$1" ]; then echo "link to $(readlink "$1")"
  elif [ -d "$1" ]; then echo folder
  elif [ -p "$1" ]; then echo pipe
  elif [ -f "$1" ]; then echo "file $(stat -c '%u:%g %a' "$1") $(md5sum <"$1" | cut -c1-8)"
  else echo nothing
  fi
}

# A score file with a table, as the game leaves it.
mkdir "$scratch/seed"
(cd "$scratch/seed" && "$headless" --script "$scratch/script" >/dev/null 2>&1)
[ "$(stat -c %s "$scratch/seed/KRABLO.HST")" = 476 ] || { echo "FAIL: the runner leaves no score file"; exit 1; }

plant() {
  local f=$1
  case $2 in
    bad-folder) mkdir "$f/KRABLO.BAD" ;;
    bad-read-only) echo someone >"$f/KRABLO.BAD" && chmod 444 "$f/KRABLO.BAD" ;;
    bad-link) ln -s "$scratch/outside" "$f/KRABLO.BAD" ;;
    bad-dangling) ln -s "$f/nowhere" "$f/KRABLO.BAD" ;;
    read-only-folder) chmod 555 "$f" ;;
    linked-read-only) rm "$scratch/outside" && ln "$f/KRABLO.HST" "$scratch/outside" && chmod 555 "$f" ;;
    temp-hard-link) ln "$scratch/outside" "$f/KRABLO.\$\$\$" ;;
    temp-link) ln -s "$scratch/outside" "$f/KRABLO.\$\$\$" ;;
    temp-folder) mkdir "$f/KRABLO.\$\$\$" ;;
    temp-fifo) mkfifo -m 666 "$f/KRABLO.\$\$\$" ;;
    other-owner) chown "$other" "$f/KRABLO.HST" && chmod 666 "$f/KRABLO.HST" ;;
    none) ;;
  esac
}

failures=0
# set-up  start(table|wrong)  expected KRABLO.HST(saved|left)  expected notices
check() {
  local name=$1 start=$2 expect=$3 expect_told=$4 f="$scratch/$1"
  mkdir "$f"
  printf theirs >"$scratch/outside" && chmod 666 "$scratch/outside"
  if [ "$start" = wrong ]; then head -c 477 /dev/zero | tr '\0' x >"$f/KRABLO.HST"; else cp "$scratch/seed/KRABLO.HST" "$f/"; fi
  chown -R "$owner:$owner" "$f"
  plant "$f" "$name"
  local hst_before bad_before temp_before outside_before
  hst_before=$(describe "$f/KRABLO.HST")
  bad_before=$(describe "$f/KRABLO.BAD")
  temp_before=$(describe "$f/KRABLO.\$\$\$")
  outside_before=$(describe "$scratch/outside")
  (cd "$f" && timeout 60 "${run_as[@]}" "$headless" --script "$scratch/script" >"$scratch/$name.out" 2>"$scratch/$name.err") ||
    echo "  $name: the runner failed: $(cat "$scratch/$name.err")"
  local hst_after got told outside bad temp
  hst_after=$(describe "$f/KRABLO.HST")
  if [ "$hst_after" = "$hst_before" ]; then got=left; elif [ "$(stat -c %s "$f/KRABLO.HST")" = 476 ]; then got=saved; else got=other; fi
  if [ "$got" = saved ] && [ "$start" = table ] && [ "${hst_after% *}" != "${hst_before% *}" ]; then
    got="saved, now $(stat -c '%u:%g %a' "$f/KRABLO.HST")"
  fi
  told=$(grep -c '^krablo: ' "$scratch/$name.err" || true)
  outside=$([ "$(describe "$scratch/outside")" = "$outside_before" ] && echo kept || echo WRITTEN)
  bad=$([ "$(describe "$f/KRABLO.BAD")" = "$bad_before" ] && echo kept || echo "now $(describe "$f/KRABLO.BAD")")
  temp=$(describe "$f/KRABLO.\$\$\$")
  temp=$([ "$temp" = "$temp_before" ] && echo kept || echo "now $temp")
  local line="KRABLO.HST $got; outside $outside; KRABLO.BAD $bad; KRABLO.\$\$\$ $temp; told $told"
  local wanted="KRABLO.HST $expect; outside kept; KRABLO.BAD kept; KRABLO.\$\$\$ $5; told $expect_told"
  printf '%-17s %s\n' "$name" "$line"
  [ "$line" = "$wanted" ] || { printf '%-17s   expected %s\n' "" "$wanted"; failures=$((failures + 1)); }
  chmod 755 "$f"
}

other=$([ "$owner" = 0 ] && echo 65534:65534 || echo 0:0)
own_file="saved"
[ "$owner" != 0 ] && own_file="saved, now $owner:$owner 666"  # nobody may not give it back to root

check bad-folder wrong left 1 kept
check bad-read-only wrong left 1 kept
check bad-link wrong left 1 kept
check bad-dangling wrong left 1 kept
check read-only-folder wrong left 1 kept
check linked-read-only table left 0 kept
check temp-hard-link table saved 0 "now nothing"
check temp-link table saved 0 kept
check temp-folder table saved 0 kept
check temp-fifo table saved 0 kept
check other-owner table "$own_file" "$([ "$owner" = 0 ] && echo 0 || echo 1)" kept
[ "$failures" = 0 ] || { echo "$failures set-ups went wrong"; exit 1; }
