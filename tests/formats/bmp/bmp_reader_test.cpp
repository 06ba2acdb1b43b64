// The BMP reader: identity entries, every depth and header kind, row order, and the
// refusals that keep hostile headers from overflowing sizes, shifts or buffers.
#include <gtest/gtest.h>

#include <string>

#include "base/memory_test_hooks.h"
#include "formats/bmp/bmp_read_session.h"
#include "formats/bmp/bitmora_entries.h"
#include "tests/base/temp_folder.h"
#include "tests/formats/bmp/bmp_test_files.h"

namespace {

// Sets only the size and the pixel bytes, leaving every other field at TestBmp's defaults. The
// tests read these files as 24-bit BGR, where a one-pixel row of 3 bytes is padded to 4.
TestBmp Pixels24(int32_t width, int32_t height, Bytes pixels)
{
    TestBmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.pixels = std::move(pixels);
    return bmp;
}

// The ID, format and flag are fixed numbers, compared as they stand.
TEST(BmpIdentity, NamesItselfAndItsFiles)
{
    EXPECT_EQ(FTzPlugInGetID(), 0x72626D70u);
    EXPECT_EQ(FTzPlugInGetSupportFormat(), 0x626D7020u);
    EXPECT_EQ(FTzPlugInGetSupportFlag(), 3u);
    PTzChar desc[256];
    // The buffer is filled with 'x' first, so each comparison shows that a terminator was written.
    // The description starts at offset 0 and the extension list at offset 128.
    std::fill(std::begin(desc), std::end(desc), u'x');
    ASSERT_EQ(FTzPlugInGetSupportDesc(desc), 0);
    EXPECT_EQ(std::u16string(desc), u"BMP File (*.BMP;*.RLE;*.DIB)");
    EXPECT_EQ(std::u16string(desc + 128), u"*.BMP;*.RLE;*.DIB");
    EXPECT_EQ(FTzPlugInGetSupportDesc(nullptr), -2001);

    const _tagPTzFILE rle = PathRecord("/a/picture.rle");
    const _tagPTzFILE png = PathRecord("/a/picture.png");
    // Support by file is judged from the path's extension: .rle is taken, .png is not. A null
    // record gives 0 and sets the last error to -2001.
    EXPECT_NE(FTzPlugInReadSupportByFile(&rle), 0);
    EXPECT_EQ(FTzPlugInReadSupportByFile(&png), 0);
    EXPECT_EQ(FTzPlugInReadSupportByFile(nullptr), 0);
    EXPECT_EQ(PTzGetLastError(), -2001);

    uint32_t mode = 0;
    // No first load mode is returned, but the mode is still set to 1.
    EXPECT_EQ(FTzPlugInFindFirstLoadMode(&mode), nullptr);
    EXPECT_EQ(mode, 1u);
}

TEST(BmpContentTest, KnowsHeadersItCanRead)
{
    Bytes good = BuildBmp(Pixels24(1, 1, Bytes(4)));
    Bytes notBmp = good;
    // Changing the first byte is enough for the content test to refuse the stream.
    notBmp[0] = 'X';
    TestBmp twoBit;
    twoBit.bits = 2;
    twoBit.palette = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    twoBit.pixels = Bytes(4);
    Bytes twoBitFile = BuildBmp(twoBit);
    EXPECT_EQ(FTzPlugInReadSupportByStream(MemStream(good).get()), 1);
    EXPECT_EQ(FTzPlugInReadSupportByStream(MemStream(notBmp).get()), 0);
    EXPECT_EQ(FTzPlugInReadSupportByStream(nullptr), 0);
    // A 2-bit file passes the content test, but its information is refused.
    EXPECT_EQ(FTzPlugInReadSupportByStream(MemStream(twoBitFile).get()), 1);
    const ReadOutcome read = ReadBmp(twoBitFile);
    EXPECT_EQ(read.infoResult, -2201);
    EXPECT_EQ(read.lastStep, -2201);
    EXPECT_TRUE(read.rows.empty());
}

TEST(BmpHeaders, ShortOrUnknownHeadersAreRefused)
{
    Bytes file = BuildBmp(Pixels24(1, 1, Bytes(4)));
    // 13 bytes is shorter than the 14-byte file header, and 40 bytes ends inside the 40-byte
    // information header. Both give -2207.
    EXPECT_EQ(ReadBmp(Bytes(file.begin(), file.begin() + 13)).startError, -2207);
    EXPECT_EQ(ReadBmp(Bytes(file.begin(), file.begin() + 40)).startError, -2207);
    Bytes os2v2 = file;
    // Byte 14 is the information header's size field; a 64-byte header is refused with -2201.
    os2v2[14] = 64;
    EXPECT_EQ(ReadBmp(os2v2).startError, -2201);
    Bytes threeBits = file;
    // Byte 28 is the bits-per-pixel field; a depth of 3 is refused.
    threeBits[28] = 3;
    EXPECT_EQ(ReadBmp(threeBits).startError, -2201);

    TestBmp shortPalette;
    shortPalette.bits = 8;
    // Four colours are declared but only three entries follow, so the palette is short (-2207).
    // Likewise, two masks where three are needed are short.
    shortPalette.coloursUsed = 4;
    shortPalette.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(ReadBmp(BuildBmp(shortPalette)).startError, -2207);
    TestBmp shortMasks;
    shortMasks.bits = 16;
    shortMasks.compression = 3;
    shortMasks.masks = {0xF800, 0x7E0};
    EXPECT_EQ(ReadBmp(BuildBmp(shortMasks)).startError, -2207);
}

TEST(BmpLaterHeaders, ReadAsTheSamePictureWithAFortyByteHeader)
{
    for (const TestBmp& picture : LaterHeaderPictures()) {
        const ReadOutcome expected = ReadBmp(BuildBmp(picture));
        ASSERT_EQ(expected.lastStep, 2001);
        // Each later header size must read exactly as the same picture does with the 40-byte
        // header.
        for (uint32_t size : LaterHeaderSizes) {
            SCOPED_TRACE(testing::Message() << picture.bits << " bits, header " << size);
            TestBmp later = picture;
            later.headerSize = size;
            ExpectSameRead(ReadBmp(BuildBmp(later)), expected);
        }
    }
}

TEST(BmpLaterHeaders, OnlyTheirSizesAndTheReadCompressionsAreTaken)
{
    const struct {
        uint32_t size;
        uint32_t compression;
        int recognised;
        int expected;
    } cases[] = {{124, 0, 1, 0},     {124, 3, 1, 0},     {124, 4, 1, -2201}, {124, 5, 1, -2201},
                 {124, 6, 1, -2201}, {52, 3, 1, 0},      {41, 0, 0, -2201},  {100, 0, 0, -2201}};
    for (const auto& c : cases) {
        TestBmp bmp;
        bmp.headerSize = c.size;
        bmp.bits = 32;
        bmp.compression = c.compression;
        bmp.masks = {0xFF0000, 0xFF00, 0xFF};
        bmp.pixels = Bytes(4);
        Bytes file = BuildBmp(bmp);
        EXPECT_EQ(FTzPlugInReadSupportByStream(MemStream(file).get()), c.recognised) << c.size << " " << c.compression;
        EXPECT_EQ(ReadBmp(file).startError, c.expected) << c.size << " " << c.compression;
    }
}

TEST(BmpLaterHeaders, AHeaderCutByTheEndOfTheFileIsShort)
{
    TestBmp bmp;
    bmp.headerSize = 124;
    bmp.pixels = Bytes(4);
    const Bytes file = BuildBmp(bmp);
    // Each cut (at 54, 66 and 137 bytes) ends before 14 + 124, so the header is short.
    for (size_t end : {14 + 40, 14 + 52, 14 + 123})
        EXPECT_EQ(ReadBmp(Bytes(file.begin(), file.begin() + ptrdiff_t(end))).startError, -2207) << end;
}

TEST(BmpRowOrder, BottomUpDeliversTheLastRowFirst)
{
    // 2 x 2, rows of 8 bytes; the file's first row is the picture's bottom row.
    const ReadOutcome read = ReadBmp(BuildBmp(Pixels24(2, 2, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0})));
    // Index 1, the bottom row, comes first. Its 8-byte stride is 2 pixels x 3 bytes, padded to a
    // multiple of 4. A paletteCount of -1 means the rows carry no palette.
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].index, 1u);
    EXPECT_EQ(read.rows[1].index, 0u);
    EXPECT_EQ(read.Row(1), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(read.rows[0].stride, 8);
    EXPECT_EQ(read.rows[0].mode, PTzCOLORMODE_BGR);
    EXPECT_EQ(read.rows[0].paletteCount, -1);
    EXPECT_EQ(read.info.rowOrder, 1);
    EXPECT_EQ(read.info.mode, PTzCOLORMODE_BGR);
    EXPECT_EQ(read.info.xPelsPerMeter, 2835);
    // The first two steps report 0 percent; the two row steps then report 50 and 100.
    EXPECT_EQ(std::vector<int>(read.percents.begin(), read.percents.begin() + 4), (std::vector<int>{0, 0, 50, 100}));
    EXPECT_EQ(read.lastStep, 2001);
}

