#!/usr/bin/env bash
# The layout of our sources against .clang-format, then static analysis with
# clang-tidy (.clang-tidy) and cppcheck, both reading the compile database of
# ./build (or $VELMORA_BUILD_DIR) that scripts/build.sh writes; the fuzz targets are read
# through ./build-fuzz once scripts/fuzz.sh has configured it. Generated
# sources (embedded tables, moc output) are in the build directories and are
# not checked. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_BUILD_DIR:-build}
fuzz_build_dir=${VELMORA_FUZZ_BUILD_DIR:-build-fuzz}
folders=(engine analysis report cli study studyoutput studyshell gui mainwindow shell resources tools bench tests fuzz)

[ -f "$build_dir/compile_commands.json" ] || bash scripts/build.sh

# Our sources (relative paths) that a build directory's compile database lists.
sources_in() {
  local database=$1/compile_commands.json file
  [ -f "$database" ] || return 0
  find "${folders[@]}" -name '*.cpp' 2>/dev/null | sort | while read -r file; do
    if grep -qF "\"file\": \"$PWD/$file\"" "$database"; then echo "$file"; fi
  done
}

run_clang_tidy() {  # <build dir> <files...>
  local dir=$1 log=$1/clang-tidy.log
  shift
  echo "clang-tidy: $# files"
  if printf '%s\n' "$@" | xargs -P 2 -n 1 clang-tidy -p "$dir" --quiet >"$log" 2>&1; then return 0; fi
  grep -vE '^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$' "$log" >&2
  return 1
}

run_cppcheck() {  # <build dir> <files...>
  local dir=$1 filters=() file revision
  shift
  echo "cppcheck: $# files"
  for file in "$@"; do filters+=("--file-filter=$file"); done
  # Left out: style advice (an algorithm for every loop, const on every
  # parameter) that changes no behaviour.
  # The moc output that sources include stops at an #error unless the moc
  # revision is defined; the real headers are not read, so define it here.
  revision=$(grep -rhoE 'Q_MOC_OUTPUT_REVISION != [0-9]+' "$dir" --include='*.moc' 2>/dev/null |
    head -n 1 | grep -oE '[0-9]+$' || true)
  cppcheck --project="$dir/compile_commands.json" "${filters[@]}" ${revision:+-DQ_MOC_OUTPUT_REVISION=$revision} \
    --std=c++20 --library=qt --library=tools/cppcheck-qt-extra.cfg --enable=warning,style,performance,portability --inline-suppr \
    --suppress=missingIncludeSystem --suppress=useStlAlgorithm --suppress=constParameter \
    --suppress=constParameterCallback --suppress=constVariable --error-exitcode=1 --quiet -j 2
}

status=0
# The checked-in .clang-format, applied to every source of ours.
echo "clang-format: checking"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "clang-format: run clang-format -i on the files above" >&2
  status=1
fi

declare -A seen=()
for dir in "$build_dir" "$fuzz_build_dir"; do
  files=()
  while read -r file; do
    [ -n "${seen[$file]:-}" ] || files+=("$file")
    seen[$file]=1
  done < <(sources_in "$dir")
  [ ${#files[@]} -gt 0 ] || continue
  echo "== $dir/compile_commands.json"
  run_clang_tidy "$dir" "${files[@]}" || status=1
  run_cppcheck "$dir" "${files[@]}" || status=1
done
[ "$status" -eq 0 ] && echo "lint: no findings"
exit "$status"
