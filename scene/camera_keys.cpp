// The camera keys' one table: each key's camera value, its steps in the normal and the
// orthographic view, and its name on a command line; the mouse's moves made of the same steps.
#include "scene/camera_keys.h"

#include "scene/scene.h"

#include <cstring> // Required for: strcmp

namespace {

// A camera key: the camera value it moves, and its step in the normal and in the orthographic
// view. The combined projection looks from the far side and mirrors the picture, so there every
// turn goes the other way, and plus and minus move ten times as far, the other way.
struct CameraKeyRow {
    CameraKey key;
    const char* name;
    float Scene::*value;
    float normalStep;
    float orthoStep;
};

const CameraKeyRow cameraKeyTable[] = {
    {CameraKey::plus, "plus", &Scene::translateZ, 0.05f, -0.5f},
    {CameraKey::minus, "minus", &Scene::translateZ, -0.05f, 0.5f},
    {CameraKey::u, "u", &Scene::translateY, 0.01f, 0.01f},
    {CameraKey::d, "d", &Scene::translateY, -0.01f, -0.01f},
    {CameraKey::l, "l", &Scene::translateX, -0.01f, -0.01f},
    {CameraKey::r, "r", &Scene::translateX, 0.01f, 0.01f},
    {CameraKey::left, "left", &Scene::rotY, -0.25f, 0.25f},
    {CameraKey::right, "right", &Scene::rotY, 0.25f, -0.25f},
    {CameraKey::up, "up", &Scene::rotX, -0.25f, 0.25f},
    {CameraKey::down, "down", &Scene::rotX, 0.25f, -0.25f},
    {CameraKey::pageUp, "page-up", &Scene::rotZ, 0.25f, -0.25f},
    {CameraKey::pageDown, "page-down", &Scene::rotZ, -0.25f, 0.25f},
};

const CameraKeyRow& rowOf(CameraKey key) {
    for (const CameraKeyRow& row : cameraKeyTable) {
        if (row.key == key) {
            return row;
        }
    }
    return cameraKeyTable[0]; // every key has its row
}

} // namespace

void moveCamera(CameraKey key, float presses) {
    Scene& s = scene;
    const CameraKeyRow& row = rowOf(key);
    const float step = s.enableOrtho != 0 ? row.orthoStep : row.normalStep;
    // One single-precision sum; a step to subtract is stored negative, which rounds the same.
    s.*row.value += presses == 1 ? step : step * presses;
}

void printCameraLine(FILE* out) {
    const Scene& s = scene;
    fprintf(out, "translateX=%lf, translateY=%lf, translateZ=%lf, rotX=%lf, rotY=%lf, rotZ=%lf\n",
            double(s.translateX), double(s.translateY), double(s.translateZ), double(s.rotX), double(s.rotY),
            double(s.rotZ));
}

bool cameraKeyNamed(const char* name, CameraKey& key) {
    for (const CameraKeyRow& row : cameraKeyTable) {
        if (strcmp(row.name, name) == 0) {
            key = row.key;
            return true;
        }
    }
    return false;
}

bool parseCameraKeys(const char* text, std::vector<CameraKey>& keys, std::string& error) {
    keys.clear();
    const std::string list = text;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        const std::string item =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t colon = item.find(':');
        const std::string name = item.substr(0, colon);
        CameraKey key = CameraKey::plus;
        if (name.empty()) {
            error = "the keys are camera key names separated by commas, as left,left,page-up,plus,u";
            return false;
        }
        if (!cameraKeyNamed(name.c_str(), key)) {
            error = "no camera key is named \"" + name + "\"";
            return false;
        }
        long count = 1;
        if (colon != std::string::npos) {
            const std::string digits = item.substr(colon + 1);
            count = digits.empty() || digits.size() > 6 ? -1 : 0;
            for (char c : digits) {
                count = c >= '0' && c <= '9' && count >= 0 ? count * 10 + (c - '0') : -1;
            }
            if (count < 1 || count > mostCameraPresses) {
                error = "\"" + item + "\": a key's count is a whole number from 1 to " +
                        std::to_string(mostCameraPresses);
                return false;
            }
        }
        if (long(keys.size()) + count > mostCameraPresses) {
            error = "at most " + std::to_string(mostCameraPresses) + " presses in all";
            return false;
        }
        keys.insert(keys.end(), size_t(count), key);
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

void dragCamera(bool turn, float dx, float dy, int width) {
    const float perPixel = dragPressesAcross / float(width > 0 ? width : 1);
    moveCamera(turn ? CameraKey::right : CameraKey::r, dx * perPixel);
    moveCamera(turn ? CameraKey::down : CameraKey::d, dy * perPixel);
}

void wheelCamera(float notches) {
    moveCamera(CameraKey::plus, notches * wheelPresses);
}