TEST(BmpRowOrder, TopDownDeliversTheFirstRowFirst)
{
    // A negative height, -3, marks a top-down file. The information reports height 3 and rowOrder
    // 0, and the rows keep their file order.
    const ReadOutcome read = ReadBmp(BuildBmp(Pixels24(1, -3, {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0})));
    ASSERT_EQ(read.rows.size(), 3u);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(read.rows[n].index, n);
        EXPECT_EQ(read.rows[n].bytes[0], n + 1);
    }
    EXPECT_EQ(read.info.height, 3);
    EXPECT_EQ(read.info.rowOrder, 0);
}

TEST(BmpDepths, IndexedRowsComeWithTheirPalette)
{
    // Rows of depth 1, 4 and 8 are handed over as stored, not expanded, together with the
    // coloursUsed entries of the palette.
    for (uint16_t bits : {1, 4, 8}) {
        TestBmp bmp;
        bmp.bits = bits;
        bmp.width = 3;
        bmp.coloursUsed = 2;
        bmp.palette = {{10, 20, 30}, {40, 50, 60}};
        bmp.pixels = {0xA5, 0x5A, 0x11, 0x22};
        const ReadOutcome read = ReadBmp(BuildBmp(bmp));
        ASSERT_EQ(read.rows.size(), 1u) << bits;
        EXPECT_EQ(read.rows[0].bytes, bmp.pixels) << bits;
        EXPECT_EQ(read.rows[0].bits, bits);
        EXPECT_EQ(read.rows[0].mode, PTzCOLORMODE_RGB);
        EXPECT_EQ(read.rows[0].paletteCount, 2);
        EXPECT_EQ(read.info.bits, bits);
        EXPECT_EQ(read.info.paletteCount, 2);
        EXPECT_EQ(read.info.palette[1][0], 40);
        EXPECT_EQ(read.info.palette[1][2], 60);
    }
}

