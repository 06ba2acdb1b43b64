// The header is the 40-byte BITMAPINFOHEADER, little-endian: size, width, height (a
// negative height counts rows from the top), planes, bits, compression, image size,
// horizontal and vertical resolution, colours used, colours important.
#include "app/shell/packed_dib.h"

#include <cstring>
#include <new>

#include "base/checked_size.h"
#include "base/corvane_types.h"
#include "base/error_codes.h"

namespace {

constexpr uint32_t kHeaderSize = 40;
constexpr uint32_t kNoCompression = 0;

// Each row is padded up to a multiple of 4 bytes: width 5 gives 15 bytes, (15 + 3) & ~3 = 16.
uint32_t RowBytes24(int64_t width)
{
    return uint32_t((width * 3 + 3) & ~int64_t(3));
}

}  // namespace

bool PackedDib24Size(int64_t width, int64_t height, uint32_t* size)
{
    uint64_t row = 0;
    uint64_t total = 0;
    // Sides are kept within INT32_MAX so they fit the header's 32-bit fields, and the total is
    // capped at UINT32_MAX; e.g. 5 x 2 gives rows of 16, 32 bytes of pixels, 72 in all.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX ||
        !PTzCheckedRowBytes(uint64_t(width), 24, &row) || !PTzCheckedMul(row, uint64_t(height), &total) ||
        !PTzCheckedAdd(total, kHeaderSize, &total, UINT32_MAX))
        return false;
    *size = uint32_t(total);
    return true;
}

bool PackedDibFromImage(const QImage& image, CPackedDib* dib)
{
    uint32_t size = 0;
    if (image.isNull() || !PackedDib24Size(image.width(), image.height(), &size))
        return false;
    // One pixel layout for every source: 32-bit, with the colour premultiplied by the
    // alpha, so that laying it over white is c + (255 - a).
    const QImage pixels = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_RGB32);
    // nothrow: a bitmap too big for memory becomes a false return with PTzERR_OUT_OF_MEMORY rather
    // than an exception.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (pixels.isNull() || !bytes) {
        PTzSetLastError(PTzERR_OUT_OF_MEMORY);
        return false;
    }
    const int32_t width = pixels.width();
    const int32_t height = pixels.height();
    const uint32_t stride = RowBytes24(width);
    uint8_t* header = bytes.get();
    std::memset(header, 0, kHeaderSize);
    PTzWriteLE32(header, kHeaderSize);
    PTzWriteLE32(header + 4, uint32_t(width));
    // A positive height marks the rows as stored bottom row first.
    PTzWriteLE32(header + 8, uint32_t(height));
    PTzWriteLE16(header + 12, 1);
    PTzWriteLE16(header + 14, 24);
    PTzWriteLE32(header + 16, kNoCompression);
    // The image-size field counts the pixel rows only, without the header.
    PTzWriteLE32(header + 20, size - kHeaderSize);
    for (int32_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        // Source row y lands at stored row height - 1 - y, so the top row is written last.
        uint8_t* out = header + kHeaderSize + size_t(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x, out += 3) {
            const QRgb pixel = in[x];
            // With premultiplied colour c never exceeds a, so c + (255 - a) stays within 255: red
            // 128 at alpha 128 becomes 255, green 0 becomes 127; opaque RGB32 pixels get 0 added.
            const int clear = 255 - qAlpha(pixel);
            out[0] = uint8_t(qBlue(pixel) + clear);
            out[1] = uint8_t(qGreen(pixel) + clear);
            out[2] = uint8_t(qRed(pixel) + clear);
        }
        // The padding bytes at a row's end are zeroed: width 5 leaves one.
        std::memset(out, 0, stride - size_t(width) * 3);
    }
    dib->bytes = std::move(bytes);
    dib->size = size;
    return true;
}

QImage ImageFromPackedDib(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < kHeaderSize)
        return {};
    const uint32_t headerSize = PTzReadLE32(bytes);
    const int32_t width = int32_t(PTzReadLE32(bytes + 4));
    const int32_t storedHeight = int32_t(PTzReadLE32(bytes + 8));
    // The colour-table count is read at byte 32; its entries of 4 bytes sit between the header and
    // the rows.
    const uint32_t colours = PTzReadLE32(bytes + 32);
    // INT32_MIN is refused because its negation below cannot be represented.
    if (headerSize < kHeaderSize || PTzReadLE16(bytes + 14) != 24 || PTzReadLE32(bytes + 16) != kNoCompression ||
        storedHeight == INT32_MIN)
        return {};
    const bool topDown = storedHeight < 0;
    const int32_t height = topDown ? -storedHeight : storedHeight;
    // The rows follow the header and the colour table, which 24-bit bitmaps seldom have.
    uint32_t packedSize = 0;
    uint64_t offset = 0;
    uint64_t end = 0;
    // A header longer than 40 bytes is accepted and skipped: rows start at colours x 4 +
    // headerSize; e.g. a 40-byte header, no colours and 5 x 2 pixels need 72 bytes.
    if (!PackedDib24Size(width, height, &packedSize) || !PTzCheckedMul(colours, 4, &offset) ||
        !PTzCheckedAdd(offset, headerSize, &offset) || !PTzCheckedAdd(offset, packedSize - kHeaderSize, &end) ||
        end > size)
        return {};
    // Format_BGR888 stores bytes in the DIB's blue, green, red order, so each row is copied as it
    // stands.
    QImage image(width, height, QImage::Format_BGR888);
    if (image.isNull())
        return {};
    const uint32_t stride = RowBytes24(width);
    const uint8_t* rows = bytes + offset;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rows + size_t(topDown ? y : height - 1 - y) * stride, size_t(width) * 3);
    return image;
}
