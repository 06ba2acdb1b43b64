// Shared by the native file's tests: an in-memory file for the reader and the writer,
// the save and load of a picture through it, builders of crafted chunk trees, and a
// saved picture of three layers to damage.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/picture/native_reader.h"
#include "engine/picture/native_writer.h"
#include "picture_test_support.h"

namespace native_test {

using namespace lumatra::native;
using Bytes = std::vector<uint8_t>;

// A file in memory for both directions.
struct MemoryFile {
    // The file's contents; Write appends here and Read copies out of it.
    Bytes bytes;
    // The read cursor for Seek and Read; Write ignores it.
    size_t position = 0;
    // The stream's context is this object, so a copy of a MemoryFile keeps a stream that still
    // points at the original.
    _tagPTzIOSTREAM stream{this, &Seek, &Read, &Write, &Size};

    static MemoryFile* Of(void* context) { return static_cast<MemoryFile*>(context); }
    // Whence 0 counts from the start, 1 from the cursor, and 2 back from the end, with the offset
    // subtracted: in a 10-byte file, whence 2 with offset 3 lands at 7. A target outside 0 to the
    // size returns 0xFFFFFFFF and leaves the cursor where it was.
    static uint32_t Seek(void* context, int32_t offset, uint16_t whence)
    {
        MemoryFile* file = Of(context);
        const int64_t base = whence == 0 ? 0 : whence == 1 ? int64_t(file->position) : int64_t(file->bytes.size());
        const int64_t target = whence == 2 ? base - offset : base + offset;
        if (target < 0 || target > int64_t(file->bytes.size()))
            return 0xFFFFFFFF;
        file->position = size_t(target);
        return uint32_t(target);
    }
    static uint32_t Read(void* context, void* buffer, uint32_t count)
    {
        MemoryFile* file = Of(context);
        // Clamped to the bytes left, so a cut file yields a short read and, at its end, zero.
        const uint32_t done = uint32_t(std::min<size_t>(count, file->bytes.size() - file->position));
        std::memcpy(buffer, file->bytes.data() + file->position, done);
        file->position += done;
        return done;
    }
    static uint32_t Write(void* context, const void* buffer, uint32_t count)
    {
        MemoryFile* file = Of(context);
        const auto* from = static_cast<const uint8_t*>(buffer);
        file->bytes.insert(file->bytes.end(), from, from + count);
        return count;
    }
    // Only the low 32 bits of the size are reported; the high word is always set to zero.
    static uint32_t Size(void* context, uint32_t* high)
    {
        if (high)
            *high = 0;
        return uint32_t(Of(context)->bytes.size());
    }
};

// Steps the writer until it stops. A write that did not finish fails the calling test, but the
// bytes written so far are still returned.
inline Bytes Save(ITzPicture& picture)
{
    MemoryFile file;
    PictureWriter writer(&picture, &file.stream);
    while (writer.Step()) {
    }
    EXPECT_TRUE(writer.Finished());
    return file.bytes;
}

// Steps the reader to its end, then copies out its error and report. A refused file gives a null
// pointer, which the tests check as false.
inline std::unique_ptr<ITzPicture> Load(const Bytes& bytes, int* error = nullptr,
                                        _tagITzLOADREPORT* report = nullptr)
{
    MemoryFile file;
    file.bytes = bytes;
    PictureReader reader(&file.stream);
    while (reader.Step()) {
    }
    if (error)
        *error = reader.Error();
    if (report)
        *report = reader.Report();
    return std::unique_ptr<ITzPicture>(reader.TakePicture());
}

// Little-endian, low byte first; Le32 writes its low half first, so 0x7964776B becomes 6B 77 64
// 79.
inline void Le16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void Le32(Bytes& out, uint32_t v)
{
    Le16(out, uint16_t(v));
    Le16(out, uint16_t(v >> 16));
}

// An 8-byte header (tag, then payload size), then the payload with no padding.
inline Bytes Chunk(const char (&tag)[5], const Bytes& payload)
{
    Bytes out;
    Le32(out, PTzFourCC(tag));
    Le32(out, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Always 16 bytes: magic, version, then zeros. This puts the 'pict' size at offset 20 and its
// payload at 24.
inline Bytes Head(uint32_t version = 1)
{
    Bytes out;
    Le32(out, 0x7964776B);
    Le32(out, version);
    out.resize(16);
    return out;
}

// A 20-byte payload, so the chunk takes 28 bytes. The first 'layr' of a File therefore starts at
// 16 + 8 + 28, with its size 4 bytes further on.
inline Bytes PictInfo(uint32_t width, uint32_t height)
{
    Bytes out;
    Le32(out, width);
    Le32(out, height);
    out.insert(out.end(), {0, 3, 1, 0});
    Le32(out, 0);
    Le32(out, 0);
    return Chunk("pifb", out);
}

// Negative left or top values are stored as their two's complement words.
inline Bytes LayerInfo(uint32_t width, uint32_t height, int32_t left = 0, int32_t top = 0)
{
    Bytes out;
    for (uint32_t v : {2u, width, height, uint32_t(left), uint32_t(top)})
        Le32(out, v);
    out.insert(out.end(), {3, 255, 1, 0});
    return Chunk("lifb", out);
}

// The two counts give the grid of blocks, across and down.
inline Bytes PreviewInfo(int32_t offsetX, int32_t offsetY, uint16_t across, uint16_t down)
{
    Bytes out = {3, 8, 0, 0};
    Le32(out, uint32_t(offsetX));
    Le32(out, uint32_t(offsetY));
    Le16(out, across);
    Le16(out, down);
    return Chunk("prei", out);
}

// Five bytes per block; a count of zero gives an empty 'pred'.
inline Bytes UniformBlocks(uint32_t count)
{
    Bytes out;
    for (uint32_t i = 0; i < count; ++i)
        out.insert(out.end(), {0x0F, 0, 0, 0, 0});
    return Chunk("pred", out);
}

// UTF-16 units, low byte first, then a zero unit: n units make 2n + 2 bytes.
inline Bytes Name(const std::u16string& name)
{
    Bytes out;
    for (char16_t c : name)
        Le16(out, c);
    Le16(out, 0);
    return Chunk("name", out);
}

// A layer of one uniform block at the origin.
inline Bytes SmallLayer(const Bytes& extra = {})
{
    // The extra chunks go after the name and the info and before the pixels, where text chunks
    // sit.
    return Chunk("layr", Cat({Name(u"A"), LayerInfo(1, 1), extra,
                              Chunk("prev", Cat({PreviewInfo(0, 0, 1, 1), UniformBlocks(1)}))}));
}

inline Bytes File(const Bytes& pictPayload, uint32_t version = 1)
{
    return Cat({Head(version), Chunk("pict", pictPayload)});
}

inline ITzLayerImageARGB* AddLayer(ITzPicture& picture, PTzRECT bounds)
{
    ITzLayerImageARGB* layer = picture_test::MakeLayer(bounds);
    // Inserting at the current count puts the new layer above every existing one.
    picture.InsertLayer(picture.GetLayerCount(), layer);
    return layer;
}

// Where each child of the file's 'pict' starts.
inline std::vector<size_t> PictChildren(const Bytes& file)
{
    std::vector<size_t> at;
    // Walks from the first child (offset 24) by 8 plus each size, up to the file's end rather than
    // the 'pict' size. It stops when fewer than 8 bytes remain for a header.
    for (size_t next = 16 + 8; next + 8 <= file.size(); next += 8 + PTzReadLE32(&file[next + 4]))
        at.push_back(next);
    return at;
}

// A saved picture of three layers, named A, B and C from the bottom, each with a block of
// raw pixels; and its 'layr' chunks.
struct ThreeLayers {
    Bytes file;
    std::vector<size_t> layers;

    ThreeLayers()
    {
        ITzPicture picture;
        picture.Create(2, 2);
        for (const char16_t* name : {u"A", u"B", u"C"}) {
            ITzLayerImageARGB* layer = AddLayer(picture, {0, 0, 2, 2});
            layer->SetName(name);
            // Each layer's red value is its name's code unit, so the three layers' pixels differ.
            const _tagPTzCOLOR colour = {PTzCOLORMODE_ARGB, 255, {uint8_t(name[0]), 2, 3}};
            const PTzRECT dot = {0, 0, 1, 1};
            layer->FillRect(&dot, &colour);
        }
        file = Save(picture);
        for (size_t at : PictChildren(file))
            if (PTzReadLE32(&file[at]) == PTzFourCC("layr"))
                layers.push_back(at);
    }
    // One past the layer's last byte: its start, plus 8, plus its stored size.
    size_t End(size_t layer) const { return layers[layer] + 8 + PTzReadLE32(&file[layers[layer] + 4]); }
};

}  // namespace native_test
