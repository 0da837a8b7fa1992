#!/usr/bin/env bash
# Formats the C++ of the given rooms (default: every folder of the tree that holds C++, so that a
# new room or packaging/ is never left out) with the tree's .clang-format.
#   scripts/format.sh [--check] [room ...]
# --check changes nothing: it lists the files that formatting would change and exits 1 if any.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
if [[ "${1:-}" == "--check" ]]; then
    check=true
    shift
fi
rooms=("$@")
if [[ ${#rooms[@]} -eq 0 ]]; then
    mapfile -t rooms < <(git ls-files -- '*.h' '*.cpp' | cut -d/ -f1 | sort -u)
fi
scripts/deps.sh format

changed=0
for room in "${rooms[@]}"; do
    [[ -d "$room" ]] || { echo "format.sh: no room $room" >&2; exit 2; }
    while IFS= read -r -d '' file; do
        if $check; then
            if ! clang-format --style=file "$file" | cmp -s - "$file"; then
                echo "$file"
                changed=$((changed + 1))
            fi
        else
            clang-format --style=file -i "$file"
        fi
    done < <(git ls-files -z -- "$room/*.h" "$room/*.cpp")
done
if $check; then
    echo "$changed file(s) would change" >&2
    [[ $changed -eq 0 ]]
fi
