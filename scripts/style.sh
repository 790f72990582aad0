#!/usr/bin/env bash
# The style checks of `make test`:
#   1. every C++ file of the tree is formatted as .clang-format says (clang-format --dry-run);
#   2. the C++ sources changed are clean under .clang-tidy (clang-tidy, with the build's
#      compile_commands.json).
#
#   scripts/style.sh [--build DIR] [--base REV] [--jobs N]   check (exit 1 on any finding)
#   scripts/style.sh --apply                                 format every C++ file in place
#
# "Changed", for clang-tidy: the files that differ between REV and the working tree. REV is
# --base, else $STYLE_BASE, else the first parent of HEAD, so that on a clean clone of main the
# check covers what the last commit (or merge) brought in. A shallow clone fetches that parent;
# without one at all (no remote to fetch it from) every source is checked, which is slow (about
# 26 minutes of CPU). A changed header brings its own source pair along; a file whose change is
# only its format is left out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build/main}
base=${STYLE_BASE:-}
jobs=${JOBS:-$(nproc)}
apply=0
while [ $# -gt 0 ]; do
  case "$1" in
    --apply) apply=1 ;;
    --build) build=$2; shift ;;
    --base) base=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    *) echo "style.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

format=$(command -v clang-format-14 || command -v clang-format || true)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$format" ] || [ -z "$tidy" ]; then
  echo "style.sh: clang-format-14 and clang-tidy-14 are needed (scripts/deps.sh installs them)" >&2
  exit 2
fi

# Every C++ file git knows of (the tree has no vendored sources).
cpp_files() { git ls-files -z -- '*.cpp' '*.h'; }

if [ "$apply" = 1 ]; then
  cpp_files | xargs -0 -P "$jobs" -n 16 "$format" -i
  exit 0
fi

status=0

start=$(date +%s)
# the names of the files whose format differs (clang-format --dry-run -Werror fails on them)
unformatted=$(cpp_files | xargs -0 -P "$jobs" -n 1 sh -c '"$0" --dry-run -Werror "$1" 2> /dev/null || echo "$1"' "$format" | sort)
if [ -n "$unformatted" ]; then
  echo "$unformatted" | sed 's/^/  not formatted: /' >&2
  echo "style.sh: $(echo "$unformatted" | wc -l) files are not formatted as .clang-format says:" \
    "see \`$format --dry-run FILE\`, or format them all with scripts/style.sh --apply" >&2
  status=1
fi
echo "style.sh: format check of $(cpp_files | tr -cd '\0' | wc -c) files in $(($(date +%s) - start)) s"

if [ ! -f "$build/compile_commands.json" ]; then
  echo "style.sh: $build/compile_commands.json is missing: configure the build first (make build)" >&2
  exit 2
fi

if [ -z "$base" ]; then
  # a shallow clone of one commit has no parent to compare with: fetch it if there is a remote
  if ! git rev-parse -q --verify HEAD^1 > /dev/null && [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    git fetch -q --deepen=1 2> /dev/null || true
  fi
  if git rev-parse -q --verify HEAD^1 > /dev/null; then base=HEAD^1; fi
fi
if [ -n "$base" ]; then
  changed=$( { git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
  what="changed since $(git rev-parse --short "$base")"
else
  changed=$(git ls-files -- '*.cpp')
  what="all (no parent commit to compare with)"
fi

# A file whose change is its format alone (the whole-tree format commit, a merge of one) needs no
# new look: its base version, formatted, is what it is now.
if [ -n "$base" ] && [ -n "$changed" ]; then
  changed=$(echo "$changed" | tr '\n' '\0' | xargs -0 -P "$jobs" -n 1 sh -c '
    if git cat-file -e "$1:$2" 2> /dev/null &&
        git show "$1:$2" | "$0" --assume-filename="$2" | cmp -s - "$2"; then :; else echo "$2"; fi' \
    "$format" "$base" | sort)
fi

# The sources to run clang-tidy on: the changed ones, and the source pair of a changed header,
# as far as the build compiles them (the window's sources only where the build has them).
sources=$(
  for f in $changed; do
    case "$f" in
      *.h) [ -f "${f%.h}.cpp" ] && echo "${f%.h}.cpp" ;;
      *) echo "$f" ;;
    esac
  done | sort -u | while read -r f; do
    grep -q "\"file\": \"$PWD/$f\"" "$build/compile_commands.json" && echo "$f"
  done || true)

start=$(date +%s)
if [ -n "$sources" ]; then
  if ! echo "$sources" | tr '\n' '\0' |
      xargs -0 -P "$jobs" -n 1 "$tidy" -p "$build" --quiet --warnings-as-errors='*' 2> /dev/null; then
    echo "style.sh: clang-tidy has findings (above)" >&2
    status=1
  fi
fi
echo "style.sh: clang-tidy of $(echo "$sources" | grep -c . || true) sources ($what) in $(($(date +%s) - start)) s"
exit $status
