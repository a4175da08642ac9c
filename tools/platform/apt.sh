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
    # Nothing to do when a dry run would install or upgrade nothing; a dry run that fails (a
    # name the archive does not know) goes on to the real one, which says why.
    local plan
    if plan="$(apt-get -s install --no-install-recommends "$@" 2>&1)" &&
        ! grep -q '^Inst ' <<<"$plan"; then
        return 0
    fi
    echo "Installing or upgrading: $(sed -n 's/^Inst \([^ ]*\).*/\1/p' <<<"$plan" | tr '\n' ' ')"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "$@"
}
