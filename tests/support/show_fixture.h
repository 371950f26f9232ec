// A fresh show on a recording canvas and a scripted random generator.
#pragma once

#include "state/show.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

namespace lightshow {

struct ShowFixture : ::testing::Test {
    RecordingCanvas canvas;
    ScriptedRandom rng;
    Show show{canvas, rng};

    void script(std::initializer_list<double> values) {
        for (double v : values) rng.push(v);
    }
    // Runs the object pass `n` times, without clearing.
    void passes(int n) {
        for (int i = 0; i < n; ++i) show.list.pass(show);
    }
    std::vector<Recorded> draws(Recorded::Kind kind) const {
        std::vector<Recorded> out;
        for (const auto& op : canvas.ops)
            if (op.kind == kind) out.push_back(op);
        return out;
    }
};

}  // namespace lightshow
