#!/usr/bin/env bash
# Runs CMake's configure step quietly. When it fails, everything CMake said
# is shown: the lines before its error name what is missing (a pkg-config
# module, a Qt part), which tells the package to install.
#   configure.sh <cmake arguments>
set -euo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "configure failed: cmake $*" >&2
  exit 1
fi
