// The drawing layer's tests on real OpenGL (Mesa llvmpipe, off screen): a context, made once for
// each suite that derives from GlContextSuite, and with it a renderer for each suite that derives
// from GlSuite. A suite that cannot have them fails each of
// its tests with the reason.
#pragma once

#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "tests/support/suite_set_up.h"

#include <gtest/gtest.h>

#include <memory>

namespace lightshow {

// A context alone, for suites that run their own GL.
class GlContextSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        set_up_.run([] { gl_ = std::make_unique<OffscreenGl>(); });
    }
    static void TearDownTestSuite() { gl_.reset(); }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(set_up_.check()); }

    static inline std::unique_ptr<OffscreenGl> gl_;
    static inline SuiteSetUp set_up_;
};

class GlSuite : public GlContextSuite {
protected:
    static void SetUpTestSuite() {
        GlContextSuite::SetUpTestSuite();
        if (!gl_) return;  // the reason is kept
        set_up_.run([] {
            plain_ = std::make_unique<GlRenderer>();
        });
    }
    static void TearDownTestSuite() {
        plain_.reset();
        GlContextSuite::TearDownTestSuite();
    }

    static inline std::unique_ptr<GlRenderer> plain_;
};

}  // namespace lightshow