TEST(BmpDepths, ColoursUsedBeyondTheDepthMeansAFullPalette)
{
    TestBmp bmp;
    bmp.bits = 1;
    // 3 colours exceed the 2 a 1-bit palette can hold, so the count falls back to the full 2.
    bmp.coloursUsed = 3;
    bmp.palette = {{1, 1, 1}, {2, 2, 2}};
    bmp.pixels = Bytes(4);
    EXPECT_EQ(ReadBmp(BuildBmp(bmp)).info.paletteCount, 2);
}

TEST(BmpDepths, Os2PaletteEntriesAreThreeBytes)
{
    TestBmp bmp;
    bmp.os2 = true;
    bmp.bits = 1;
    bmp.width = 8;
    bmp.palette = {{255, 0, 0}, {0, 0, 255}};
    bmp.pixels = {0x81, 0, 0, 0};
    // The OS/2 header's palette entries are 3 bytes, so the second entry starts at offset 3. The
    // test checks its blue byte, 255.
    const ReadOutcome read = ReadBmp(BuildBmp(bmp));
    ASSERT_EQ(read.infoResult, 0);
    EXPECT_EQ(read.info.paletteCount, 2);
    EXPECT_EQ(read.info.palette[0][0], 255);
    EXPECT_EQ(read.info.palette[1][2], 255);
    EXPECT_EQ(read.info.rowOrder, 1);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].bytes[0], 0x81);
}

