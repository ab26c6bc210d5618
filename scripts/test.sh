#!/usr/bin/env bash
# Installs, builds and runs every test, under a virtual display for the interface tests.
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/setup.sh "${1:-Release}"
python3 scripts/check-layering.py
xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    ctest --test-dir build --output-on-failure
