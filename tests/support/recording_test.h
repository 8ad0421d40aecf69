// A test that starts from the scene's load values with every drawing call recorded.
#pragma once

#include <gtest/gtest.h>

#include "draw/record_backend.h"
#include "scene/scene.h"

class RecordingTest : public testing::Test {
  protected:
    void SetUp() override {
        resetScene();
        setDrawBackend(&recorder);
    }
    void TearDown() override { setDrawBackend(nullptr); }

    RecordBackend recorder;
};
