// keyPressed, the whole key table, without a display: the keyboard's own file is compiled into
// this test with the window calls replaced by recorders, so F1 shows what it closes and opens.
#include "tests/unit/capture_fixture.h"

#include "app/keyboard_gl.cpp"
#include "frame/frame.h"
#include "sequences/runner.h"

#include <cstdio> // Required for: snprintf

// The window calls keyPressed makes, in order.
std::vector<std::string> windowCalls;
// Outlasts each test like windowCalls, so a mode left by one F1 press is what the next press
// starts from until SetUp sets it again.
DisplayWindow GLWin;

// F1 opens the window again the way that waits for a display that is resetting.
int reopenGLWindow(const char* title, int width, int height, int fullScreen) {
    windowCalls.push_back(std::string("reopen ") + title + " " + std::to_string(width) + "x" +
                          std::to_string(height) + " fullScreen=" + std::to_string(fullScreen));
    // Storing the requested mode lets two F1 presses in one test alternate: from 1 the first asks
    // for 0, the second finds that 0 and asks for 1.
    GLWin.fullScreen = fullScreen;
    return 1;
}

// Leaves GLWin alone, so fullScreen still holds the closed window's mode when the reopening
// follows.
void killGLWindow() {
    windowCalls.push_back("kill");
}

namespace {

// The key symbol in hexadecimal, as the X headers list it (the unit tests link no Xlib).
std::string keyName(unsigned long key) {
    // Large enough for a 64-bit symbol: 13 characters of text, up to 16 hexadecimal digits and the
    // terminator make 30.
    char name[32];
    snprintf(name, sizeof name, "key symbol 0x%lx", key);
    return name;
}

// Reads the scene at the moment of the call, so it has to be called after the key press to give
// the line that press should have printed.
std::string cameraLine() {
    const Scene& s = scene;
    char line[256];
    snprintf(line, sizeof line,
             "translateX=%lf, translateY=%lf, translateZ=%lf, rotX=%lf, rotY=%lf, rotZ=%lf\n",
             double(s.translateX), double(s.translateY), double(s.translateZ), double(s.rotX), double(s.rotY),
             double(s.rotZ));
    return line;
}

// The scene record is too large for the stack; tests keep copies here.
Scene before;

// A pose away from zero, so that every single-precision sum rounds.
void setPose() {
    scene.translateX = 0.3f;
    scene.translateY = -1.7f;
    scene.translateZ = 95.0f;
    scene.rotX = 38.1f;
    scene.rotY = -90.0f;
    scene.rotZ = 12.3f;
}

// The base fixture's SetUp runs first; then the two globals of this file are put back, since they
// would otherwise carry calls and the window mode from one test into the next.
class KeyboardTest : public CaptureTest {
  protected:
    void SetUp() override {
        CaptureTest::SetUp();
        windowCalls.clear();
        GLWin.fullScreen = 1;
    }
};

TEST_F(KeyboardTest, CameraKeysStepTheirValueInBothViewsAndPrintTheCamera) {
    struct Case {
        unsigned long key;
        // A pointer to member names the one field the key may change, so a single loop can check
        // every key and compare the other five camera fields.
        float Scene::*value;
        float normal, ortho; // added in single precision
    };
    // The keys for u, d, l and r step alike in both views. The rotation keys only change sign in
    // the orthographic view, while plus and minus change both sign and size: 0.05 becomes -0.5.
    const Case cases[] = {
        {XK_plus, &Scene::translateZ, 0.05f, -0.5f}, {XK_minus, &Scene::translateZ, -0.05f, 0.5f},
        {XK_u, &Scene::translateY, 0.01f, 0.01f},    {XK_d, &Scene::translateY, -0.01f, -0.01f},
        {XK_l, &Scene::translateX, -0.01f, -0.01f},  {XK_r, &Scene::translateX, 0.01f, 0.01f},
        {XK_Left, &Scene::rotY, -0.25f, 0.25f},      {XK_Right, &Scene::rotY, 0.25f, -0.25f},
        {XK_Up, &Scene::rotX, -0.25f, 0.25f},        {XK_Down, &Scene::rotX, 0.25f, -0.25f},
        {XK_Page_Up, &Scene::rotZ, 0.25f, -0.25f},   {XK_Page_Down, &Scene::rotZ, -0.25f, 0.25f},
    };
    float Scene::*const camera[] = {&Scene::translateX, &Scene::translateY, &Scene::translateZ,
                                    &Scene::rotX,       &Scene::rotY,       &Scene::rotZ};
    for (int ortho : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(keyName(c.key) + (ortho ? " ortho" : " normal"));
            resetScene();
            scene.enableOrtho = ortho;
            setPose();
            before = scene;
            // Both operands are float, so the sum rounds once to single precision and can be
            // compared exactly. Plus in the orthographic view, for example, gives 95 - 0.5 = 94.5.
            const float expected = before.*c.value + (ortho ? c.ortho : c.normal);
            std::string out = outputOf([&] { keyPressed(c.key); });
            EXPECT_EQ(scene.*c.value, expected);
            for (float Scene::*other : camera) {
                if (other != c.value) {
                    EXPECT_EQ(scene.*other, before.*other);
                }
            }
            // Equality of the whole output also shows that a press prints its line once and with
            // the values after the step.
            EXPECT_EQ(out, cameraLine());
        }
    }
}

