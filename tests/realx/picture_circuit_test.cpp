// One frame of a small circuit drawn by the OpenGL back end and read back from the screen: the
// colours at the places that the camera pose and the projection put the elements, in the
// perspective view and in the combined orthographic view; and the GL state the primitives leave.
#include "tests/realx/window_fixture.h"

#include "app/window.h"
#include "draw/cylinder.h"
#include "draw/record_backend.h"
#include "draw/sphere.h"
#include "frame/circuit.h"
#include "frame/frame.h"
#include "scene/scene.h"

#include <GL/gl.h> // Required for: state queries

#include <string> // Required for: colour names

namespace {

class Picture : public WindowTest {
  protected:
    Picture() : WindowTest(640, 480) {}

    void save(const std::string& name) { saveScreen(observer, "/tmp/quarnel-picture-" + name + ".png"); }
};

// The small circuit: a stationary magnet lying along y, a wire along x painted part way with
// a corner sphere, the rotor axis, and the first battery's two signs one behind the other on
// the line of sight through the middle of the window, all seen obliquely.
void buildCircuit(float cameraZ) {
    scene.enableMagnet[0] = 2;
    scene.MagnetX[0] = -2.5f;
    scene.MagnetL[0] = 1.5f;
    scene.MagnetD[0] = 0.6f;
    scene.MagnetRot[0] = 90;

    // Segments 0 to 9 along x from 0.5 to 3, 0 to 4 painted blue; the last two, long ones, are
    // not drawn.
    scene.pathNumber = 12;
    for (int i = 0; i < 10; i++) {
        float x = 0.5f + 0.25f * i;
        scene.path[i] = {{x - 0.0025f, -2.5f, 0}, {x + 0.25f + 0.0025f, -2.5f, 0}};
    }
    scene.path[10] = {{3, -2.5f, 0}, {4.5f, -2.5f, 0}};
    scene.path[11] = {{4.5f, -2.5f, 0}, {6, -2.5f, 0}};
    scene.paintPath = 5;
    scene.maxPathCorners = 1;
    scene.pathCorners[0] = {-0.5f, -2.5f, 0};

    scene.enableAxis = 1;

    // The camera turns the world by -45 degrees about y, so the points (k, 0, k) lie on the eye's
    // z axis: the plus sign nearer the eye than the minus sign.
    scene.enableBattery1 = 1;
    scene.Bat1X1 = 1, scene.Bat1Y1 = 0, scene.Bat1Z1 = 1;
    scene.Bat1X2 = -1, scene.Bat1Y2 = 0, scene.Bat1Z2 = -1;

    scene.translateZ = cameraZ;
    scene.rotY = -45;
}

// What the circuit shows at the places the camera and projection put its parts.
struct Expected {
    const char* what;
    Point3 where;
    const char* perspective; // colour in the perspective view
    const char* ortho;       // colour in the orthographic view
};

const Expected circuitColors[] = {
    {"green half of the magnet", {-2.5f, 0.75f, 0}, "green", "green"},
    {"red half of the magnet", {-2.5f, -0.75f, 0}, "red", "red"},
    {"painted segment 2", {1.125f, -2.5f, 0}, "blue", "blue"},
    {"unpainted segment 7", {2.375f, -2.5f, 0}, "white", "white"},
    {"segment 10, not drawn", {3.75f, -2.5f, 0}, "black", "black"},
    {"segment 11, not drawn", {5.25f, -2.5f, 0}, "black", "black"},
    {"corner sphere", {-0.5f, -2.5f, 0}, "white", "white"},
    {"rotor axis", {5, 0, 0}, "grey", "grey"},
    {"nothing", {0.5f, 2.5f, 0}, "black", "black"},
    // In perspective the eye looks from +z, so the plus sign hides the minus sign; the
    // orthographic view looks from the -z side of eye space, where the minus sign is in front.
    {"middle of the window, both signs", {0, 0, 0}, "red", "grey"},
    {"plus sign's bar along y", {1, 0.25f, 1}, "red", "red"},
    {"ring below the middle", {0, -0.4f, 0}, "red", "grey"},
};

} // namespace

TEST_F(Picture, CircuitInPerspectiveAndInTheOrthographicView) {
    struct View {
        const char* name;
        int ortho;
        float cameraZ;
    };
    // The orthographic view looks from the -z side of eye space: its scenes lie at positive z.
    for (View view : {View{"perspective", 0, -12}, View{"ortho", 1, 40}}) {
        SCOPED_TRACE(view.name);
        resetScene();
        scene.enableOrtho = view.ortho;
        openWindow();
        buildCircuit(view.cameraZ);
        drawGLScene();
        settle();
        save(view.name);
        const Matrix4 modelView = cameraFrame();
        for (const Expected& e : circuitColors) {
            std::string pixel;
            EXPECT_EQ(colorAt(modelView, e.where, pixel), view.ortho ? e.ortho : e.perspective)
                << e.what << ", " << pixel;
        }
        killGLWindow();
    }
}

