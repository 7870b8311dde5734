#!/usr/bin/env bash
# Runs the test command (bash scripts/test.sh) in a fresh Debian 13 root:
# the root is built with mmdebstrap from the Debian mirror this machine's apt
# already uses, the packages the scripts name are installed in it as root,
# then a copy of this tree is tested there by an ordinary user (no sudo) with
# an ordinary user's PATH. Needs root on this machine.
#
# The root is kept in $ORDER_ROOT_CACHE (default /var/cache/order-ci) and
# reused while it is current: younger than $ORDER_ROOT_MAX_DAYS days (default
# 7) and built from the same package lists (scripts/setup-deps.sh,
# scripts/lib/packages.sh and the suites it names, scripts/package.sh,
# debian/control).
#
# The root's processes run in their own mount and PID namespaces with their
# own /proc, /sys, /dev, /dev/pts, /dev/shm and /tmp (the tests also in a
# network namespace with only a loopback device): every mount and every
# process started in there goes when the namespace ends, however the run ends.
#
# Usage: bash scripts/debian13-root.sh [--rebuild] [--build-only | --shell [COMMAND]]
#   --rebuild     build a new root even if the kept one is current
#   --build-only  build (or check) the root and install the packages, no tests
#   --shell       a shell (or COMMAND) as the test user in the copy of the tree
#                 that the last run tested, for looking into a failure
# Ends with the test command's own "N passed, N failed" line and its status.
set -euo pipefail
cd "$(dirname "$0")/.."
suite=trixie
cache=${ORDER_ROOT_CACHE:-/var/cache/order-ci}
maxDays=${ORDER_ROOT_MAX_DAYS:-7}
root=$cache/debian13
user=tester
rebuild= buildOnly= shell= command=
while [ $# -gt 0 ]; do
  case $1 in
  --rebuild) rebuild=1 ;;
  --build-only) buildOnly=1 ;;
  --shell) shell=1 command=${2:-} && break ;;
  *)
    echo "usage: bash scripts/debian13-root.sh [--rebuild] [--build-only | --shell [COMMAND]]" >&2
    exit 2
    ;;
  esac
  shift
done
say() { echo "debian13-root: $*"; }
if [ "$(id -u)" -ne 0 ]; then
  say "needs root (it builds and enters a Debian root)" >&2
  exit 2
fi
# What building and entering the root needs here (mmdebstrap, unshare and
# pivot_root, git, ip), installed as setup-deps.sh installs its packages.
source scripts/lib/packages.sh
source scripts/lib/summary.sh
source scripts/lib/tree.sh
installPackages debian13-root mmdebstrap util-linux git iproute2

# The Debian archive and its security archive as apt here is configured
# (sources.list or deb822 files alike), for the same suites in Debian 13.
hostCodename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirrors() {
  apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
    sort -u | while read -r uri release; do
      case $release in
      "$hostCodename" | stable | oldstable) echo "deb $uri $suite main" ;;
      "$hostCodename"-updates | *stable-updates) echo "deb $uri $suite-updates main" ;;
      "$hostCodename"-security | *stable-security) echo "deb $uri $suite-security main" ;;
      esac
    done | sort -u
}
sources=$(mirrors)
if ! grep -q " $suite main\$" <<<"$sources"; then
  say "found no Debian archive for $hostCodename in apt's configuration (apt-get indextargets)" >&2
  exit 2
fi

# passwd: useradd for the test user; mount: umount for entering the root
# (below). The rest comes from the scripts.
bootstrap=(--mode=root --variant=apt --include=passwd,mount)

# What the root was built from: a change to any package list means a new root.
key=$(cat scripts/setup-deps.sh scripts/lib/packages.sh "${suitesWithPackages[@]}" \
        scripts/package.sh debian/control - <<<"$sources ${bootstrap[*]}" | sha256sum | cut -d' ' -f1)

mkdir -p "$cache"
exec 9>"$cache/debian13.lock"
if ! flock -n 9; then
  say "waiting for another run that uses $root"
  flock 9
fi

# Runs a command in ROOT as root, in fresh mount and PID namespaces: the
# root's own /proc, /sys, a /dev with only the usual devices, its own
# pseudo-terminals, /dev/shm and /tmp. pivot_root rather than chroot, so that
# programs in there may make user namespaces of their own. With --no-net also
# in a network namespace with only a loopback device: X and D-Bus servers
# listen on abstract sockets too, which a private /tmp does not keep apart
# from this machine's (a client in the root would reach an X server outside).
inRoot() {
  local net=
  if [ "$1" = --no-net ]; then net=--net; shift; fi
  unshare --mount --pid --fork --kill-child --propagation private ${net:+"$net"} -- \
    bash -euc '
      net=$1 r=$2; shift 2
      if [ -n "$net" ]; then ip link set lo up; fi
      mount --bind "$r" "$r"
      mount -t proc -o nosuid,nodev,noexec proc "$r/proc"
      mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$r/sys"
      mount -t tmpfs -o nosuid,mode=755 dev "$r/dev"
      for d in null zero full random urandom tty; do
        touch "$r/dev/$d"
        mount --bind "/dev/$d" "$r/dev/$d"
      done
      mkdir "$r/dev/pts" "$r/dev/shm"
      mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$r/dev/pts"
      ln -s pts/ptmx "$r/dev/ptmx"
      ln -s /proc/self/fd "$r/dev/fd"
      ln -s /proc/self/fd/0 "$r/dev/stdin"
      ln -s /proc/self/fd/1 "$r/dev/stdout"
      ln -s /proc/self/fd/2 "$r/dev/stderr"
      mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$r/dev/shm"
      mount -t tmpfs -o nosuid,nodev,mode=1777 tmp "$r/tmp"
      cd "$r"
      pivot_root . .
      umount -l .
      cd /
      exec "$@"
    ' inRoot "$net" "$@"
}

