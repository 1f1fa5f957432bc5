# Sourced by scripts/run and scripts/test: installs the Debian packages the build
# needs that are not yet present (apt-get as root, through sudo otherwise; when
# neither is possible, prints the line to run and fails).
VELMORA_PACKAGES="build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev qt6-base-dev qt6-svg-dev fonts-dejavu-core poppler-utils clang libclang-rt-14-dev liblapack-dev
  libcminpack-dev"

velmora_install_missing() {
  local missing=()
  local p
  for p in $VELMORA_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local apt=(apt-get)
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      apt=(sudo apt-get)
    else
      echo "Please install the missing packages first:" >&2
      echo "  sudo apt-get install -y ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${apt[@]}" update -qq || return 1
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" || return 1
}
