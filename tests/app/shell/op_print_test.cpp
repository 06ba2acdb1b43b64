// The print operation on real pictures: planar bitmaps drawn by kind, the destination
// walked in 256 x 256 blocks with its percentage, exact colours at 1/1 on a QImage
// target (transparent areas and the mask-editing overlay leave the paper white), the
// clipped source, and the starts that must fail.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "app/shell/bitmap_draw.h"
#include "app/shell/op_print.h"
#include "base/error_codes.h"
#include "engine/picture/engine_functions.h"
#include "engine/picture/picture.h"
#include "engine/pixels/resample.h"
#include "engine/tools/tool_mask.h"
#include "tests/app/shell/shell_test_support.h"

using namespace shelltest;

namespace {

// A dark grey fill, distinct from black and from the white that printing gives transparent areas,
// so any pixel the drawing never touched still reads as kPaper.
constexpr QRgb kPaper = qRgb(9, 9, 9);

// Owns the picture handle made from the given ARGB function and destroys it with the wrapper; ->
// and get() both return the picture class of that handle.
struct Picture {
    Picture(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& argb)
        : handle(MakeArgbPicture(width, height, argb))
    {
    }
    ~Picture() { ITzPictDestroy(handle); }
    ITzPicture* operator->() const { return ITzPictGetPictureClass(handle); }
    ITzPicture* get() const { return ITzPictGetPictureClass(handle); }
    void* handle;
};

// Left half red, right half blue, the bottom right quarter transparent.
uint32_t Halves(int x, int y)
{
    // The bottom right 4 x 4 quarter has alpha 0, which the print must turn into white rather than
    // leave as paper.
    if (x >= 4 && y >= 4)
        return 0x00000000;
    return x < 4 ? 0xFFFF0000u : 0xFF0000FFu;
}

QImage Paper(int width, int height)
{
    // With RGB32, pixel() always returns alpha 0xFF, so readings compare directly with qRgb
    // values.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kPaper);
    return image;
}

TEST(ChannelBitmapDraw, DrawsColourKindsFromTheirPlanesAndNothingElse)
{
    // Four planes of 3 x 2 bytes, each filled with one value (7, 10, 20, 30). Index 4 is row 1,
    // column 1 (1 * 3 + 1).
    std::vector<uint8_t> planes[4] = {std::vector<uint8_t>(6, 7), std::vector<uint8_t>(6, 10),
                                      std::vector<uint8_t>(6, 20), std::vector<uint8_t>(6, 30)};
    // For the drawn kinds, red comes from plane 1, green from plane 2 and blue from plane 3, so
    // pixel (1, 1) reads (200, 20, 30). Plane 0 is never seen.
    planes[1][4] = 200;  // pixel (1, 1) of a 3 x 2 bitmap
    const struct {
        int32_t kind;
        bool withBlue;
        QRgb drawn;
    } cases[] = {
        {PTzCOLORMODE_ARGB, true, qRgb(200, 20, 30)},  // alpha ignored
        {PTzCOLORMODE_RGB, true, qRgb(200, 20, 30)},
        {PTzCOLORMODE_GRAY, true, kPaper},
        {PTzCOLORMODE_BGR, true, kPaper},
        {PTzCOLORMODE_RGB, false, kPaper},  // a colour plane missing
    };
    for (const auto& c : cases) {
        const _tagITzCHANNELBITMAP bitmap = {
            3, 2, 3, c.kind, {planes[0].data(), planes[1].data(), planes[2].data(), c.withBlue ? planes[3].data() : nullptr}};
        QImage target = Paper(8, 8);
        QPainter painter(&target);
        // The rectangle is 2 x 2 at (4, 5), so bitmap pixel (1, 1) lands on (5, 6). Column 6 lies
        // past the right edge, so the bitmap's third column is cut off.
        const PTzRECT rect = {4, 5, 6, 7};  // one column narrower than the bitmap
        ITzITzChannelBitmapDraw(&painter, &bitmap, &rect);
        // Calls with a null painter or a null bitmap must draw nothing and must not disturb what
        // the valid call drew.
        ITzITzChannelBitmapDraw(nullptr, &bitmap, &rect);
        ITzITzChannelBitmapDraw(&painter, nullptr, &rect);
        painter.end();
        EXPECT_EQ(target.pixel(5, 6), c.drawn) << "kind " << c.kind;
        EXPECT_EQ(target.pixel(6, 6), kPaper) << "nothing past the rectangle";
    }
}

TEST(OpPrint, WalksTheDestinationInBlocksAndReachesOneHundredPercent)
{
    Picture picture(8, 8, Halves);
    QImage target = Paper(700, 400);
    QPainter painter(&target);
    COpPrint print;
    const PTzRECT source = {0, 0, 8, 8};
    // The area is 180,000. Blocks go along a row, then down: 65,536 gives 36%, 131,072 gives 72%,
    // 153,600 gives 85%, 164,864 gives 91%, 176,128 gives 97%, and 180,000 gives 100%. Each
    // percentage is truncated.
    const PTzRECT dest = {50, 60, 650, 360};  // 600 x 300: columns of 256, 256, 88; rows of 256, 44
    print.Set(picture.get(), &painter, &source, &dest, ITzRESAMPLE_BILINEAR);
    ASSERT_EQ(print.Start(), 1);
    std::vector<uint32_t> percents;
    uint32_t percent = 0;
    // Step returns nonzero while a block was drawn and writes the running percentage. It returns
    // zero once the walk is done.
    while (print.Step(&percent))
        percents.push_back(percent);
    EXPECT_EQ(percents, (std::vector<uint32_t>{36, 72, 85, 91, 97, 100}));
    EXPECT_EQ(print.End(), 1);
    painter.end();
    EXPECT_EQ(target.pixel(50, 60), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(649, 60), qRgb(0, 0, 255));
    // The destination's right and bottom edges are exclusive, so (649, 359) is its last pixel. It
    // falls in the transparent quarter.
    EXPECT_EQ(target.pixel(649, 359), qRgb(255, 255, 255));  // transparent: the paper's white
    EXPECT_EQ(target.pixel(49, 60), kPaper);
    EXPECT_EQ(target.pixel(650, 359), kPaper);
}

TEST(OpPrint, PrintsExactColoursAtOneToOneAndLeavesTheMaskOverlayOut)
{
    Picture picture(8, 8, Halves);
    ITzToolMask mask;
    const PTzRECT selected = {0, 0, 3, 3};
    // A 3 x 3 selection in the red half with mask editing on. An overlay drawn into the print
    // would shift these pixels away from pure red.
    ASSERT_EQ(mask.DrawRectSelection(picture.get(), &selected, 255, ITzSELECTION_REPLACE), 1);
    picture->SetMaskEditingMode(1);
    const struct {
        PTzRECT source;
        QRgb topLeft, bottomRight;
    } cases[] = {
        {{0, 0, 8, 8}, qRgb(255, 0, 0), qRgb(255, 255, 255)},
        {{4, 0, 8, 4}, qRgb(0, 0, 255), qRgb(0, 0, 255)},           // a clipped source: its own part
        {{2, 3, 6, 7}, qRgb(255, 0, 0), qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        QImage target = Paper(20, 20);
        QPainter painter(&target);
        // The destination has the same size as the source, so each source pixel maps to exactly
        // one target pixel.
        const PTzRECT dest = {5, 6, 5 + int32_t(PTzRectWidth(c.source)), 6 + int32_t(PTzRectHeight(c.source))};
        EXPECT_TRUE(COpPrint::RunBilinear(nullptr, picture.get(), &painter, c.source, dest).drawn);
        painter.end();
        EXPECT_EQ(target.pixel(5, 6), c.topLeft) << c.source.left << "," << c.source.top;
        EXPECT_EQ(target.pixel(dest.right - 1, dest.bottom - 1), c.bottomRight) << c.source.left << "," << c.source.top;
        for (int y = dest.top; y < dest.bottom; ++y) {
            for (int x = dest.left; x < dest.right; ++x) {
                // OR-ing with qRgb(0, 0, 0) forces alpha 0xFF. When Halves has alpha 0 (the top
                // byte), white is expected instead. For source {2, 3, 6, 7}, the last pixel reads
                // source (5, 6), which is transparent, so the expected colour is white.
                const QRgb expected = qRgb(0, 0, 0) | (Halves(x - 5 + c.source.left, y - 6 + c.source.top) >> 24
                                                           ? Halves(x - 5 + c.source.left, y - 6 + c.source.top)
                                                           : 0xFFFFFFFFu);
                ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(OpPrint, ADestinationPastFourBillionPixelsCountsItsTrueArea)
{
    Picture picture(8, 8, Halves);
    QImage target = Paper(300, 300);
    QPainter painter(&target);
    COpPrint print;
    const PTzRECT source = {0, 0, 8, 8};
    // 100,000 x 50,000 = 5,000,000,000 pixels. A first block of 65,536 pixels is far below one
    // percent of that, so the step reports 0. Cancel then stops the walk without drawing the rest.
    const PTzRECT dest = {0, 0, 100000, 50000};  // 5e9 pixels: 32 bits would wrap
    print.Set(picture.get(), &painter, &source, &dest, ITzRESAMPLE_BILINEAR);
    ASSERT_EQ(print.Start(), 1);
    // Starting at 77 shows that Step overwrote the value.
    uint32_t percent = 77;
    EXPECT_EQ(print.Step(&percent), 1);
    EXPECT_EQ(percent, 0u);
    EXPECT_EQ(print.Cancel(), 1);
}

TEST(OpPrint, StartFailsWithoutItsInputsAndForOtherResampleTypes)
{
    Picture picture(8, 8, Halves);
    QImage target = Paper(20, 20);
    QPainter painter(&target);
    const PTzRECT whole = {0, 0, 8, 8};
    // Zero width, since left and right are both 3.
    const PTzRECT empty = {3, 3, 3, 9};
    const struct {
        ITzPicture* picture;
        QPainter* painter;
        const PTzRECT* source;
        const PTzRECT* dest;
        uint32_t type;
    } cases[] = {
        {picture.get(), &painter, &whole, &whole, ITzRESAMPLE_NEAREST},
        {nullptr, &painter, &whole, &whole, ITzRESAMPLE_BILINEAR},
        {picture.get(), nullptr, &whole, &whole, ITzRESAMPLE_BILINEAR},
        {picture.get(), &painter, &empty, &whole, ITzRESAMPLE_BILINEAR},
        {picture.get(), &painter, &whole, nullptr, ITzRESAMPLE_BILINEAR},
    };
    for (const auto& c : cases) {
        COpPrint print;
        print.Set(c.picture, c.painter, c.source, c.dest, c.type);
        EXPECT_EQ(print.Run(), 0);
        EXPECT_EQ(print.GetError(), PTzERR_BAD_ARGUMENT);
    }
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), kPaper);
    EXPECT_EQ(target.pixel(7, 7), kPaper);
}

}  // namespace
