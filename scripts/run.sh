#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vorn with the simulated analyser
# replaying the bundled demo spectrum (unless OV_SIM_PATH is already set).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh"
export OV_SIM_PATH="${OV_SIM_PATH:-$here/build/bin/demo.spe}"
if [ -x "$here/build/bin/vorn" ]; then
  exec "$here/build/bin/vorn" "$@"
fi
echo "Built into $here/build/bin. The main window is not there yet; the simulated"
echo "analyser replays $OV_SIM_PATH through libravlink.so."
