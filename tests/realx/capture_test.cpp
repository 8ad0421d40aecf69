// Capture against a real X server: the pictures of a whole run of sequence 8, their format and
// what they show, and the converter started without any descriptor of the program.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/capture_support.h"

#include "draw/record_backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "scene/start_values.h"
#include "sequences/runner.h"

#include <cmath> // Required for: tan

using namespace capture_support;

namespace {

// A point of the scene as it lands in a 1920x1080 picture of the program's perspective view.
struct ScreenPoint {
    double x, y;  // pixels, from the top left corner
    double depth; // distance in front of the camera
};

ScreenPoint project(const Matrix4& modelView, double x, double y, double z) {
    Point3 eye = transformPoint(modelView, x, y, z);
    const double aspect = 1920.0 / 1080.0;
    const double focal = 1.0 / std::tan(22.5 * M_PI / 180.0);
    double ndcX = focal / aspect * eye.x / -eye.z;
    double ndcY = focal * eye.y / -eye.z;
    return {(ndcX + 1) / 2 * 1920, (1 - ndcY) / 2 * 1080, -eye.z};
}

bool inPicture(const ScreenPoint& p, double margin) {
    return p.depth > 0.1 && p.x > margin && p.x < 1920 - margin && p.y > margin && p.y < 1080 - margin;
}

double distance(const ScreenPoint& a, const ScreenPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool sameColor(const ColorRGBA& a, const ColorRGBA& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// What the last frame of sequence 8 (frame 432) draws, from the program's own frame code.
std::vector<DrawCall> lastFrameOfSequence8() {
    resetScene();
    setProgramStartValues();
    RecordBackend recorder;
    setDrawBackend(&recorder);
    scene.animation = 8;
    setUpSequence();
    for (int frame = 1; frame < 432; frame++) {
        recorder.clear();
        drawGLScene();
    }
    recorder.clear();
    drawGLScene();
    setDrawBackend(nullptr);
    EXPECT_EQ(scene.done, 1) << "frame 432 should end sequence 8";
    return recorder.calls;
}

TEST(Capture, ARunOfSequence8WithALateFirstPictureGivesItsLastFramesAsJpegs) {
    if (!sequenceEndsAfter(8, 432)) {
        GTEST_SKIP() << "waits for sequence 8 (wires, drawing and script) to land";
    }
    XServer* server = sharedXvfb();
    if (server == nullptr) {
        GTEST_SKIP() << "Xvfb cannot run on this machine";
    }
    RunFolder run;
    ChildProgram child;
    // Frame 11 + 420 is the first picture: the last two frames, 431 and 432, are captured.
    ASSERT_TRUE(child.start({program, "8", "0", "420"}, server->name(), run.path));
    ASSERT_TRUE(child.wait(400)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0);
    const std::string& out = child.output();
    const std::string folder = run.path + "/picsequence_8";
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"pic_00420.jpg", "pic_00421.jpg"})) << out;
    for (const char* name : {"pic_00420", "pic_00421"}) {
        const std::string bmp = std::string("./picsequence_8/") + name + ".bmp";
        const std::string jpeg = std::string("./picsequence_8/") + name + ".jpg";
        EXPECT_NE(out.find("Starting screenshot.\nWidth=1920, height=1080\n" + bmp +
                           " opened.\nWriting buffer to "
                           "file.\n" +
                           bmp + " saved.\nexecuting convert " + bmp + " -quality 90 " + jpeg +
                           "...\n...done.\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(pictureFormat(folder + "/" + name + ".jpg"), "1920 1080 90");
    }
    EXPECT_EQ(count(out, "Starting screenshot."), 2u);

    // Where the last frame put its charges and its wire, and what the picture shows there. A copy
    // stays in /tmp for a person to look at.
    std::filesystem::copy_file(folder + "/pic_00421.jpg", "/tmp/quarnel-capture-sequence8.jpg",
                               std::filesystem::copy_options::overwrite_existing);
    RgbPicture picture = readPicture(folder + "/pic_00421.jpg", 1920, 1080);
    ASSERT_EQ(picture.width, 1920);
    std::vector<DrawCall> calls = lastFrameOfSequence8();
    std::vector<ScreenPoint> charges, bands;
    for (const DrawCall& call : calls) {
        if (call.kind == DrawCall::Sphere && sameColor(call.color, lightRed1)) {
            charges.push_back(project(call.modelView, call.value[0], call.value[1], call.value[2]));
        }
        if (call.kind == DrawCall::Cylinder && sameColor(call.color, lightGolden1)) {
            bands.push_back(project(call.modelView, call.value[0], call.value[1], call.value[2]));
        }
    }
    ASSERT_FALSE(charges.empty());
    // The nearest charge in the picture: nothing stands in front of it.
    const ScreenPoint* nearest = nullptr;
    for (const ScreenPoint& charge : charges) {
        if (inPicture(charge, 10) && (nearest == nullptr || charge.depth < nearest->depth)) {
            nearest = &charge;
        }
    }
    ASSERT_NE(nearest, nullptr);
    Rgb red = picture.around(int(nearest->x), int(nearest->y), 2);
    EXPECT_GT(red.r, 120) << "charge at " << nearest->x << ", " << nearest->y;
    EXPECT_LT(red.g, red.r / 3);
    EXPECT_LT(red.b, red.r / 3);

    // The nearest point of the white wire well away from every charge and band.
    bool wireFound = false;
    ScreenPoint wire{};
    for (const DrawCall& call : calls) {
        if (call.kind != DrawCall::Cylinder || !sameColor(call.color, lightWhite1)) {
            continue;
        }
        ScreenPoint p = project(call.modelView, call.value[0], call.value[1], call.value[2]);
        bool clear = inPicture(p, 10);
        for (const std::vector<ScreenPoint>* others : {&charges, &bands}) {
            for (const ScreenPoint& other : *others) {
                clear = clear && distance(p, other) > 60;
            }
        }
        if (clear && (!wireFound || p.depth < wire.depth)) {
            wire = p;
            wireFound = true;
        }
    }
    ASSERT_TRUE(wireFound);
    Rgb white = picture.around(int(wire.x), int(wire.y), 1);
    EXPECT_GT(std::min({white.r, white.g, white.b}), 110) << "wire at " << wire.x << ", " << wire.y;
    EXPECT_LT(std::max({white.r, white.g, white.b}) - std::min({white.r, white.g, white.b}), 50);
}

TEST(Capture, TheConverterInheritsNoDescriptorOfTheProgram) {
    XServer* server = sharedXvfb();
    if (server == nullptr) {
        GTEST_SKIP() << "Xvfb cannot run on this machine";
    }
    RunFolder run;
    const std::string listing = run.path + "/descriptors";
    StandInConverter converter("ls -l /proc/$$/fd >> '" + listing + "'\n" + realConverter());
    ChildProgram child;
    // A negative first picture number: every frame from the eleventh on is a picture.
    ASSERT_TRUE(child.start({program, "13", "0", "-1"}, server->name(), run.path));
    ASSERT_TRUE(
        child.waitForOutput("pic_00001.bmp -quality 90 ./picsequence_13/pic_00001.jpg...\n...done.\n", 30))
        << child.output();
    Display* display = openDisplay(*server);
    ASSERT_NE(display, nullptr);
    sendDeleteWindow(display, findProgramWindow(display, 5));
    ASSERT_TRUE(child.wait(20)) << child.output();
    XCloseDisplay(display);
    EXPECT_EQ(child.exitStatus(), 0);

    // Standard input, output and error only: no X connection, no picture file.
    std::string descriptors = readFile(listing);
    EXPECT_NE(descriptors.find(" 2 -> "), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find("socket:"), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find(".bmp"), std::string::npos) << descriptors;
    std::vector<std::string> pictures = filesIn(run.path + "/picsequence_13");
    ASSERT_GE(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], "pic_00000.jpg");
    EXPECT_EQ(pictures[1], "pic_00001.jpg");
}

} // namespace
