#!/usr/bin/env bash
# Every long option a program's --help lists is described in its man page.
#   test_man_options.sh PROGRAM MAN-PAGE.scd
set -euo pipefail
program=$1
page=$2

help=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" --help)
mapfile -t options < <(grep -oE -- '(^|[ ,])--[a-z][a-z0-9-]*' <<<"$help" | grep -oE -- '--[a-z0-9-]+' | sort -u)
if [[ ${#options[@]} -eq 0 ]]; then
  echo "no options found in the --help of $program:" >&2
  echo "$help" >&2
  exit 1
fi

missing=()
for option in "${options[@]}"; do
  # The page marks an option in bold where it describes it: *--option*
  grep -qF -- "*$option*" "$page" || missing+=("$option")
done
if [[ ${#missing[@]} -ne 0 ]]; then
  echo "$(basename "$page") does not describe: ${missing[*]}" >&2
  exit 1
fi
echo "${#options[@]} options of $(basename "$program") described in $(basename "$page"): ${options[*]}"
