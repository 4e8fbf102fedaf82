#!/bin/sh
# Installs the Debian packages that building (deps.sh build) or building and
# testing (deps.sh test) needs, when any of them is missing. Packages of
# another architecture are named with it (wine32:i386, which runs the 32-bit
# Windows program); that architecture is added to dpkg's only when one of
# them is missing.
set -e
build_packages="cmake ninja-build make g++ pkg-config libfltk1.3-dev libzip-dev libpng-dev zlib1g-dev"
test_packages="$build_packages libgtest-dev xvfb xauth xdotool x11-apps x11-utils imagemagick unzip zip
  openjdk-17-jdk-headless
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine32:i386 wine64 wine
  icoutils libxml2-utils desktop-file-utils osslsigncode openssl locales"

case "${1:-build}" in
    build) wanted=$build_packages ;;
    test) wanted=$test_packages ;;
    *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

missing=
for p in $wanted; do
    status=$(dpkg-query -W -f '${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
for p in $missing; do
    case $p in
        *:*)
            arch=${p#*:}
            if [ "$arch" != "$(dpkg --print-architecture)" ] &&
                ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
                echo "Adding the $arch architecture to dpkg"
                $sudo dpkg --add-architecture "$arch"
            fi
            ;;
    esac
done
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
