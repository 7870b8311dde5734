# Sourced by the scripts that install Debian packages before they run.

# Prints, one per line, the packages named that dpkg does not have installed.
missingPackages() { # package...
    local p
    for p in "$@"; do
        [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || echo "$p"
    done
}
