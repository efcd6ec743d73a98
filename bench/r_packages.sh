# Sourced by the comparison scripts: RequireRPackages NAME:DEBIAN_PACKAGE ...
# makes sure Rscript and each R library are there, installing the missing
# Debian packages as root (elsewhere it names them and exits 1).
RequireRPackages() {
  local missing=() pair
  command -v Rscript >/dev/null 2>&1 || missing+=(r-base-core)
  for pair in "$@"; do
    Rscript -e "library(${pair%%:*})" >/dev/null 2>&1 || missing+=("${pair#*:}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing: ${missing[*]}: run 'apt-get install ${missing[*]}' as root" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
