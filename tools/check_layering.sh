#!/usr/bin/env bash
# Checks the include lines of the source tree against the folders' allowed uses, as
# docs/architecture.md writes them down:
#   engine/    includes nothing of ours but engine/;
#   skeleton/  includes engine/ and skeleton/ only;
#   the game folders never include app/, tests/, bench/ or tools/;
#   server/    includes server/ and engine/, and of the game only foundation/ and online/,
#              where the formats it shares with the game live.
# Usage: check_layering.sh [ROOT]   (ROOT defaults to the repository holding this script)
# Prints one line per include that breaks a rule and exits 1 when there is any.
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

ours=(engine skeleton foundation combat progression ui online store scenery content server app
  tests bench tools)
game=(foundation combat progression ui online store scenery content)

# Allowed top-level folders, by the folder of the including file.
allowed_for() {
  case $1 in
    engine) echo "engine" ;;
    skeleton) echo "engine skeleton" ;;
    server) echo "server engine foundation online" ;;
    *) echo "engine skeleton ${game[*]}" ;;
  esac
}

failures=0
check_folder() {
  local folder=$1
  [ -d "$folder" ] || return 0
  local allowed
  allowed=" $(allowed_for "$folder") "
  local file line text target
  # Every include line naming a folder of ours, quoted or angled.
  while IFS=: read -r file line text; do
    [[ $text =~ include[[:space:]]*[\"\<]([^/\">]+)/ ]] || continue
    target=${BASH_REMATCH[1]}
    [[ " ${ours[*]} " == *" $target "* ]] || continue
    if [[ $allowed != *" $target "* ]]; then
      echo "$file:$line: $folder/ may not include $target/ (allowed: $(allowed_for "$folder"))"
      failures=$((failures + 1))
    fi
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^/">]+/' "$folder" || true)
}

for folder in engine skeleton server "${game[@]}"; do
  check_folder "$folder"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) break the layering; see docs/architecture.md" >&2
  exit 1
fi
echo "layering holds"