TEST(BmpDepths, SixteenBitsWithoutMasksAre555)
{
    TestBmp bmp;
    bmp.bits = 16;
    bmp.width = 3;
    // White, then red 31 with blue 31, then red 3, green 1, blue 3.
    bmp.pixels = {0xFF, 0x7F, 0x1F, 0x7C, 0x23, 0x0C, 0, 0};
    const ReadOutcome read = ReadBmp(BuildBmp(bmp));
    ASSERT_EQ(read.rows.size(), 1u);
    // 16-bit pixels are widened to 24-bit BGR, so 3 pixels give a stride of 9 padded to 12.
    EXPECT_EQ(read.info.bits, 24);
    EXPECT_EQ(read.info.mode, PTzCOLORMODE_BGR);
    EXPECT_EQ(read.rows[0].bits, 24);
    EXPECT_EQ(read.rows[0].stride, 12);
    EXPECT_EQ(Bytes(read.rows[0].bytes.begin(), read.rows[0].bytes.begin() + 9),
              (Bytes{255, 255, 255, 255, 0, 255, 25, 8, 25}));
}

TEST(BmpDepths, SixteenBitsWith565Masks)
{
    TestBmp bmp;
    bmp.bits = 16;
    bmp.compression = 3;
    bmp.masks = {0xF800, 0x07E0, 0x001F};
    bmp.pixels = {0xE0, 0x07, 0, 0};  // green 63
    const ReadOutcome read = ReadBmp(BuildBmp(bmp));
    ASSERT_EQ(read.rows.size(), 1u);
    // Green 63 in 6 bits scales to 255.
    EXPECT_EQ(Bytes(read.rows[0].bytes.begin(), read.rows[0].bytes.begin() + 3), (Bytes{0, 255, 0}));
}

// A channel of n <= 8 bits spans the whole byte: v becomes round(v x 255 / (2^n - 1)); a
// wider channel keeps its top 8 bits. The same in files and in header-less bitmaps.
TEST(BmpDepths, NarrowChannelsAreScaledToTheFullByte)
{
    const struct {
        const char* layout;
        uint16_t bits;
        uint32_t masks[3];  // red, green, blue
        bool written;       // else a 16-bit file without masks, read as 5-5-5
        uint8_t redOne, greenOne, blueOne;  // each channel's value 1, read
    } cases[] = {
        {"5-5-5", 16, {0x7C00, 0x03E0, 0x001F}, false, 8, 8, 8},
        {"5-6-5", 16, {0xF800, 0x07E0, 0x001F}, true, 8, 4, 8},
        {"4-4-4", 16, {0x0F00, 0x00F0, 0x000F}, true, 17, 17, 17},
        {"1-2-3", 16, {0x0020, 0x0018, 0x0007}, true, 255, 85, 36},
        {"2-3-1", 16, {0x0030, 0x000E, 0x0001}, true, 85, 36, 255},
        {"6-7-5", 32, {0x3F000, 0x00FE0, 0x0001F}, true, 4, 2, 8},
        {"10-10-10", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The second argument to ReadBmp chooses between a file with its 14-byte file header and a
        // bare bitmap.
        for (const bool fileHeader : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.layout << (fileHeader ? " file" : " header-less"));
            TestBmp bmp;
            bmp.fileHeader = fileHeader;
            bmp.bits = c.bits;
            bmp.width = 4;
            if (c.written) {
                bmp.compression = 3;
                bmp.masks.assign(std::begin(c.masks), std::end(c.masks));
            }
            // White, then red 1, green 1 and blue 1: each mask's lowest bit.
            const uint32_t pixels[] = {c.masks[0] | c.masks[1] | c.masks[2], c.masks[0] & -c.masks[0],
                                       c.masks[1] & -c.masks[1], c.masks[2] & -c.masks[2]};
            // 16-bit pixels are written as 2 little-endian bytes and 32-bit pixels as 4. Four
            // pixels fill whole 4-byte units either way, so no padding is added.
            for (const uint32_t pixel : pixels) {
                if (c.bits == 16)
                    PutLE16(bmp.pixels, uint16_t(pixel));
                else
                    PutLE32(bmp.pixels, pixel);
            }
            const ReadOutcome read = ReadBmp(BuildBmp(bmp), fileHeader);
            ASSERT_EQ(read.lastStep, 2001);
            // The output is BGR: white, then the red pixel as 0, 0, red, the green pixel as 0,
            // green, 0, and the blue pixel as blue, 0, 0.
            EXPECT_EQ(Bytes(read.Row(0).begin(), read.Row(0).begin() + 12),
                      (Bytes{255, 255, 255, 0, 0, c.redOne, 0, c.greenOne, 0, c.blueOne, 0, 0}));
        }
    }
}

