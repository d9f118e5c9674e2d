#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what the repository's
# .clang-format makes of it, and names every such file.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r f; do
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then
    echo "not formatted: $f (clang-format -i $f)"
    status=1
  fi
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
exit $status
