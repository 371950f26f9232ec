/*
 * Checks that a pass over an empty show records a single clear and keeps the alpha and rotation
 * set before it.
 */
#include "effects/object_pass.h"

#include "tests/support/show_fixture.h"

using namespace lightshow;

using ObjectPass = ShowFixture;

TEST_F(ObjectPass, EmptyPassOnlyClearsAndLeavesTheDrawingStateAlone) {
    canvas.set_alpha(0.25);
    canvas.set_rotation(33);
    object_pass(show);
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].kind, Recorded::Kind::clear);
    EXPECT_EQ(canvas.state.alpha, 0.25);
    EXPECT_EQ(canvas.state.rotation, 33);
}