TEST(BmpDepths, ThirtyTwoBitsWithAndWithoutMasks)
{
    TestBmp plain;
    plain.bits = 32;
    plain.pixels = {0x11, 0x22, 0x33, 0x44};  // 0x44332211: red 0x33, green 0x22, blue 0x11
    // Without masks, a 32-bit pixel's bytes come out as blue, green, red; the fourth byte is
    // dropped.
    ReadOutcome read = ReadBmp(BuildBmp(plain));
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(Bytes(read.rows[0].bytes.begin(), read.rows[0].bytes.begin() + 3), (Bytes{0x11, 0x22, 0x33}));

    TestBmp masked = plain;
    masked.compression = 3;
    masked.masks = {0xFF, 0xFF00, 0xFF000000};  // red low byte, blue high byte
    // These masks take red from the low byte, 0x11, and blue from the high byte, 0x44, giving BGR
    // 0x44, 0x22, 0x11.
    read = ReadBmp(BuildBmp(masked));
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(Bytes(read.rows[0].bytes.begin(), read.rows[0].bytes.begin() + 3), (Bytes{0x44, 0x22, 0x11}));
}

TEST(BmpDepths, ZeroOrOversizedMasksGiveDefinedChannels)
{
    TestBmp bmp;
    bmp.bits = 16;
    bmp.compression = 3;
    bmp.masks = {0, 0x000FFFFF, 0xFFFFFFFF};  // no red; more bits than a 16-bit pixel holds
    bmp.pixels = {0xCD, 0xAB, 0, 0};
    const ReadOutcome read = ReadBmp(BuildBmp(bmp));
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].bytes[2], 0);     // red: zero mask
    // The pixel is 0xABCD. Both oversized masks, the 20-bit green and the 32-bit blue, read the
    // same byte, 0xAB.
    EXPECT_EQ(read.rows[0].bytes[1], 0xAB);  // left shift clamped to 0: the high byte
    EXPECT_EQ(read.rows[0].bytes[0], 0xAB);
}

TEST(BmpRefusals, ZeroAndUnsignableHeightsAreRefusedAtStart)
{
    // INT32_MIN has no positive counterpart, so neither it nor 0 can give a row count.
    for (int32_t height : {0, INT32_MIN}) {
        const ReadOutcome read = ReadBmp(BuildBmp(Pixels24(1, height, Bytes(4))));
        EXPECT_EQ(read.startError, -2201) << height;
    }
}

TEST(BmpRefusals, CompressionMustFitTheDepth)
{
    const struct {
        uint16_t bits;
        uint32_t compression;
        int expected;
    } cases[] = {{8, 1, 0}, {4, 2, 0}, {1, 1, -2201}, {4, 1, -2201}, {1, 2, -2201}, {8, 2, -2201},
                 {24, 1, -2201}, {24, 4, -2201}, {8, 5, -2201}, {32, 3, 0}};
    for (const auto& c : cases) {
        TestBmp bmp;
        bmp.bits = c.bits;
        bmp.compression = c.compression;
        bmp.masks = c.compression == 3 ? std::vector<uint32_t>{0xFF0000, 0xFF00, 0xFF} : std::vector<uint32_t>{};
        // Indexed depths get a one-entry palette, so only the compression can cause a refusal.
        if (c.bits <= 8) {
            bmp.coloursUsed = 1;
            bmp.palette = {{0, 0, 0}};
        }
        bmp.pixels = Bytes(8);
        EXPECT_EQ(ReadBmp(BuildBmp(bmp)).startError, c.expected) << c.bits << " " << c.compression;
    }
}

