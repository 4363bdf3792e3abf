#!/usr/bin/env bash
# The designed window under a dark desktop theme (Qt's GTK platform theme with Adwaita's dark
# variant) on a real X server: it draws exactly as under no theme at all, while the plot beside
# it does take the dark theme (which shows the theme really was in force).
#   test_dark_theme.sh <boardpanel> <boardpanel-sim>
set -euo pipefail
source "$(dirname "$0")/screen_and_board.sh"
panel=$1 sim=$2
in_english
theme_plugin=$(find /usr/lib -path '*qt6/plugins/platformthemes/libqgtk3.so' -print -quit)
[[ -n "$theme_plugin" ]] || fail "qt6-gtk-platformtheme is not installed"
start_screen 1480x800

# The part of the window that does not tick with the clock (the port frames, the A/D frame, the
# buttons and the chooser), once it has been drawn and holds still; and one pixel of the plot's
# background beside it.
# shoot OUT [VAR=value...]
shoot() {
  local out=$1
  shift
  env "$@" "$panel" --plot 2>> "$work/panel.err" &
  local pid=$!
  timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Readings$' > /dev/null || fail "no plot ($*)"
  local last=""
  for _ in $(seq 100); do
    import -window root -crop 420x360+0+0 "$work/now.png"
    local sum
    sum=$(md5sum < "$work/now.png")
    [[ "$sum" == "$last" ]] && break
    last=$sum
    sleep 0.1
  done
  mv "$work/now.png" "$out"
  plot_background=$(convert "x:root[1x1+1000+30]" -format '%[fx:int(255*r)]' info:)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

shoot "$work/plain.png"
shoot "$work/dark.png" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
(( plot_background < 128 )) || fail "the dark theme did not reach the plot (red $plot_background)"
differing=$(compare -metric AE "$work/plain.png" "$work/dark.png" null: 2>&1 || true)
[[ "$differing" == "0" ]] || fail "$differing pixels of the designed window differ under the dark theme"
echo "the designed window is the same under a dark theme; the plot is dark (red $plot_background)"
