# SPDX-License-Identifier: GPL-3.0-or-later
# What a test script needs of the machine. A tool it needs is missing: outside CI the test is
# skipped (77); CI has every package installed, so there it fails.

# require_tools "Debian packages that bring them" TOOL...
require_tools() {
  local packages=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    [ -n "${CI:-}" ] && { echo "FAIL (in CI every tool is there): $tool is missing"; exit 1; }
    echo "skipped: $tool is missing (Debian: $packages)"
    exit 77
  done
}