TEST(BmpRefusals, PicturesAboveTheSizeLimitAreRefused)
{
    TestBmp bmp;
    bmp.bits = 1;
    bmp.width = 32769;
    bmp.height = 32768;
    bmp.palette = {{0, 0, 0}, {255, 255, 255}};
    EXPECT_EQ(ReadBmp(BuildBmp(bmp)).startError, -2201);
    // The width is at the top of the signed range, with a one-row top-down height.
    bmp.width = 0x7FFFFFFF;
    bmp.height = -1;
    EXPECT_EQ(ReadBmp(BuildBmp(bmp)).startError, -2201);
    // 2^30 pixels in one row of 32 bits: the pixel count passes, the row does not fit.
    TestBmp wide;
    wide.bits = 32;
    // 2^30 pixels of 4 bytes make a 2^32-byte row.
    wide.width = 1 << 30;
    EXPECT_EQ(ReadBmp(BuildBmp(wide)).startError, -2201);
}

// A tiny file that declares 2^30 pixels starts; its rows arrive as zeros.
TEST(BmpRefusals, RowsPastTheDataArriveAsZeros)
{
    TestBmp bmp;
    bmp.bits = 1;
    bmp.width = 32768;
    bmp.height = 32768;
    bmp.palette = {{0, 0, 0}, {255, 255, 255}};
    // 32768 x 32768 is 2^30 pixels, passing the size limit. Each 1-bit row is 4096 bytes, so the
    // 5000 bytes fill the first row with 904 left for the second.
    bmp.pixels = Bytes(5000, 0xFF);
    Bytes file = BuildBmp(bmp);
    MemStream stream(file);
    // error starts at 1 so the test sees the start write 0 on success.
    int error = 1;
    void* session = bitmora::StartBmpRead(stream.get(), nullptr, true, &error);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(error, 0);
    ReadOutcome outcome;
    _tagFTzGETDATACALLBACK_1 callback{CollectRow, &outcome};
    bitmora::SetBmpReadCallBack(session, &callback);
    uint8_t percent = 0;
    // The first two steps deliver no row, so four steps give two rows.
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(bitmora::StepBmpRead(session, &percent), 0);
    ASSERT_EQ(outcome.rows.size(), 2u);
    EXPECT_EQ(outcome.rows[0].bytes, Bytes(4096, 0xFF));
    EXPECT_EQ(outcome.rows[1].bytes, Bytes(4096, 0));  // 904 bytes left: short, so all zero
    bitmora::EndBmpRead(session);
}

TEST(BmpRefusals, MemoryFailuresGiveMinus51)
{
    Bytes file = BuildBmp(Pixels24(4000, 1, Bytes(12000)));
    MemStream stream(file);
    int error = 0;
    // A countdown of 0 fails the first allocation, so the start returns no session.
    PTzTestSetAllocationCountdown(0);
    EXPECT_EQ(bitmora::StartBmpRead(stream.get(), nullptr, true, &error), nullptr);
    PTzTestSetAllocationCountdown(-1);
    EXPECT_EQ(error, -51);

    void* session = bitmora::StartBmpRead(stream.get(), nullptr, true, &error);
    ASSERT_NE(session, nullptr);
    uint8_t percent = 0;
    EXPECT_EQ(bitmora::StepBmpRead(session, &percent), 0);
    // The ceiling of 10000 lies below the 12000 bytes of the picture's one 4000-pixel row. The
    // second step fails with -51 and leaves the session able to repeat that step once the ceiling
    // is lifted.
    PTzTestSetAllocationCeiling(10000);
    EXPECT_EQ(bitmora::StepBmpRead(session, &percent), -51);
    PTzTestSetAllocationCeiling(0);
    EXPECT_EQ(bitmora::StepBmpRead(session, &percent), 0);  // the step can be repeated
    bitmora::EndBmpRead(session);
}

TEST(BmpRefusals, NonPositiveWidthIsRefusedByTheInformation)
{
    // A negative width passes the start and is refused only when the information is read.
    const ReadOutcome read = ReadBmp(BuildBmp(Pixels24(-5, 1, Bytes(4))));
    EXPECT_EQ(read.startError, 0);
    EXPECT_EQ(read.infoResult, -2201);
    EXPECT_EQ(read.lastStep, -2201);
}

