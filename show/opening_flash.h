#pragma once

#include "platform/canvas.h"
#include "platform/screen.h"

// Two white frames before the first pass.
inline void opening_flash(Canvas& canvas, Screen& screen) {
    canvas.set_clear_colour(255, 255, 255);
    for (int flash = 0; flash < 2; ++flash) {
        canvas.clear();
        screen.present();
    }
}
