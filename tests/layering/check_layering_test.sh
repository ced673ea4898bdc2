#!/usr/bin/env bash
# Runs the layering check on small trees, each with one include, and checks its verdict.
# Usage: check_layering_test.sh CHECKER
set -euo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | include line | expected: ok, or the rule the check must name
cases=(
  'engine/src/a.cpp|#include "engine/math.h"|ok'
  'engine/src/a.cpp|#include "combat/npc.h"|engine/ may not include combat/'
  'engine/include/engine/a.h|#include <skeleton/skeleton.h>|engine/ may not include skeleton/'
  'skeleton/src/a.cpp|#include "engine/math.h"|ok'
  'skeleton/src/a.cpp|  #  include "progression/dresser.h"|skeleton/ may not include progression/'
  'skeleton/src/a.cpp|#include "content/figures/fighter_figure.h"|skeleton/ may not include content/'
  'ui/a.h|#include "app/game_app.h"|ui/ may not include app/'
  'content/scenes/a.cpp|#include "app/bridge.h"|content/ may not include app/'
  'combat/a.cpp|#include "tests/support/combat_fixture.h"|combat/ may not include tests/'
  'combat/a.cpp|#include "ui/pop_up.h"|ok'
  'store/a.cpp|#include "server/board.h"|store/ may not include server/'
  'server/a.cpp|#include "foundation/setup_manager.h"|ok'
  'server/a.cpp|#include "combat/npc.h"|server/ may not include combat/'
  'server/a.cpp|#include "ui/pop_up.h"|server/ may not include ui/'
  'engine/src/a.cpp|#include <nlohmann/json.hpp>|ok'
  'engine/src/a.cpp|#include "window_sdl.h"|ok'
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$c"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// a test file\n%s\n' "$include" >"$tree/$file"
  set +e
  out=$(bash "$checker" "$tree" 2>&1)
  rc=$?
  set -e
  if [ "$expected" = ok ]; then
    if [ $rc -ne 0 ]; then
      echo "FAIL: $file with '$include' should pass; got: $out"
      failed=1
    fi
  elif [ $rc -ne 1 ] || [[ $out != *"$file:2: $expected"* ]]; then
    echo "FAIL: $file with '$include' should be reported as '$expected' (rc $rc); got: $out"
    failed=1
  fi
done
exit $failed
