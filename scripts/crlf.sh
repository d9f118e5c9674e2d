#!/usr/bin/env bash
# Gives every line of the named files a CR LF end, as TARQ's own files have.
# Safe to run again on a file that already has CR LF ends.
set -euo pipefail
for f in "$@"; do
  sed -i -e 's/\r*$/\r/' "$f"
done
