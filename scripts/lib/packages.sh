# Sourced by every script that installs Debian packages, so that all of them
# install the same way: as root directly, otherwise through sudo (without a
# prompt when there is no terminal to answer it); when neither works the
# script stops and names the one command that installs everything.

# The suites in scripts/test.d/ that need packages of their own. Each takes
# --install-only, which installs all of them (whatever CROSS_ARCHES and the
# like ask for) and does nothing else; scripts/setup-deps.sh runs every one.
suitesWithPackages=(scripts/test.d/cross.sh scripts/test.d/packaging.sh)

# The Windows build and its tests under Wine (the cross suite's win64 and
# win32, the packaging suite's zips) need these; wine32 is of the i386
# architecture, which installPackages adds to dpkg.
windowsPackages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wine32:i386 zip unzip)

# Whether the Windows steps run here: on an amd64 machine, unless
# ZONMERE_WINDOWS=0 says not to (CI's Debian 13 root: one run of them a CI
# run, on the machine, is enough).
windowsWanted() {
    [ "${ZONMERE_WINDOWS:-1}" != 0 ] && [ "$(dpkg --print-architecture)" = amd64 ]
}

# Prints, one per line, the packages named that dpkg does not have installed.
missingPackages() { # package...
    local p
    for p in "$@"; do
        [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || echo "$p"
    done
}

# Installs those of the packages that are missing; WHO names the script in
# what it says. Exits the script when they cannot be installed.
installPackages() { # who package...
    local who=$1 missing p
    shift
    mapfile -t missing < <(missingPackages "$@")
    [ "${#missing[@]}" -gt 0 ] || return 0
    # A package of another architecture (wine32:i386) needs that architecture
    # added to dpkg first, and the package lists read again.
    newArchitectures=()
    for p in "${missing[@]}"; do
        [[ $p == *:* ]] || continue
        [ "${p#*:}" = "$(dpkg --print-architecture)" ] && continue
        [[ " $(dpkg --print-foreign-architectures | tr '\n' ' ') " == *" ${p#*:} "* ]] ||
            newArchitectures+=("${p#*:}")
    done
    aptAsRoot "$who" "${missing[*]}" install --no-install-recommends "${missing[@]}"
}

# Runs apt-get ARGUMENT... as root, saying that it installs WHAT; apt-get
# update first, once for a script and the scripts it starts. Exits the script
# when it fails. The architectures in newArchitectures are added to dpkg
# first.
newArchitectures=()
aptAsRoot() { # who what argument...
    local who=$1 what=$2 asRoot=()
    shift 2
    if [ "$(id -u)" -ne 0 ]; then
        if [ -t 0 ]; then asRoot=(sudo); else asRoot=(sudo -n); fi
        command -v sudo >/dev/null || asRoot=(false)
    fi
    if [ "${asRoot[0]:-}" != false ]; then
        echo "$who: installing $what"
        local arch
        for arch in "${newArchitectures[@]}"; do
            "${asRoot[@]}" dpkg --add-architecture "$arch" && packagesUpdated=
        done
        newArchitectures=()
        if { [ -n "${packagesUpdated:-}" ] || "${asRoot[@]}" apt-get update -q >/dev/null; } &&
            "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive \
                apt-get -o DPkg::Lock::Timeout=300 -y -q "$@" >/dev/null; then
            export packagesUpdated=1
            return 0
        fi
    fi
    if [ "$(id -u)" -eq 0 ]; then
        echo "$who: apt-get could not install $what" >&2
    else
        echo "$who: $what must be installed as root; run once:" \
            "sudo bash scripts/setup-deps.sh" >&2
    fi
    exit 1
}
