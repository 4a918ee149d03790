#!/usr/bin/env bash
# Installs what sortilo needs to build, test and run on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    cmake ninja-build g++ pkg-config ccache \
    qt6-base-dev qt6-multimedia-dev libqt6svg6-dev qt6-qpa-plugins qt6-translations-l10n \
    libxcb1-dev libzip-dev libdeflate-dev libpugixml-dev libespeak-ng-dev espeak-ng-data libsodium-dev \
    libgtest-dev libgmock-dev libbenchmark-dev \
    gstreamer1.0-plugins-good fonts-wqy-microhei fonts-arphic-uming \
    cups-client xvfb xauth \
    dpkg-dev file >/dev/null
# The office layer converts legacy .doc/.xls and prints through LibreOffice.
if ! command -v soffice >/dev/null 2>&1; then
    $SUDO apt-get install -y -qq --no-install-recommends libreoffice-writer-nogui libreoffice-calc-nogui >/dev/null
fi
