#!/usr/bin/env bash
# Sets up, builds, and starts the program on the sample database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/bin/Kelvarion
