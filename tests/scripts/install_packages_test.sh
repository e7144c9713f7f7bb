#!/usr/bin/env bash
# What scripts/install-packages asks apt for: a Linux build no Windows package, a Windows build the
# cross-compiler and wine and nothing that only the Linux build uses. Stand-ins for dpkg-query (nothing
# is installed), apt-get and sudo write down what they are asked instead of doing it.
#   install_packages_test.sh <scripts/install-packages>
set -euo pipefail
install_packages=$1

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

stand_ins=$(mktemp -d)
trap 'rm -rf "$stand_ins"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$stand_ins/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/asked"\n' "$stand_ins" >"$stand_ins/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$stand_ins/sudo"
chmod +x "$stand_ins"/*

# The packages that one run asked apt-get to install, one a line.
installed_by() {
    rm -f "$stand_ins/asked"
    PATH=$stand_ins:$PATH "$install_packages" "$@" >/dev/null
    grep '^apt-get install ' "$stand_ins/asked" | tr ' ' '\n' | grep -v -e '^-' -e '=' | tail -n +3
}

linux=$(installed_by)
windows=$(installed_by --windows)
for package in cmake ninja-build nlohmann-json3-dev libfmt-dev libgtest-dev; do
    grep -qx "$package" <<<"$linux" || fail "the Linux build lacks $package"
    grep -qx "$package" <<<"$windows" || fail "the Windows build lacks $package"
done
for package in g++ libbenchmark-dev libcli11-dev libxml2-utils strace; do
    grep -qx "$package" <<<"$linux" || fail "the Linux build lacks $package"
    ! grep -qx "$package" <<<"$windows" || fail "the Windows build installs the Linux build's $package"
done
for package in g++-mingw-w64-x86-64-posix mingw-w64-tools wine64; do
    grep -qx "$package" <<<"$windows" || fail "the Windows build lacks $package"
    ! grep -qx "$package" <<<"$linux" || fail "the Linux build installs the Windows build's $package"
done
echo "install-packages: every check passed"
