#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing: the Debian
# packages listed in debian-packages.txt and the locked npm dependencies. Safe to re-run:
# it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Another apt-get (unattended upgrades on a shop PC, for one) may hold apt's locks for minutes.
LOCK_WAIT_SECONDS=1800
LISTS_LOCK=/var/lib/apt/lists/lock

# The process holding a POSIX lock on file $1, as "name (process N)"; nothing when it is free.
lock_holder() {
  local inode pid
  inode=$(stat -c %i "$1" 2>/dev/null) || return 0
  # /proc/locks: "1: POSIX ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF"; waiters, marked
  # "->", hold nothing.
  pid=$(awk -v inode="$inode" '$2 != "->" { split($6, id, ":"); if (id[3] == inode) { print $5; exit } }' /proc/locks)
  [[ -n $pid ]] && echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo unknown) (process $pid)"
  return 0
}

# apt-get update gives up at once when the package lists' lock is held (apt-get install waits
# for the dpkg lock itself, told to below), so the lists' lock is waited for here.
wait_for_lists_lock() {
  local holder start=$SECONDS said=-1
  while holder=$(lock_holder "$LISTS_LOCK") && [[ -n $holder ]]; do
    if ((SECONDS - start >= LOCK_WAIT_SECONDS)); then
      echo "$holder still holds $LISTS_LOCK after $((LOCK_WAIT_SECONDS / 60)) minutes; giving up" >&2
      return 1
    fi
    if ((said < 0 || SECONDS - said >= 30)); then
      echo "Waiting for $holder to release $LISTS_LOCK..."
      said=$SECONDS
    fi
    sleep 2
  done
}

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' scripts/debian-packages.txt)
# One query for the whole list; a package dpkg has never seen is left out of its answer. The
# status's second letter is the package's state: "i" for installed, held or not.
declare -A installed=()
while read -r state package; do
  [[ ${state:1:1} == i ]] && installed[$package]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for package in "${wanted[@]}"; do
  [[ -v installed[$package] ]] || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
  echo "Installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  # Only when the lock turned up between the wait and apt-get's attempt is update tried again.
  wait_for_lists_lock
  until "${sudo_cmd[@]}" apt-get update -q; do
    [[ -n $(lock_holder "$LISTS_LOCK") ]] || exit 1
    wait_for_lists_lock
  done
  # apt-get says once a second who holds the dpkg lock while it waits.
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout="$LOCK_WAIT_SECONDS" \
    "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install, so re-runs stay fast.
stamp=node_modules/.package-lock.json
if [[ ! -f "$stamp" || package-lock.json -nt "$stamp" ]]; then
  npm ci --no-audit --no-fund
fi