TEST_F(Picture, ThreeCoilCommutatorMarkers) {
    // Seen from +x, so that the end faces with their markers face the eye.
    openWindow();
    scene.enablePath2 = 1;
    scene.enablePath3 = 1;
    scene.Bat1X1 = 4, scene.Bat1Y1 = 2, scene.Bat1Z1 = -0.5f;
    scene.Bat1X2 = 4, scene.Bat1Y2 = 2, scene.Bat1Z2 = 0.5f;
    scene.translateZ = -12.5f;
    scene.rotY = -90;
    scene.MotorRotX = 30;
    DrawBackend& g = gfx();
    g.beginFrame();
    g.translate(scene.translateX, scene.translateY, scene.translateZ);
    g.rotate(scene.rotY, 0, 1, 0);
    g.frameDrawingState();
    turnRotor();
    drawCommutatorBars();
    g.endFrame();
    settle();
    save("commutator");

    // Bar 1 carries a dot of the pair's colour, bar 2 a ring of it around a golden middle.
    struct Pair {
        double turn;
        const char* color;
    };
    RecordBackend rotor;
    rotor.translate(scene.translateX, scene.translateY, scene.translateZ);
    rotor.rotate(scene.rotY, 0, 1, 0);
    rotor.rotate(scene.MotorRotX, 1, 0, 0);
    for (Pair pair : {Pair{0, "white"}, Pair{120, "blue"}, Pair{240, "magenta"}}) {
        SCOPED_TRACE(pair.color);
        RecordBackend turned;
        turned.rotate(float(pair.turn), 1, 0, 0);
        const Matrix4 modelView = multiply(rotor.modelView(), turned.modelView());
        std::string pixel;
        EXPECT_EQ(colorAt(modelView, {4.51f, 2, -0.5f}, pixel), pair.color) << "dot on bar 1, " << pixel;
        EXPECT_EQ(colorAt(modelView, {4.515f, 2, 0.5f}, pixel), "golden") << "middle of bar 2, " << pixel;
        EXPECT_EQ(colorAt(modelView, {4.51f, 2.125f, 0.5f}, pixel), pair.color) << "ring on bar 2, " << pixel;
        EXPECT_EQ(colorAt(modelView, {4.5f, 2, -0.3f}, pixel), "golden") << "face of bar 1, " << pixel;
    }
    // Between the pairs there is nothing.
    std::string pixel;
    EXPECT_EQ(colorAt(rotor.modelView(), {4.5f, -0.5f, 1.2f}, pixel), "black") << pixel;
}

TEST_F(Picture, PrimitivesShapesAndTheStateTheyLeave) {
    openWindow();
    scene.translateZ = -10;
    DrawBackend& g = gfx();
    auto frame = [&](auto draw) {
        g.beginFrame();
        g.translate(0, 0, scene.translateZ);
        g.frameDrawingState();
        draw();
        g.endFrame();
        settle();
    };
    RecordBackend cameraOnly;
    cameraOnly.translate(0, 0, scene.translateZ);
    const Matrix4 view = cameraOnly.modelView();
    std::string pixel;

    // A cone widening towards its second point; a cylinder going straight down reaches its lower
    // point; a tube seen along its axis is open in the middle unless it has caps.
    frame([&] {
        g.lightColor(lightGreen1);
        drawCylinder(-3, 2, 0, 3, 2, 0, 0.01f, 0.35f, 16, 1);
        g.lightColor(lightRed1);
        drawCylinder(-3, 1, 0, -3, -2, 0, 0.2f, 0.2f, 16, 1); // along y, for comparison
        // Turned a quarter about x, local z runs along -y on the screen: straight down in local
        // z from 1 to -1 is up the screen from y = -1 to y = 1.
        g.pushMatrix();
        g.rotate(90, 1, 0, 0);
        g.lightColor(lightGolden1);
        drawCylinder(2, 0, 1, 2, 0, -1, 0.3f, 0.3f, 16, 1);
        g.popMatrix();
        g.lightColor(lightWhite1);
        drawCylinder(0, -1.5f, 1, 0, -1.5f, 2.5f, 0.5f, 0.5f, 32, 0);
        g.lightColor(lightBlue1);
        drawSphere(-1.5f, -2.5f, 0, 0.5f, 20, 20);
    });
    save("primitives");
    EXPECT_EQ(colorAt(view, {2.8f, 2.25f, 0}, pixel), "green") << "wide end of the cone, " << pixel;
    EXPECT_EQ(colorAt(view, {-2.8f, 2.25f, 0}, pixel), "black") << "narrow end of the cone, " << pixel;
    EXPECT_EQ(colorAt(view, {-2.8f, 2, 0}, pixel), "green") << "tip of the cone, " << pixel;
    EXPECT_EQ(colorAt(view, {-3, -1.5f, 0}, pixel), "red") << "rod along y, " << pixel;
    EXPECT_EQ(colorAt(view, {2, 0.5f, 0}, pixel), "golden") << "straight down, near the lower end, " << pixel;
    EXPECT_EQ(colorAt(view, {2, -1.5f, 0}, pixel), "black")
        << "straight down, nothing beyond the first point, " << pixel;
    EXPECT_EQ(colorAt(view, {0, -1.5f, 2.5f}, pixel), "black") << "open tube, middle, " << pixel;
    EXPECT_EQ(colorAt(view, {-1.5f, -2.5f, 0.5f}, pixel), "blue") << "sphere, " << pixel;

    frame([&] {
        g.lightColor(lightWhite1);
        drawCylinder(0, -1.5f, 1, 0, -1.5f, 2.5f, 0.5f, 0.5f, 32, 1);
    });
    EXPECT_EQ(colorAt(view, {0, -1.5f, 2.5f}, pixel), "white") << "capped tube, middle, " << pixel;

    // State: the sphere leaves filled polygons, no blending, depth test and white behind, and
    // neither primitive changes the model-view matrix.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    GLfloat before[16], afterSphere[16], afterCylinder[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    drawSphere(0.5f, 0.5f, 0.5f, 0, 20, 20);
    glGetFloatv(GL_MODELVIEW_MATRIX, afterSphere);
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(color[0], 1);
    EXPECT_EQ(color[1], 1);
    EXPECT_EQ(color[2], 1);
    EXPECT_EQ(color[3], 1);
    drawCylinder(1, 2, 3, -4, 5, -6, 0.2f, 0.1f, 16, 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, afterCylinder);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(afterSphere[i], before[i]) << i;
        EXPECT_EQ(afterCylinder[i], before[i]) << i;
    }
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
