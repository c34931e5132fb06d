# The Debian package installer that tools/setup.sh and tools/setup-web.sh share (sourced, not run).
# Everything it and apt print goes to standard error. It installs as root or through sudo.
#
# Another package manager at work (a machine still installing its updates) holds apt's locks. The
# first try gives up on a lock at once, so that the wait is announced; the tries after it let apt
# wait for the dpkg lock itself (its lock timeout) and are repeated on the package lists' and
# archives' locks, which apt never waits for, until BEASTWAY_APT_WAIT seconds (default 900) are up.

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
  local err status locked waiting=0 deadline=$((SECONDS + setup_apt_wait))
  local - # apt's own status through the pipe that copies its errors
  set +e -o pipefail
  err=$(mktemp)
  while :; do
    if [ "$waiting" -eq 0 ]; then # the first try's errors shown as they come
      { "${setup_apt_cmd[@]}" -o DPkg::Lock::Timeout=0 "$@" 2>&1 >&4 | tee "$err"; } 4>&2 >&2
    else # the tries while waiting keep theirs for the end
      "${setup_apt_cmd[@]}" -o DPkg::Lock::Timeout=$((deadline - SECONDS)) "$@" >&2 2>"$err"
    fi
    status=$?
    locked=0
    grep -q -E 'Could not get lock|Unable to (lock|acquire)' "$err" && locked=1
    [ "$status" -ne 0 ] && [ "$locked" -eq 1 ] && [ "$SECONDS" -lt "$deadline" ] || break
    if [ "$waiting" -eq 0 ]; then
      echo "$name: another package manager holds apt's lock; waiting for it (up to ${setup_apt_wait} s)" >&2
      waiting=1
    fi
    sleep 5
  done
  [ "$waiting" -eq 1 ] && cat "$err" >&2
  rm -f "$err"
  if [ "$status" -ne 0 ] && [ "$locked" -eq 1 ]; then
    echo "$name: another package manager still holds apt's lock after ${setup_apt_wait} s" >&2
  elif [ "$status" -ne 0 ]; then
    echo "$name: 'apt-get $*' failed with status $status (apt's message is above)" >&2
  fi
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
