#!/usr/bin/env bash
# Builds the Debian package as Debian builds its own (hardening flags, stripped, no RUNPATH) in
# its own build folder, and checks it the way a distribution would: lintian with every tag shown,
# the AppStream metadata, and the unpacked programs run from a scratch folder.
#   scripts/package.sh [BUILD-DIR]     default build-deb; the package lands in it
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${1:-build-deb}

fail() {
  echo "package: $*" >&2
  exit 1
}

echo "== build the package in $build"
# CMAKE_BUILD_TYPE None: only Debian's flags, as debhelper builds a CMake project.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DBOARDPANEL_DEB_PACKAGE=ON -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/boardpanel_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/boardpanel_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one package in $build, found: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "== $deb"
dpkg-deb --info "$deb"

echo "== lintian"
# Every tag fails the check, down to info and pedantic ones (the hardening tags are info):
# a tag is either fixed or overridden, with its reason, in packaging/lintian-overrides.
lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb" || fail "lintian tags (above) on $deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"

echo "== AppStream metadata"
# The one warning kept: the component id is not reverse-DNS, as the project has no domain.
metainfo=$scratch/usr/share/metainfo/boardpanel.metainfo.xml
report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || true
echo "$report"
if grep -E '^[EW]:' <<<"$report" | grep -vq ' cid-desktopapp-is-not-rdns '; then
  fail "appstreamcli reports errors or warnings on $metainfo"
fi

echo "== the unpacked programs"
failures=0
for program in boardpanel boardpanel-sim; do
  binary=$scratch/usr/bin/$program
  if readelf -d "$binary" | grep -Eq '\((RUNPATH|RPATH)\)'; then
    echo "package: $program has a RUNPATH or RPATH" >&2
    failures=$((failures + 1))
  fi
  # --version needs no display: none is given.
  status=0
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$binary" --version 2>&1) || status=$?
  if [[ $status -ne 0 ]]; then
    echo "package: $program --version failed (exit status $status; it must print its version without a display): $output" >&2
    failures=$((failures + 1))
  elif [[ $output != "$program $version" ]]; then
    echo "package: $program --version printed '$output', not '$program $version'" >&2
    failures=$((failures + 1))
  else
    echo "$program --version: $output"
  fi
done
[[ $failures -eq 0 ]] || fail "$failures check(s) of the unpacked programs failed (above)"
echo "== package $deb checked"
