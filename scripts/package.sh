#!/usr/bin/env bash
# Builds the Debian source package and the binary packages from it with dpkg-buildpackage, as
# Debian's build machines do (debian/rules: hardening flags, the tests, stripped programs with a
# -dbgsym package), and checks them as a distribution would: lintian on the source and the
# binaries with every tag shown, the AppStream metadata, the unpacked programs run from a scratch
# folder. Then it builds the source package it made once more, in another folder, and checks that
# every .deb comes out the same to the byte.
#   scripts/package.sh [BUILD-DIR]     default build-deb; the packages land in BUILD-DIR/first
#   JOBS=N scripts/package.sh          build and test with N jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${1:-build-deb}
jobs=${JOBS:-$(nproc)}

fail() {
  echo "package: $*" >&2
  exit 1
}

# dpkg-buildpackage's output goes to a log; the end of it is shown when a build fails.
buildpackage() {
  local dir=$1 log=$2
  shift 2
  if ! (cd "$dir" && dpkg-buildpackage -us -uc -J"$jobs" "$@") > "$log" 2>&1; then
    tail -n 100 "$log" >&2
    fail "dpkg-buildpackage failed in $dir (whole log: $log)"
  fi
}

git rev-parse --is-inside-work-tree > /dev/null 2>&1 ||
  fail "run from a git clone: the source package is made of the files git tracks (and new ones it does not ignore)"
version=$(dpkg-parsechangelog -S Version)
# Configure, build and the packages' time stamps all take the release's time, so that the same
# source gives the same files whenever and wherever it is built.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp)
export SOURCE_DATE_EPOCH
tree=boardpanel-$version
rm -rf "$build/first" "$build/second"
mkdir -p "$build/first/$tree" "$build/second"
build=$(cd "$build" && pwd)

echo "== source and binary packages of $version in $build/first"
# The working tree as it stands: the tracked files and new ones git does not ignore, so without
# build folders. Files deleted but not yet committed are left out.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [[ -e $file || -L $file ]] && printf '%s\0' "$file"; done |
  tar --create --null --files-from=- | tar --extract --directory="$build/first/$tree"
start=$(date +%s)
buildpackage "$build/first/$tree" "$build/first.log"
first_seconds=$(($(date +%s) - start))
changes=$build/first/boardpanel_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).changes
deb=$build/first/boardpanel_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb
[[ -f $changes && -f $deb ]] || fail "dpkg-buildpackage made no $changes and $deb"
grep -E '^ [0-9a-f]{32} ' "$changes" | awk '{print "  " $5 " (" $2 " bytes)"}'
dpkg-deb --info "$deb"
echo "(built and tested in ${first_seconds} s)"

echo "== lintian"
# Every tag fails the check, down to info, pedantic and experimental ones (the hardening tags are
# info): a tag is either fixed or overridden, with its reason, in debian/*lintian-overrides.
lintian -I -E --pedantic --fail-on error,warning,info,pedantic,experimental "$changes" ||
  fail "lintian tags (above) on $changes"
echo "no tags"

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

echo "== the same source package built again in $build/second"
# From the .dsc just made, as a build machine gets it. The tests ran in the first build; this one
# only has to give the same files.
dpkg-source --no-check -x "$build/first/boardpanel_$version.dsc" "$build/second/$tree" > /dev/null
start=$(date +%s)
DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" buildpackage "$build/second/$tree" "$build/second.log" -b
again_seconds=$(($(date +%s) - start))
differing=0
for first in "$build"/first/*.deb; do
  second=$build/second/$(basename "$first")
  if cmp -s "$first" "$second"; then
    echo "$(basename "$first"): identical"
  else
    echo "package: $(basename "$first") differs between the two builds (diffoscope shows where)" >&2
    differing=$((differing + 1))
  fi
done
[[ $differing -eq 0 ]] || fail "$differing package(s) not reproducible"
echo "(built again in ${again_seconds} s)"
echo "== packages in $build/first checked: lintian clean, reproducible"
