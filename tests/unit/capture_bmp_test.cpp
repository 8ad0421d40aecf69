// The picture file: the BMP as the writer lays it out, read back field by field by the test's own
// reader, and the names of a picture's files.
#include "tests/unit/capture_fixture.h"

#include "capture/picture_file.h"

#include <climits> // Required for: INT_MIN, INT_MAX

namespace {

// Runs the BMP writer on real files and checks the bytes on disk, the returned BmpWrite value and
// the lines printed, then checks the picture file names as plain strings. Pixels come from
// PictureBackend::framePicture, whose colours depend on frame, column and row, so a shifted or
// swapped pixel shows up. Calls to writeBmpFile go through outputOf, which captures their printed
// lines. The failure cases use a device that is always full and a folder that does not exist.
TEST(BmpFile, HeaderFieldsRowPaddingAndPixelsAsWritten) {
    struct Case {
        int width, height;
        unsigned rowSize; // width x 3 rounded up to a multiple of 4
    };
    // 1001 needs one padding byte per row, the window widths none; the small ones need 2 and 3.
    const Case cases[] = {{1001, 3, 3004}, {1920, 2, 5760}, {1280, 2, 3840}, {2, 5, 8}, {3, 1, 12}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        // For width 1001 the pixels take 3003 bytes, so the row is 3004; for width 2 they take 6,
        // so the row is 8.
        EXPECT_EQ(bmpRowSize(c.width), int(c.rowSize));
        std::vector<unsigned char> pixels = PictureBackend::framePicture(77, c.width, c.height);
        // framePicture gives red first, while bmpPixel takes the first byte of a pixel as blue.
        // Without this swap, red and blue would come back exchanged.
        swapRedAndBlue(pixels);
        const std::string name = folder.path + "/picture.bmp";
        std::string out;
        BmpWrite result = BmpWrite::NotOpened;
        out = outputOf([&] { result = writeBmpFile(name, c.width, c.height, pixels); });
        EXPECT_EQ(result, BmpWrite::Written);
        EXPECT_EQ(out, name + " opened.\nWriting buffer to file.\n");

        BmpFile bmp = readBmp(name);
        // For the 1001 x 3 case this is 3004 x 3 = 9012 bytes, and the whole file is 9066 with its
        // 54 bytes of headers.
        const unsigned dataSize = c.rowSize * unsigned(c.height);
        EXPECT_EQ(bmp.signature, "BM");
        EXPECT_EQ(bmp.fileSize, 54 + dataSize);
        EXPECT_EQ(bmp.bytes.size(), size_t(54 + dataSize));
        EXPECT_EQ(bmp.reserved, 0u);
        EXPECT_EQ(bmp.dataOffset, 54u);
        EXPECT_EQ(bmp.infoSize, 40u);
        EXPECT_EQ(bmp.width, c.width);
        EXPECT_EQ(bmp.height, c.height);
        EXPECT_EQ(bmp.planes, 1u);
        EXPECT_EQ(bmp.bitsPerPixel, 24u);
        EXPECT_EQ(bmp.compression, 0u);
        EXPECT_EQ(bmp.dataSize, dataSize);
        EXPECT_EQ(bmp.xResolution, 0u);
        EXPECT_EQ(bmp.yResolution, 0u);
        EXPECT_EQ(bmp.coloursUsed, 0u);
        EXPECT_EQ(bmp.importantColours, 0u);

        // The rows in the order given (bottom row first), blue-green-red, then zeros to the
        // row's end.
        int wrongPixels = 0, wrongPadding = 0;
        for (int row = 0; row < c.height; row++) {
            for (int x = 0; x < c.width; x++) {
                // framePicture keeps only the low byte of each value, so the expectation is masked
                // too: column 1000 is stored as 232.
                Rgb8 expected{77, x & 0xff, row & 0xff};
                // Mismatches are counted and checked once after the loops, so one misplaced row
                // does not print thousands of failures.
                wrongPixels += bmpPixel(bmp, x, row) == expected ? 0 : 1;
            }
            // Width 2 checks bytes 6 and 7 of each row; at widths 1920 and 1280 the loop has
            // nothing to do.
            for (unsigned at = unsigned(c.width) * 3; at < c.rowSize; at++) {
                wrongPadding += bmp.bytes[54 + row * c.rowSize + at] == 0 ? 0 : 1;
            }
        }
        EXPECT_EQ(wrongPixels, 0);
        EXPECT_EQ(wrongPadding, 0);
    }
}

TEST(BmpFile, AnExistingFileIsReplacedWhole) {
    TempFolder folder;
    const std::string name = folder.path + "/picture.bmp";
    // The old content is far longer than the new 90-byte picture, so any tail left behind would
    // show in the size.
    writeFile(name, std::string(100000, 'x'));
    std::vector<unsigned char> pixels = PictureBackend::framePicture(1, 4, 3);
    outputOf([&] { EXPECT_EQ(writeBmpFile(name, 4, 3, pixels), BmpWrite::Written); });
    EXPECT_EQ(readFile(name).size(), 54u + 12u * 3u);
}

TEST(BmpFile, DataThatCannotBeWrittenIsReported) {
    // Opening the full device succeeds; every write to it fails for want of space.
    std::vector<unsigned char> pixels = PictureBackend::framePicture(1, 1001, 3);
    // Starts as the opposite of the expected result, so the check cannot pass on the initial
    // value.
    BmpWrite result = BmpWrite::Written;
    std::string out = outputOf([&] { result = writeBmpFile("/dev/full", 1001, 3, pixels); });
    EXPECT_EQ(result, BmpWrite::NotWritten);
    EXPECT_EQ(out, "/dev/full opened.\nWriting buffer to file.\nError writing file ImageData.bmp!\n");
}

TEST(BmpFile, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    TempFolder folder;
    // The parent folder is never created, so opening fails whatever rights the user running the
    // test has.
    const std::string name = folder.path + "/no such folder/pic_00001.bmp";
    std::vector<unsigned char> pixels = PictureBackend::framePicture(1, 4, 3);
    BmpWrite result = BmpWrite::Written;
    std::string out = outputOf([&] { result = writeBmpFile(name, 4, 3, pixels); });
    EXPECT_EQ(result, BmpWrite::NotOpened);
    EXPECT_EQ(out, "Could not open " + name + ": No such file or directory\n");
    EXPECT_FALSE(exists(name));
}

TEST(PictureFileNames, AtLeastFiveDigitsMoreWhenNeededSignFirst) {
    struct Case {
        const char* folder;
        int number;
        const char* bmp;
        const char* jpeg;
    };
    // The minus sign counts towards the five places, so -3 becomes -0003, while longer numbers are
    // not cut. An empty folder still gets the slash, which puts the name in the root folder.
    const Case cases[] = {
        {"./picsequence_3", 12, "./picsequence_3/pic_00012.bmp", "./picsequence_3/pic_00012.jpg"},
        {"./picsequence_2", 7, "./picsequence_2/pic_00007.bmp", "./picsequence_2/pic_00007.jpg"},
        {"./picsequence_8", 0, "./picsequence_8/pic_00000.bmp", "./picsequence_8/pic_00000.jpg"},
        {"./picsequence_8", 99999, "./picsequence_8/pic_99999.bmp", "./picsequence_8/pic_99999.jpg"},
        {"./picsequence_8", 123456, "./picsequence_8/pic_123456.bmp", "./picsequence_8/pic_123456.jpg"},
        {"./picsequence_8", INT_MAX, "./picsequence_8/pic_2147483647.bmp",
         "./picsequence_8/pic_2147483647.jpg"},
        {"./picsequence_12", -3, "./picsequence_12/pic_-0003.bmp", "./picsequence_12/pic_-0003.jpg"},
        {"./picsequence_12", -12345, "./picsequence_12/pic_-12345.bmp", "./picsequence_12/pic_-12345.jpg"},
        {"./picsequence_12", INT_MIN, "./picsequence_12/pic_-2147483648.bmp",
         "./picsequence_12/pic_-2147483648.jpg"},
        {"", 1, "/pic_00001.bmp", "/pic_00001.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureFileName(c.folder, c.number, ".bmp"), c.bmp);
        EXPECT_EQ(pictureFileName(c.folder, c.number, ".jpg"), c.jpeg);
    }
}

} // namespace
