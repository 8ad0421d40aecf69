// Picture capture: reads the frame, writes the BMP, runs the converter, keeps the picture count.
#include "capture/screenshot.h"

#include "capture/converter.h"
#include "capture/picture_file.h"
#include "draw/backend.h"
#include "scene/scene.h"

#include <cerrno>     // Required for: errno
#include <cstdio>     // Required for: printf, remove
#include <cstring>    // Required for: strerror
#include <new>        // Required for: std::bad_alloc
#include <string>     // Required for: file names
#include <sys/stat.h> // Required for: mkdir, stat
#include <vector>     // Required for: the pixel buffer

namespace {

// A frame read before its swap, waiting for the ScreenShot of the same frame.
struct HeldPicture {
    bool held = false;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels; // red-green-blue, bottom row first
};
HeldPicture heldPicture;

// The viewport's pixels, or false when there are none to read or no room for them.
bool readViewport(int& width, int& height, std::vector<unsigned char>& pixels) {
    try {
        return gfx().readPixels(width, height, pixels);
    } catch (const std::bad_alloc&) {
        pixels = std::vector<unsigned char>();
        return false;
    }
}

// A non-empty regular file: what a converter that did its work leaves under the JPEG name.
bool pictureWritten(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

} // namespace

int makePictureFolder(const char* path) {
    if (mkdir(path, 0777) == 0) {
        return 1;
    }
    int error = errno;
    struct stat info;
    if (error == EEXIST) {
        if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
            return 1;
        }
        // Something that is not a folder is in the way.
        error = ENOTDIR;
    }
    printf("Could not create the picture folder %s: %s\n", path, strerror(error));
    return 0;
}

int preparePictureFolder() {
    return makePictureFolder(scene.SavePath);
}

void grabFramePicture() {
    heldPicture.held = readViewport(heldPicture.width, heldPicture.height, heldPicture.pixels);
}

int ScreenShot() {
    Scene& s = scene;

    // The pixels: the frame held from before its swap, else the back buffer as it is now.
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    bool read = heldPicture.held;
    if (read) {
        width = heldPicture.width;
        height = heldPicture.height;
        pixels.swap(heldPicture.pixels);
        heldPicture.held = false;
    }

    // While capture is off (a snapshot) the picture goes where capture would put it, into the
    // sequence's own folder, not into the root folder that an empty SavePath would name.
    std::string folder = s.SavePath;
    if (folder.empty()) {
        folder = "./picsequence_" + std::to_string(s.animation);
        if (!makePictureFolder(folder.c_str())) {
            return 1;
        }
    }

    printf("Starting screenshot.\n");
    if (!read) {
        read = readViewport(width, height, pixels);
    }
    if (!read) {
        printf("Could not read the picture.\n");
        return 1;
    }
    printf("Width=%d, height=%d\n", width, height);
    swapRedAndBlue(pixels);

    const std::string bmpName = pictureFileName(folder.c_str(), s.picNumber, ".bmp");
    const std::string jpegName = pictureFileName(folder.c_str(), s.picNumber, ".jpg");
    if (writeBmpFile(bmpName, width, height, pixels) != BmpWrite::Written) {
        return 1;
    }
    pixels = std::vector<unsigned char>();
    printf("%s saved.\n", bmpName.c_str());

    // The BMP is the picture until the JPEG is there: a converter that is missing, fails or
    // writes nothing leaves it in place, and the count goes on past it all the same.
    ConverterRun run = runConverter(bmpName, jpegName);
    if (converterSucceeded(run) && pictureWritten(jpegName)) {
        remove(bmpName.c_str());
    } else {
        std::string reason = converterSucceeded(run) ? "convert wrote no picture" : converterFailure(run);
        printf("No JPEG made (%s): the picture stays %s\n", reason.c_str(), bmpName.c_str());
    }
    printf("...done.\n");
    s.picNumber += 1;
    return 0;
}
