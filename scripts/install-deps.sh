#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run the panel.
# Idempotent: when everything is there it only asks dpkg and returns.
#   scripts/install-deps.sh           build and test tools, Qt 6, the Japanese fonts, and the peers
#                                     (ser2net, mosquitto, minicom) and packaging tools the tests use
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-serialport-dev qt6-qpa-plugins libgl-dev
  qt6-tools-dev qt6-l10n-tools    # translations: the CMake functions, lupdate and lrelease
  qt6-translations-l10n           # Qt's own texts in Japanese, at run time
  fonts-ipafont-gothic
  fonts-wqy-zenhei                # a Chinese-first font, to test that Japanese text keeps a Japanese face
  locales                         # glibc's locale sources: a test makes ja_JP.UTF-8 in a folder of its own
  clang-14 libclang-rt-14-dev    # fuzzers and sanitizers
  xvfb xdotool x11-utils python3  # the real-window test
  qt6-gtk-platformtheme imagemagick  # the window under a dark GTK theme, compared pixel for pixel
  minicom                         # a terminal program beside the panel, in the lock tests
  dpkg-dev debhelper scdoc lintian appstream  # the Debian package: its build, man pages, its checks
  libmosquitto-dev                # publishing to an MQTT broker (the run-time libmosquitto1 follows)
  mosquitto mosquitto-clients     # the broker and its clients, for the publishing tests
  openssl                         # the TLS test makes its own certificates
  ser2net                         # the network ports' tests: a board shared over TCP
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Debian starts ser2net as a service that shares this machine's serial ports on localhost. The
# tests run ser2net of their own; a service that was not there before is not left running.
if [[ " ${missing[*]} " == *" ser2net "* ]] && command -v systemctl >/dev/null; then
  $sudo systemctl disable --now ser2net >/dev/null 2>&1 || true
fi
