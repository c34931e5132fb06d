# The Debian package installer that tools/setup.sh and tools/setup-web.sh share (sourced, not run).
# Everything it and apt print goes to standard error. It installs as root or through sudo.
#
# Another package manager at work (a machine still installing its updates) holds apt's locks. apt
# itself waits for the dpkg lock when given a timeout; the package lists' and archives' locks it
# gives up on at once, so a failure on a lock is tried again here, until BEASTWAY_APT_WAIT seconds
# (default 900) have gone by.

setup_apt_wait=${BEASTWAY_APT_WAIT:-900}
if [ "$(id -u)" -eq 0 ]; then
  setup_apt_cmd=(env DEBIAN_FRONTEND=noninteractive apt-get)
else
  setup_apt_cmd=(sudo env DEBIAN_FRONTEND=noninteractive apt-get)
fi

# setup_missing PACKAGE...: prints, one a line, those of the packages that are not installed.
setup_missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# setup_apt_get NAME ARG...: apt-get ARG..., waiting for another package manager's locks; fails
# with a message naming the command when apt fails for any other reason.
setup_apt_get() {
  local name=$1
  shift
  local err status told=0 deadline=$((SECONDS + setup_apt_wait))
  err=$(mktemp)
  while :; do
    status=0
    "${setup_apt_cmd[@]}" -o DPkg::Lock::Timeout="$setup_apt_wait" "$@" \
      >&2 2> >(tee "$err" >&2) || status=$?
    wait $! 2>/dev/null || true # tee has copied all of apt's message
    [ "$status" -eq 0 ] && break
    if grep -q -E 'Could not get lock|Unable to (lock|acquire)' "$err" && [ "$SECONDS" -lt "$deadline" ]; then
      if [ "$told" -eq 0 ]; then
        echo "$name: another package manager holds apt's lock; waiting for it (up to ${setup_apt_wait} s)" >&2
        told=1
      fi
      sleep 5
      continue
    fi
    echo "$name: 'apt-get $*' failed with status $status (apt's message is above)" >&2
    break
  done
  rm -f "$err"
  return "$status"
}

# setup_apt_install NAME PACKAGE...: installs the packages (the caller has left out those installed).
setup_apt_install() {
  local name=$1
  shift
  [ $# -eq 0 ] && return 0
  echo "$name: installing $*" >&2
  if ! setup_apt_get "$name" update -qq ||
    ! setup_apt_get "$name" install -y -qq --no-install-recommends "$@"; then
    echo "$name: could not install $* (is the package registry reachable?)" >&2
    return 1
  fi
}
