#!/usr/bin/env bash
# Starts the standalone program from the build.
set -euo pipefail

cd "$(dirname "$0")/.."
exec "build/Quillatern 52 Editor Standalone" "$@"