TEST_F(KeyboardTest, PressesAddUpInSinglePrecisionAndTheLineShowsSixDecimals) {
    std::string out = outputOf([] {
        for (int press = 0; press < 3; press++) {
            keyPressed(XK_plus);
            keyPressed(XK_l);
            keyPressed(XK_Page_Up);
        }
    });
    // The expected values repeat the additions instead of multiplying by 3, because each sum
    // rounds and a product could differ in the last bit.
    float z = 0, x = 0;
    for (int press = 0; press < 3; press++) {
        z += 0.05f;
        x += -0.01f;
    }
    EXPECT_EQ(scene.translateZ, z);
    EXPECT_EQ(scene.translateX, x);
    EXPECT_EQ(scene.rotZ, 0.75f);
    // Nine presses print nine lines; rotZ reaches 0.75 only with the last press, so this text can
    // only be the ninth line.
    EXPECT_NE(out.rfind("translateX=-0.030000, translateY=0.000000, translateZ=0.150000, rotX=0.000000, "
                        "rotY=0.000000, rotZ=0.750000\n"),
              std::string::npos)
        << out;
}

TEST_F(KeyboardTest, SpaceTogglesThePauseEscapeQuitsOtherKeysDoNothing) {
    struct Case {
        unsigned long key;
        int pauseBefore, pauseAfter, doneAfter;
    };
    const Case cases[] = {
        {XK_space, 0, 1, 0},  {XK_space, 1, 0, 0},  {XK_space, 5, 0, 0},
        {XK_Escape, 0, 0, 1}, {XK_Escape, 1, 1, 1}, {XK_equal, 0, 0, 0},
        {XK_U, 0, 0, 0},      {XK_a, 0, 0, 0},      {XK_F3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(keyName(c.key));
        resetScene();
        setPose();
        scene.animationPause = c.pauseBefore;
        before = scene;
        std::string out = outputOf([&] { keyPressed(c.key); });
        // Space says which way it went, as C does.
        EXPECT_EQ(out, c.key != XK_space ? "" : c.pauseAfter != 0 ? "Paused\n" : "Playing\n");
        EXPECT_EQ(scene.animationPause, c.pauseAfter);
        EXPECT_EQ(scene.done, c.doneAfter);
        EXPECT_EQ(scene.translateZ, before.translateZ);
        EXPECT_EQ(scene.rotZ, before.rotZ);
        EXPECT_TRUE(windowCalls.empty());
    }
}

TEST_F(KeyboardTest, F1ClosesAndReopensAt1280x720WithFullScreenToggledAndTheSceneUntouched) {
    setPose();
    // Distinct nonzero values, so that a scene reset while the window reopens could not go
    // unnoticed.
    scene.animationStep = 4;
    scene.animationFrames = 77;
    scene.animationPause = 1;
    scene.enableOrtho = 1;
    before = scene;
    std::string out = outputOf([] {
        keyPressed(XK_F1);
        keyPressed(XK_F1);
    });
    // The order matters as well: each press closes the old window before it opens the new one.
    EXPECT_EQ(windowCalls, (std::vector<std::string>{"kill", "reopen Electric field 1280x720 fullScreen=0",
                                                     "kill", "reopen Electric field 1280x720 fullScreen=1"}));
    EXPECT_EQ(out, "");
    EXPECT_EQ(scene.translateY, before.translateY);
    EXPECT_EQ(scene.rotX, before.rotX);
    EXPECT_EQ(scene.animationStep, 4);
    EXPECT_EQ(scene.animationFrames, 77);
    EXPECT_EQ(scene.animationPause, 1);
    EXPECT_EQ(scene.enableOrtho, 1);

    // Any flag other than 0 counts as full screen.
    windowCalls.clear();
    GLWin.fullScreen = 5;
    keyPressed(XK_F1);
    EXPECT_EQ(windowCalls.back(), "reopen Electric field 1280x720 fullScreen=0");
}

TEST_F(KeyboardTest, F2TakesTheNextNumberAndCaptureGoesOnWithTheOneAfter) {
    // The script copies its first argument to its fourth, so the .jpg files still hold BMP data
    // and readBmp can read them below.
    converter.installScript("/bin/cp \"$1\" \"$4\"");
    setSavePath(work.path);
    scene.animation = 13;
    scene.firstStart = 0;
    scene.startPicNumber = 0;
    scene.picNumber = 7;
    // A platform that keeps the back buffer: between frames it holds the frame just shown.
    backend.keepsBackBuffer = true;
    std::string out = outputOf([] {
        drawGLScene();
        keyPressed(XK_F2);
        drawGLScene();
    });
    // Frame 7, snapshot 8 and frame 9 each use up one number, which leaves 10 as the next.
    EXPECT_EQ(scene.picNumber, 10);
    EXPECT_EQ(bmpPixel(readBmp(work.path + "/pic_00007.jpg"), 0, 0), (Rgb8{1, 0, 0}));
    // The red value tells the frames apart: 1 for the first and 2 for the second. The snapshot
    // repeats 1 because it shows the frame already drawn and draws none itself.
    EXPECT_EQ(bmpPixel(readBmp(work.path + "/pic_00008.jpg"), 0, 0), (Rgb8{1, 0, 0})) << "the snapshot";
    EXPECT_EQ(bmpPixel(readBmp(work.path + "/pic_00009.jpg"), 0, 0), (Rgb8{2, 0, 0}));
    EXPECT_EQ(out.find("translateX"), std::string::npos);
}

TEST_F(KeyboardTest, PlusHoweverTypedIsPlusTheKeypadsMinusIsMinusLettersStayLetters) {
    struct Case {
        const char* how;
        unsigned long unshifted, typed, key;
    };
    const Case cases[] = {
        {"plus unshifted", XK_plus, XK_plus, XK_plus},
        {"plus with Shift, where plus is unshifted", XK_plus, XK_asterisk, XK_plus},
        {"Shift+equal", XK_equal, XK_plus, XK_plus},
        {"keypad plus", XK_KP_Add, XK_KP_Add, XK_plus},
        {"keypad minus", XK_KP_Subtract, XK_KP_Subtract, XK_minus},
        {"minus", XK_minus, XK_minus, XK_minus},
        {"Shift+minus", XK_minus, XK_underscore, XK_minus},
        {"equal alone", XK_equal, XK_equal, XK_equal},
        {"Caps Lock u", XK_u, XK_U, XK_u},
        {"Shift n", XK_n, XK_N, XK_n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(keySymbolOf(c.unshifted, c.typed), c.key);
    }
    // The keypad's symbols given straight to the handler move as plus and minus do.
    setPose();
    keyPressed(XK_KP_Add);
    EXPECT_EQ(scene.translateZ, 95.0f + 0.05f);
    keyPressed(XK_KP_Subtract);
    EXPECT_EQ(scene.translateZ, 95.0f + 0.05f - 0.05f);
}

TEST_F(KeyboardTest, JumpKeysMoveTheRunAndAreRefusedWhileCaptureIsOn) {
    startSequence(8, simulatorStart());
    beginPlayback(livePlayback, 8);
    for (int frame = 0; frame < 5; frame++) {
        drawGLScene();
        framePlayed(livePlayback);
    }
    // N: the step line, then the scene's state line at the target frame (31).
    std::string out = outputOf([] { keyPressed(XK_n); });
    EXPECT_EQ(out.rfind("animationStep set to 2\nstate {\"frame\":31,", 0), 0u) << out;
    EXPECT_EQ(scene.animationStep, 2);
    out = outputOf([] { keyPressed(XK_Home); });
    EXPECT_EQ(out.rfind("animationStep set to 1\nstate {\"frame\":0,", 0), 0u) << out;
    // Capturing, each jump is one line and changes nothing.
    setSavePath(work.path);
    scene.translateZ = 7;
    before = scene;
    for (unsigned long key : {XK_n, XK_b, XK_Home}) {
        SCOPED_TRACE(keyName(key));
        out = outputOf([&] { keyPressed(key); });
        EXPECT_EQ(out, "Jumps are off while pictures are captured: each frame is a numbered picture.\n");
        EXPECT_EQ(scene.animationStep, before.animationStep);
        EXPECT_EQ(scene.translateZ, 7.0f);
    }
    livePlayback = Playback();
}

TEST_F(KeyboardTest, TheMouseTurnsMovesAndZoomsAsTheKeysDoScaledToTheWindow) {
    // 1440 pixels across: a drag of 2 pixels is one press (720 presses across).
    GLWin.width = 1440;
    struct Case {
        const char* what;
        int ortho;
        unsigned button;
        int dx, dy;            // the drag, or none for the wheel
        unsigned long keys[2]; // the keys it matches
        float presses[2];      // how many presses of each
    };
    const Case cases[] = {
        {"left drag right and down", 0, 1, 10, 4, {XK_Right, XK_Down}, {5, 2}},
        {"left drag left and up, orthographic", 1, 1, -6, -8, {XK_Right, XK_Down}, {-3, -4}},
        {"right drag", 0, 3, 20, -10, {XK_r, XK_d}, {10, -5}},
        {"middle drag, orthographic", 1, 2, -4, 6, {XK_r, XK_d}, {-2, 3}},
        {"wheel up", 0, 4, 0, 0, {XK_plus, XK_plus}, {10, 0}},
        {"wheel down, orthographic", 1, 5, 0, 0, {XK_minus, XK_minus}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetScene();
        setPose();
        scene.enableOrtho = c.ortho;
        // The keys' way, press by press.
        for (int k = 0; k < 2; k++) {
            const float presses = c.presses[k] < 0 ? -c.presses[k] : c.presses[k];
            for (int i = 0; i < int(presses); i++) {
                stepCamera(c.keys[k], c.presses[k] < 0 ? -1.0f : 1.0f);
            }
        }
        before = scene;
        setPose();
        std::string out = outputOf([&] {
            mouseButton(c.button, true, 100, 100);
            if (c.button <= 3) {
                // In two moves, as the server may send them.
                mouseMoved(100 + c.dx / 2, 100 + c.dy / 2);
                mouseMoved(100 + c.dx, 100 + c.dy);
                mouseButton(c.button, false, 100 + c.dx, 100 + c.dy);
                // Released: moving no longer turns.
                mouseMoved(300, 300);
            }
        });
        for (float Scene::*value : {&Scene::translateX, &Scene::translateY, &Scene::translateZ, &Scene::rotX,
                                    &Scene::rotY, &Scene::rotZ}) {
            EXPECT_NEAR(scene.*value, before.*value, 1e-4);
        }
        // Each move prints the camera.
        const size_t lines = std::count(out.begin(), out.end(), '\n');
        EXPECT_EQ(lines, c.button <= 3 ? 2u : 1u) << out;
        EXPECT_EQ(out.substr(out.rfind("translateX")), cameraLine());
    }
}

} // namespace
