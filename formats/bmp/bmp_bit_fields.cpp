// Channel scales derived from masks, the writer's shifts, and the row loops that apply them.
#include "formats/bmp/bmp_bit_fields.h"

#include <algorithm>
#include <bit>

#include "base/corvane_types.h"

namespace bitmora {

namespace {

// The masks of the layouts without masks, which the writer also uses.
constexpr uint32_t Masks555[3] = {0x7C00, 0x3E0, 0x1F};
constexpr uint32_t Masks888[3] = {0xFF0000, 0xFF00, 0xFF};

BmpChannelScale channelScale(uint32_t bits, uint32_t mask)
{
    BmpChannelScale channel{};  // a zero mask: field 0, which scales to 0
    const uint32_t held = bits < 32 ? mask & ((uint32_t(1) << bits) - 1) : mask;
    if (held == 0)
        return channel;
    // Set bits and the lowest one's place add up to at most the pixel's bits, so the shift
    // stays below 32.
    uint32_t fieldBits = uint32_t(std::popcount(held));
    channel.shift = uint32_t(std::countr_zero(held));
    if (fieldBits > 8) {
        channel.shift += fieldBits - 8;
        fieldBits = 8;
    }
    const uint32_t top = (uint32_t(1) << fieldBits) - 1;
    channel.fieldMask = top;
    // top is odd, so no value falls halfway between two bytes.
    for (uint32_t value = 0; value <= top; ++value)
        channel.scale[value] = uint8_t((value * 255 + top / 2) / top);
    return channel;
}

inline uint8_t channel(uint32_t pixel, const BmpChannelScale& scale)
{
    return scale.scale[(pixel >> scale.shift) & scale.fieldMask];
}

template <uint32_t PixelBytes>
void widenRow(const BmpChannelLayout& layout, const uint8_t* source, uint8_t* target, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x, source += PixelBytes, target += 3) {
        const uint32_t pixel = PixelBytes == 2 ? PTzReadLE16(source) : PTzReadLE32(source);
        target[0] = channel(pixel, layout.blue);
        target[1] = channel(pixel, layout.green);
        target[2] = channel(pixel, layout.red);
    }
}

BmpPackShift packShift(uint32_t mask)
{
    return {uint32_t(std::max(8 - std::popcount(mask), 0)), uint32_t(std::countr_zero(mask))};
}

inline uint32_t field(uint8_t value, const BmpPackShift& shift)
{
    return uint32_t(value >> shift.right) << shift.left;
}

}  // namespace

BmpChannelLayout BmpLayoutFromMasks(uint32_t bits, const uint32_t masks[3])
{
    return {bits, channelScale(bits, masks[0]), channelScale(bits, masks[1]), channelScale(bits, masks[2])};
}

BmpChannelLayout BmpDefaultLayout(uint32_t bits)
{
    return BmpLayoutFromMasks(bits, bits == 16 ? Masks555 : Masks888);
}

void WidenBmpRow(const BmpChannelLayout& layout, const uint8_t* source, uint8_t* target, uint32_t width)
{
    if (layout.bits == 16)
        widenRow<2>(layout, source, target, width);
    else
        widenRow<4>(layout, source, target, width);
}

BmpPackLayout BmpWriteLayout(uint32_t bits)
{
    const uint32_t* masks = bits == 16 ? Masks555 : Masks888;
    return {bits == 16 ? 16u : 32u, packShift(masks[0]), packShift(masks[1]), packShift(masks[2])};
}

void PackBmpRow(const BmpPackLayout& layout, const uint8_t* source, uint8_t* target, uint32_t width)
{
    const uint32_t step = layout.bits / 8;
    for (uint32_t x = 0; x < width; ++x, source += 3, target += step) {
        const uint32_t pixel = field(source[0], layout.red) | field(source[1], layout.green) | field(source[2], layout.blue);
        if (step == 2)
            PTzWriteLE16(target, uint16_t(pixel));
        else
            PTzWriteLE32(target, pixel);
    }
}

}  // namespace bitmora
