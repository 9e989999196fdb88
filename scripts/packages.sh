# Installs Debian packages for the project's scripts; sourced by
# scripts/setup and scripts/fuzz. One installation at a time: a second of
# the project's commands started meanwhile (the README's two commands
# started together), or another package manager already at work, makes an
# installation wait for a bounded time instead of failing on the package
# manager's lock.

# How long to wait for another installation, in seconds.
packages_wait=600

packages_sudo=()
if [ "$(id -u)" -ne 0 ]; then packages_sudo=(sudo); fi

# The project's own installations, machine-wide (two clones install the same
# packages): whoever holds it checks what is missing again, then installs.
packages_lock_file=/tmp/qevkit-setup.lock
packages_lock_depth=0

# Prints those of the given packages that are not installed, one a line.
packages_missing() {
  local installed p
  # dpkg-query fails on a package it has never seen: that one is missing.
  installed="$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | awk '/ install ok installed$/ { print $1 }' || true)"
  for p in "$@"; do
    grep -qxF "$p" <<<"$installed" || echo "$p"
  done
}

# Takes the project's installation lock (file descriptor 8) for the script
# named `$1`, waiting for another of the project's commands that holds it.
# Taken again by the same script, it only counts.
packages_lock() {
  local who="$1"
  packages_lock_depth=$((packages_lock_depth + 1))
  [ "$packages_lock_depth" -eq 1 ] || return 0
  # Readable by everyone, so another user's command can wait on it too.
  [ -e "$packages_lock_file" ] || (umask 022 && : >>"$packages_lock_file") 2>/dev/null || true
  exec 8<"$packages_lock_file"
  if ! flock -n 8; then
    echo "$who: another of the project's commands is installing what it needs; waiting for it (up to $((packages_wait / 60)) minutes)"
    if ! flock -w "$packages_wait" 8; then
      echo "$who: the other installation still runs after $((packages_wait / 60)) minutes (it holds $packages_lock_file); run this again once it has finished" >&2
      exit 1
    fi
  fi
}

packages_unlock() {
  packages_lock_depth=$((packages_lock_depth - 1))
  [ "$packages_lock_depth" -eq 0 ] || return 0
  flock -u 8
  exec 8<&-
}

# apt-get with the arguments after `$1` (the script's name), as root. While
# another package manager holds one of its locks (the package lists', dpkg's,
# the download cache's) the command is tried again every few seconds, for up
# to packages_wait seconds: apt's own lock timeout covers dpkg's lock only.
packages_apt() {
  local who="$1"
  shift
  local errors status waiting=0
  local deadline=$((SECONDS + packages_wait))
  errors="$(mktemp)"
  while :; do
    status=0
    # apt's messages in English, so a lock it could not get is recognised;
    # the lock file descriptor is not passed on to what apt starts.
    "${packages_sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" 8<&- || status=$?
    if [ "$status" -eq 0 ] || ! grep -qE "Could not get lock|Unable to lock|Unable to acquire" "$errors"; then
      break
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$who: the package manager is still busy after $((packages_wait / 60)) minutes:" >&2
      cat "$errors" >&2
      echo "$who: run this again once the other installation has finished" >&2
      rm -f "$errors"
      exit 1
    fi
    if [ "$waiting" -eq 0 ]; then
      # On standard error: the install's own output is not shown.
      echo "$who: another installation holds the package manager's lock; waiting for it (up to $((packages_wait / 60)) minutes)" >&2
      waiting=1
    fi
    sleep 3
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$status"
}

# Installs those of the packages after `$1` (the script's name) that are
# missing, the package lists refreshed first; nothing when none is.
packages_install() {
  local who="$1"
  shift
  [ -n "$(packages_missing "$@")" ] || return 0
  packages_lock "$who"
  # Another command may have installed them while this one waited.
  local missing
  mapfile -t missing < <(packages_missing "$@")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "$who: installing ${missing[*]}"
    packages_apt "$who" update -qq
    packages_apt "$who" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  packages_unlock
}