# The long steps run in a process group of their own, which cleanUp stops if
# this script is stopped first: left running, a step would go on building a
# root that is being removed, or keep the root's namespaces alive.
stepGroup=
step() {
  local rc=0
  set -m
  "$@" </dev/null &
  stepGroup=$!
  set +m
  wait "$stepGroup" || rc=$?
  stepGroup=
  return "$rc"
}

# The namespaces leave nothing mounted, which this checks on every way out;
# a root half built (mmdebstrap stopped) goes, without crossing into
# anything still mounted in it.
cleanUp() {
  local mounts dir
  if [ -n "$stepGroup" ]; then
    kill -TERM -- "-$stepGroup" 2>/dev/null || true
    wait "$stepGroup" 2>/dev/null || true
  fi
  mounts=$(findmnt -rn -o TARGET || true)
  for dir in "$root.new" "$root"; do
    if grep -q "^$dir\(/\|\$\)" <<<"$mounts"; then
      say "unmounting what is left under $dir"
      umount -R -l "$dir" 2>/dev/null || true
    fi
  done
  rm -rf --one-file-system "$root.new"
}
trap cleanUp EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

current() {
  [ -z "$rebuild" ] && [ -f "$root/.order-root-key" ] &&
    [ "$(cat "$root/.order-root-key")" = "$key" ] &&
    [ -n "$(find "$root/.order-root-key" -mtime -"$maxDays")" ]
}

# The Windows steps (MinGW-w64 and Wine) run once a CI run, on the machine:
# neither their packages nor their tests in the root.
noWindows=ZONMERE_WINDOWS=0

# The packages, as root: everything the test command would otherwise install
# with sudo, the suites' packages included.
installInRoot() {
  inRoot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$noWindows" \
    bash -ec "cd /root/order-deps && bash scripts/setup-deps.sh"
}

times=()
if current; then
  say "reusing $root (built $(date -r "$root/.order-root-key" '+%F %R'))"
else
  rm -rf --one-file-system "$root.new"
  say "building a Debian 13 root in $root from:"
  sed 's/^/  /' <<<"$sources"
  started=$(date +%s)
  mapfile -t sourceLines <<<"$sources"
  step mmdebstrap --quiet "${bootstrap[@]}" "$suite" "$root.new" "${sourceLines[@]}"
  times+=("mmdebstrap $(($(date +%s) - started)) s")
  started=$(date +%s)
  copyTree --history "$root.new/root/order-deps"
  if ! step installInRoot "$root.new" >"$cache/debian13-install.log" 2>&1; then
    tail -n 40 "$cache/debian13-install.log"
    say "installing the packages failed (log: $cache/debian13-install.log)"
    exit 1
  fi
  rm -rf "$root.new/root/order-deps"
  inRoot "$root.new" useradd -m -s /bin/bash "$user"
  times+=("packages $(($(date +%s) - started)) s")
  echo "$key" >"$root.new/.order-root-key"
  rm -rf --one-file-system "$root"
  mv "$root.new" "$root"
fi
[ -n "$buildOnly" ] && { say "ready (${times[*]:-kept root})"; exit 0; }

# As the test user, with nothing of this shell's environment but JOBS (and
# no Windows steps).
asUser() {
  local pass=()
  [ -n "${JOBS:-}" ] && pass+=("JOBS=$JOBS")
  inRoot --no-net "$root" runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" \
    LOGNAME="$user" SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$noWindows" "${pass[@]}" \
    bash -c "cd ~/order 2>/dev/null || cd; $1"
}
if [ -n "$shell" ]; then
  asUser "${command:-exec bash -i}"
  exit
fi

started=$(date +%s)
home=$root/home/$user
copyTree --history "$home/order"
# The user's numbers in the root, which this machine need not know by name.
chown -R "$(awk -F: -v u="$user" '$1 == u { print $3 ":" $4 }' "$root/etc/passwd")" "$home/order"
say "running bash scripts/test.sh as $user in $root"
testCommand() { asUser 'exec bash scripts/test.sh' 2>&1 | tee "$cache/debian13-test.log"; }
status=0
step testCommand || status=$?
times+=("test command $(($(date +%s) - started)) s")
say "times: ${times[*]} (log: $cache/debian13-test.log)"
if ! readCounts "$cache/debian13-test.log"; then
  say "the test command ended without its summary line (status $status)"
  summaryLine 0 1
  exit 1
fi
summaryLine "$countPassed" "$countFailed"
exit "$status"
