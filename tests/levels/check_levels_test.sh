#!/usr/bin/env bash
# The levels check on small made-up trees: each case changes one thing in a
# tree that keeps to its table, and says whether the check passes and what
# it prints.
# Usage: check_levels_test.sh CHECK
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# low uses nothing; mid uses low; top uses mid (and so low); only
# top/one.h may use side.
make_tree() {
  rm -rf "$work/tree" && mkdir -p "$work/tree"/{low,mid,top,side} && cd "$work/tree"
  printf '%s\n' 'low  -' 'mid  low' 'top  mid' 'top/one.h  side' 'side  -' > levels.txt
  printf '// low\n' > low/low.h
  printf '#include "low/low.h"\n' > mid/mid.h
  printf '#include "low/low.h"\n#include "mid/mid.h"\n#include "one.h"\n' > top/top.cpp
  printf '#include "side/side.h"\n' > top/one.h
  printf '// side\n' > side/side.h
}

failures=0
# name | change to the tree | expected status | text the output holds
while IFS='|' read -r name change status text; do
  make_tree
  eval "$change"
  set +e
  output=$("$check" "$work/tree" 2>&1)
  got=$?
  set -e
  if [ "$got" != "$status" ] || [[ "$output" != *"$text"* ]]; then
    echo "FAIL $name: status $got (wanted $status), output:"
    echo "$output"
    failures=$((failures + 1))
  fi
done <<'CASES'
keeps to the table|:|0|every include of 5 C and C++ files
a floor climbed, with file and line|printf '// low\n#include "top/one.h"\n' > low/low.h|1|low/low.h:2: low may not include top/one.h
a use the table gives one file only|printf '#include "side/side.h"\n' > top/top.cpp|1|top/top.cpp:1: top may not include side/side.h
a folder not in the table|mkdir new && printf '// new\n' > new/new.c|1|new/new.c: its folder is not in levels.txt
an include of no folder|printf '#include "gone/gone.h"\n' > mid/mid.h|1|mid/mid.h:1: includes gone/gone.h, of no folder
two folders using each other|echo 'low  top' > levels.txt.new && tail -n +2 levels.txt >> levels.txt.new && mv levels.txt.new levels.txt|1|use each other
a use of no folder|echo 'side  nowhere' >> levels.txt|1|side uses nowhere, which is no folder
the README showing the table|cp levels.txt README.md|0|keeps to levels.txt
the README showing another table|printf 'low  mid\n' > README.md|1|README.md's Layout does not show
CASES
[ "$failures" = 0 ] && echo "every case of the levels check passed"
[ "$failures" = 0 ]