TEST(BmpRefusals, MissingCallbackOrPointersGiveMinus2001)
{
    Bytes file = BuildBmp(Pixels24(1, 1, Bytes(4)));
    MemStream stream(file);
    // With no error pointer, the code goes to the last error instead. A null stream writes -2001
    // into error.
    EXPECT_EQ(bitmora::StartBmpRead(stream.get(), nullptr, true, nullptr), nullptr);
    EXPECT_EQ(PTzGetLastError(), -2001);
    int error = 0;
    EXPECT_EQ(bitmora::StartBmpRead(nullptr, nullptr, true, &error), nullptr);
    EXPECT_EQ(error, -2001);
    void* session = bitmora::StartBmpRead(stream.get(), nullptr, true, &error);
    ASSERT_NE(session, nullptr);
    uint8_t percent = 0;
    EXPECT_EQ(bitmora::StepBmpRead(session, nullptr), -2001);
    EXPECT_EQ(bitmora::StepBmpRead(session, &percent), 0);
    EXPECT_EQ(bitmora::StepBmpRead(session, &percent), 0);
    // The first two steps need no row callback; the third, which delivers a row, fails without
    // one.
    EXPECT_EQ(bitmora::StepBmpRead(session, &percent), -2001);  // no row callback
    EXPECT_EQ(bitmora::StepBmpRead(nullptr, &percent), -2001);
    EXPECT_EQ(bitmora::GetBmpReadInfo(session, nullptr), -2001);
    EXPECT_EQ(bitmora::EndBmpRead(session), 0);
    // Ending gives 0 for both a session and null.
    EXPECT_EQ(bitmora::EndBmpRead(nullptr), 0);
}

TEST(BmpPixelData, ShortRowsAreZeroAndTheStepGoesOn)
{
    // The file's first row, picture row 1, is whole. The second has 2 of its 4 bytes, so it
    // arrives as zeros and the read still ends with 2001.
    const ReadOutcome read = ReadBmp(BuildBmp(Pixels24(1, 2, {9, 9, 9, 0, 8, 8})));
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.Row(1), (Bytes{9, 9, 9, 0}));
    EXPECT_EQ(read.Row(0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(read.lastStep, 2001);
}

TEST(BmpPixelData, TheCallbackResultIsTheStepResult)
{
    Bytes file = BuildBmp(Pixels24(1, 2, Bytes(8)));
    MemStream stream(file);
    int error = 0;
    void* session = bitmora::StartBmpRead(stream.get(), nullptr, true, &error);
    _tagFTzGETDATACALLBACK_1 callback{[](uint32_t, uint32_t, _tagPTzCOLORCONVERTBUFFER*, void*) { return -77; },
                                      nullptr};
    bitmora::SetBmpReadCallBack(session, &callback);
    uint8_t percent = 0;
    bitmora::StepBmpRead(session, &percent);
    bitmora::StepBmpRead(session, &percent);
    // The third step delivers the first row, so the callback's -77 becomes that step's result.
    EXPECT_EQ(bitmora::StepBmpRead(session, &percent), -77);
    bitmora::EndBmpRead(session);
}

TEST(BmpExtraData, TheGapBeforeThePixelsIsHandedOver)
{
    TestBmp bmp = Pixels24(1, 1, {1, 2, 3, 0});
    bmp.gap = {'g', 'a', 'p'};
    // The third argument of ReadBmp collects extra data. The 3 bytes between the headers and the
    // pixels arrive in one call; a file with no gap makes no call.
    const ReadOutcome read = ReadBmp(BuildBmp(bmp), true, true);
    EXPECT_EQ(read.extraCalls, 1);
    EXPECT_EQ(read.extraData, (Bytes{'g', 'a', 'p'}));
    EXPECT_EQ(read.Row(0), (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(ReadBmp(BuildBmp(Pixels24(1, 1, Bytes(4))), true, true).extraCalls, 0);
}

TEST(BmpExtraData, AFarPixelOffsetIsCappedAtTheStreamSize)
{
    TestBmp bmp = Pixels24(1, 1, {1, 2, 3, 0});
    // This offset lies far past the file's end. It is capped at the stream size, so the extra data
    // takes in the real pixel bytes, and the row, read from the end, is all zeros.
    bmp.pixelOffset = 0x7FFFFFF0;
    const ReadOutcome read = ReadBmp(BuildBmp(bmp), true, true);
    EXPECT_EQ(read.extraCalls, 1);
    EXPECT_EQ(read.extraData, (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(read.Row(0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(read.lastStep, 2001);
}

}  // namespace
