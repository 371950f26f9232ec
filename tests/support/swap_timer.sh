# Sourced after xvfb.sh by what runs the real program with bench/swap_timer.c preloaded: builds
# it into the scratch folder as $work/swap_timer.so, and reads its "name value" lines.
cc -shared -fPIC -O2 $(sdl2-config --cflags) -o "$work/swap_timer.so" \
  "$(dirname "${BASH_SOURCE[0]}")/../../bench/swap_timer.c" -ldl -lpthread
timer_value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }  # timer_value FILE NAME
