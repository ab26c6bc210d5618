#!/usr/bin/env bash
# Starts the standalone program from the build.
set -euo pipefail

cd "$(dirname "$0")/.."
exec "build/Qln52Editor_artefacts/${1:-Release}/Standalone/Quillatern 52 Editor"
