// The numbered pass's GL-free side: triangle numbers as colours and back, the count of a numbered
// picture (distinct numbers, covered pixels, pixels of no triangle), and the gathering of a
// frame's triangles: what the cached path leaves out (shapes beyond the view, a sphere's faces
// turned away) counted but not handed over, the matrix stack kept.
#include "bench/visible_triangles.h"

#include "draw/backend.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>  // Required for: fabs
#include <vector> // Required for: pictures

namespace {

using bench::colourOfTriangle;
using bench::countVisibleTriangles;
using bench::largestTriangleNumber;
using bench::TriangleGatherer;
using bench::triangleOfColour;

TEST(BenchVisibleTriangles, NumbersAndColoursGoBothWays) {
    struct Case {
        uint32_t number;
        unsigned char red, green, blue;
    };
    const Case cases[] = {
        {1, 1, 0, 0},
        {255, 255, 0, 0},
        {256, 0, 1, 0},
        {65535, 255, 255, 0},
        {65536, 0, 0, 1},
        {1037912, 0x58, 0xD6, 0x0F},
        {largestTriangleNumber, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        unsigned char rgb[3];
        colourOfTriangle(c.number, rgb);
        EXPECT_EQ(rgb[0], c.red);
        EXPECT_EQ(rgb[1], c.green);
        EXPECT_EQ(rgb[2], c.blue);
        EXPECT_EQ(triangleOfColour(rgb), c.number);
    }
    // The cleared background is no triangle.
    const unsigned char black[3] = {0, 0, 0};
    EXPECT_EQ(triangleOfColour(black), 0u);
}

// A numbered picture of `numbers`, one a pixel, `bytes` bytes each; a fourth byte is alpha.
std::vector<unsigned char> pictureOf(const std::vector<uint32_t>& numbers, int bytes) {
    std::vector<unsigned char> pixels;
    for (uint32_t number : numbers) {
        unsigned char rgb[3];
        colourOfTriangle(number, rgb);
        pixels.insert(pixels.end(), rgb, rgb + 3);
        if (bytes == 4) {
            pixels.push_back(number == 0 ? 0 : 255);
        }
    }
    return pixels;
}

TEST(BenchVisibleTriangles, CountsDistinctNumbersCoveredAndStrayPixels) {
    struct Case {
        const char* what;
        std::vector<uint32_t> numbers;
        uint32_t triangles;
        long visible, covered, stray;
    };
    const Case cases[] = {
        {"nothing drawn", {0, 0, 0, 0}, 4, 0, 0, 0},
        {"one triangle over several pixels", {0, 3, 3, 3, 0}, 4, 1, 3, 0},
        {"each number once however often it shows", {1, 2, 2, 1, 4, 0, 4}, 4, 3, 6, 0},
        {"the first and the last number", {1, 300000, 0}, 300000, 2, 2, 0},
        // A colour beyond the triangles drawn is no triangle's: the pass went wrong there.
        {"a number beyond the triangles drawn", {1, 5, 0, 2}, 4, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int bytes : {3, 4}) {
            const std::vector<unsigned char> picture = pictureOf(c.numbers, bytes);
            const bench::VisibleCount count =
                countVisibleTriangles(picture.data(), long(c.numbers.size()), bytes, c.triangles);
            EXPECT_EQ(count.visibleTriangles, c.visible);
            EXPECT_EQ(count.coveredPixels, c.covered);
            EXPECT_EQ(count.strayPixels, c.stray);
        }
    }
}

// Where a gathered corner lands in normalised device coordinates.
void deviceCoordinates(const bench::NumberedTriangles& triangles, size_t corner, double& x, double& y) {
    const float* p = &triangles.corners[corner * 4];
    // The clip view's model-view and the projection give clip coordinates: P * C * p.
    double clip[4] = {0, 0, 0, 0};
    double eye[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; row++) {
        for (int k = 0; k < 4; k++) {
            eye[row] += double(triangles.modelView.m[k * 4 + row]) * p[k];
        }
    }
    for (int row = 0; row < 4; row++) {
        for (int k = 0; k < 4; k++) {
            clip[row] += double(triangles.projection.m[k * 4 + row]) * eye[k];
        }
    }
    x = clip[0] / clip[3];
    y = clip[1] / clip[3];
}

class BenchTriangleGatherer : public testing::Test {
  protected:
    void SetUp() override {
        scene.enableOrtho = 0;
        resizeGLScene(1920, 1080);
    }
};

TEST_F(BenchTriangleGatherer, WhatTheCachedPathLeavesOutIsCountedButNotHandedOver) {
    TriangleGatherer gatherer;
    gatherer.beginFrame();
    ASSERT_TRUE(gatherer.usable());
    // In front of the eye: the sphere without the faces it turns away, the open tube whole.
    gatherer.translate(0, 0, -10);
    gatherer.sphere(0, 0, 0, 0.5, 12, 12);
    const long sphereTriangles = gatherer.frameTriangles;
    const long sphereFront = gatherer.submittedTriangles;
    gatherer.loadIdentity();
    gatherer.cylinder(0, 0, -5, 0, 1, -5, 0.1f, 0.1f, 8, 0);
    const long tubeTriangles = gatherer.frameTriangles - sphereTriangles;
    EXPECT_EQ(gatherer.submittedTriangles, sphereFront + tubeTriangles);
    // Behind the eye, and far to the right of the view: counted, nothing handed over.
    gatherer.sphere(0, 0, 10, 0.5, 12, 12);
    gatherer.sphere(1000, 0, -10, 0.5, 12, 12);

    EXPECT_EQ(gatherer.shapes, 4);
    EXPECT_GT(sphereTriangles, 100);
    EXPECT_GT(sphereFront, sphereTriangles / 3);
    EXPECT_LT(sphereFront, sphereTriangles * 2 / 3);
    EXPECT_EQ(gatherer.frameTriangles, 3 * sphereTriangles + tubeTriangles);
    EXPECT_EQ(gatherer.submittedTriangles, sphereFront + tubeTriangles);
    EXPECT_EQ(long(gatherer.triangles.count()), gatherer.submittedTriangles);
    // The first sphere's corners lie around the middle of the picture.
    for (size_t corner = 0; corner < size_t(sphereFront) * 3; corner++) {
        double x, y;
        deviceCoordinates(gatherer.triangles, corner, x, y);
        ASSERT_LT(std::fabs(x), 0.1) << "corner " << corner;
        ASSERT_LT(std::fabs(y), 0.15) << "corner " << corner;
    }
}

TEST_F(BenchTriangleGatherer, TheMatrixStackPlacesShapesAsTheFrameDoes) {
    TriangleGatherer gatherer;
    gatherer.beginFrame();
    gatherer.translate(0, 0, -10);
    gatherer.pushMatrix();
    gatherer.translate(2, 0, 0);
    gatherer.rotate(90, 0, 0, 1);
    gatherer.popMatrix();
    gatherer.sphere(0, 0, 0, 0.5, 8, 8);
    // The pushed turn and shift are gone again: the sphere lies in the middle.
    const size_t firstCorners = gatherer.triangles.corners.size();
    double x, y;
    for (size_t corner = 0; corner < firstCorners / 4; corner++) {
        deviceCoordinates(gatherer.triangles, corner, x, y);
        ASSERT_LT(std::fabs(x), 0.1) << "corner " << corner;
    }
    // A new frame starts from the identity; what was gathered stays until the caller takes it.
    gatherer.translate(5, 0, 0);
    gatherer.beginFrame();
    gatherer.sphere(0, 0, -10, 0.5, 8, 8);
    ASSERT_EQ(gatherer.triangles.corners.size(), 2 * firstCorners);
    for (size_t corner = firstCorners / 4; corner < 2 * firstCorners / 4; corner++) {
        deviceCoordinates(gatherer.triangles, corner, x, y);
        ASSERT_LT(std::fabs(x), 0.1) << "corner " << corner;
    }
}

} // namespace
