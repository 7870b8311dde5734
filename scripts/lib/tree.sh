# Sourced by the scripts that work on a copy of the tree (the packages are
# built in one, the Debian 13 root tests one).

# Copies the tree in the current folder to DEST: the files git tracks and the
# new ones it does not ignore (so no build folders), as they are now; with
# --history also the git history, so that git works in the copy as here.
copyTree() { # [--history] dest
    local history=
    if [ "$1" = --history ]; then history=1; shift; fi
    local dest=$1
    rm -rf "$dest"
    if [ -n "$history" ]; then
        git clone -q --no-checkout . "$dest"
    else
        mkdir -p "$dest"
    fi
    git ls-files -z -c -o --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf - | tar -xf - -C "$dest"
    if [ -n "$history" ]; then git -C "$dest" reset -q; fi
}
