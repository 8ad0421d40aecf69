// The web back end's view without a GL: the diagonal of the normal matrix its shader turns normals
// by is the one the GL derives from the clip view's model-view.
#include "draw/web/gl_projection.h"

#include "draw/cached/clip_view.h"

#include <gtest/gtest.h>

// The z entries are what Mesa's GL holds in gl_NormalMatrix under each clip view's model-view, read
// back from a shader: under the perspective the projection's own entry, under the orthographic
// view seven units in the last place away from it. The sizes do not matter to z.
TEST(WebProjection, NormalScaleIsTheGlsNormalMatrix) {
    struct Case {
        unsigned width, height;
        int ortho;
        float z;
    };
    const Case cases[] = {{1920, 1080, 0, -1.002002f},
                          {480, 480, 0, -1.002002f},
                          {800, 450, 1, 0.0210947935f},
                          {640, 360, 1, 0.0210947935f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " ortho " << c.ortho);
        ClipView view{};
        ASSERT_TRUE(makeClipView(glViewProjection(c.width, c.height, c.ortho), view));
        float scale[3];
        glNormalScale(view, scale);
        EXPECT_EQ(scale[0], view.normalScale[0]);
        EXPECT_EQ(scale[1], view.normalScale[1]);
        EXPECT_EQ(scale[2], c.z);
    }
}
