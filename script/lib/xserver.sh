# The private X server of a script that finds no X display (script/run, script/bench,
# bench/render.sh). Sourced; it gives two functions:
#   start_private_xserver [xvfb|xorg]  starts Xvfb with a 1920x1080x24 screen, or Xorg with the
#                                      dummy video driver at 1920x1080 (needs root); waits until the
#                                      server reports its display number, then exports DISPLAY and
#                                      sets private_xserver_name ("Xvfb", "Xorg with the dummy driver")
#   stop_private_xserver               takes it down and removes its files; nothing when none runs.
# The caller's EXIT trap calls stop_private_xserver, so that the server goes on every way out.

private_xserver_pid=
private_xserver_dir=
private_xserver_name=

start_private_xserver() {
  local kind=${1:-xvfb} number
  private_xserver_dir=$(mktemp -d /tmp/quarnel-xserver.XXXXXX)
  # A display number chosen by the server itself, reported on a pipe once it is ready.
  mkfifo "$private_xserver_dir/display"
  # -noreset: the server stays as it is while the window closes and opens again (F1).
  if [ "$kind" = xorg ]; then
    cat >"$private_xserver_dir/dummy.conf" <<'CONF'
Section "Device"
  Identifier "dev0"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "mon0"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
EndSection
Section "Screen"
  Identifier "scr0"
  Device "dev0"
  Monitor "mon0"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 1920 1080
    Modes "1920x1080"
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "lay0"
  Screen "scr0"
EndSection
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
CONF
    Xorg -displayfd 3 -config "$private_xserver_dir/dummy.conf" -noreset -nolisten tcp \
      -logfile "$private_xserver_dir/xorg.log" 3>"$private_xserver_dir/display" >/dev/null 2>&1 &
    private_xserver_name="Xorg with the dummy driver"
  else
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$private_xserver_dir/display" \
      >/dev/null 2>&1 &
    private_xserver_name="Xvfb"
  fi
  private_xserver_pid=$!
  read -r number <"$private_xserver_dir/display"
  export DISPLAY=":$number"
}

stop_private_xserver() {
  if [ -n "$private_xserver_pid" ]; then
    kill "$private_xserver_pid" 2>/dev/null || true
    wait "$private_xserver_pid" 2>/dev/null || true
    private_xserver_pid=
  fi
  if [ -n "$private_xserver_dir" ]; then
    rm -rf "$private_xserver_dir"
    private_xserver_dir=
  fi
}
