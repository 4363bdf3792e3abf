#!/usr/bin/env bash
# A program's man page and its --help name the same long options: every option --help lists
# is described in the page, and the page's OPTIONS section describes no option the program
# does not have.
#   test_man_options.sh PROGRAM MAN-PAGE.scd
set -euo pipefail
program=$1
page=$2

help=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" --help)
mapfile -t listed < <(grep -oE -- '(^|[ ,])--[a-z][a-z0-9-]*' <<<"$help" | grep -oE -- '--[a-z0-9-]+' | sort -u)
if [[ ${#listed[@]} -eq 0 ]]; then
  echo "no options found in the --help of $program:" >&2
  echo "$help" >&2
  exit 1
fi
# The page's OPTIONS section (up to the next top heading), where each option described heads
# its own paragraph in bold: *--option*
mapfile -t described < <(sed -n '/^# OPTIONS$/,/^# [A-Z]/p' "$page" | grep -E '^\*-' |
                         grep -oE -- '\*--[a-z0-9-]+\*' | tr -d '*' | sort -u)

status=0
undescribed=$(comm -23 <(printf '%s\n' "${listed[@]}") <(printf '%s\n' "${described[@]}"))
if [[ -n $undescribed ]]; then
  echo "$(basename "$page") does not describe:" $undescribed >&2
  status=1
fi
unknown=$(comm -13 <(printf '%s\n' "${listed[@]}") <(printf '%s\n' "${described[@]}"))
if [[ -n $unknown ]]; then
  echo "$(basename "$page") describes options that $(basename "$program") --help does not list:" $unknown >&2
  status=1
fi
[[ $status -eq 0 ]] && echo "${#listed[@]} options of $(basename "$program") in $(basename "$page"): ${listed[*]}"
exit $status
