#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vorn with the simulated analyser
# replaying the bundled demo spectrum (unless OV_SIM_PATH is already set).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh"
export OV_SIM_PATH="${OV_SIM_PATH:-$here/build/bin/demo.spe}"
if [ ! -x "$here/build/bin/vorn" ]; then
  echo "run.sh: $here/build/bin/vorn was not built; see the build output above." >&2
  exit 1
fi
exec "$here/build/bin/vorn" "$@"
