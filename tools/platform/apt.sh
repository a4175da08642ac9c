# Sourced by the set-up scripts.
#
# apt_install_current PACKAGE...: installs, with apt-get, every one of the packages that is
# missing and brings every one that is installed up to the archive's current version (through
# sudo when not root), so that this machine meets the packages a fresh one would.
apt_install_current() {
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    local stale
    stale="$(apt-get -s install --no-install-recommends "$@" 2>/dev/null |
        sed -n 's/^Inst \([^ ]*\).*/\1/p' | tr '\n' ' ')"
    if [ -z "$stale" ]; then
        return 0
    fi
    echo "Installing or upgrading: $stale"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "$@"
}
