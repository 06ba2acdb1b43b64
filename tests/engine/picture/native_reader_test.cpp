// The native file reader: version rules, skipped unknown chunks, truncations and
// crafted sizes, counts, offsets, names and progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "base/error_codes.h"
#include "base/memory_test_hooks.h"
#include "engine/picture/layer_text.h"
#include "native_test_support.h"
#include "tests/base/font_test_support.h"

using namespace native_test;

TEST(NativeReader, VersionZeroIsReadAndVersionTwoRefused)
{
    EXPECT_TRUE(Load(File(Cat({PictInfo(1, 1), SmallLayer()}), 0)));
    int error = 0;
    EXPECT_FALSE(Load(File(Cat({PictInfo(1, 1), SmallLayer()}), 2), &error));
    EXPECT_EQ(error, ITzERR_NOT_NATIVE);
}

TEST(NativeReader, UnknownChunksAnywhereAreSkipped)
{
    const Bytes unknown = Chunk("zzzz", Bytes(13, 0xAB));
    const Bytes layer = Chunk("layr", Cat({unknown, Name(u"A"), unknown, LayerInfo(1, 1), unknown,
                                           Chunk("prev", Cat({unknown, PreviewInfo(0, 0, 1, 1), unknown,
                                                              UniformBlocks(1), unknown}))}));
    std::unique_ptr<ITzPicture> loaded = Load(File(Cat({unknown, PictInfo(1, 1), unknown, layer, unknown})));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetLayerCount(), 1);
}

TEST(NativeReader, TextChunksMakeTheTextLayerAndItsImageIsSkipped)
{
    // An all-zero font record asks for the default face at the default size.
    const Bytes fonts = Chunk("ttft", Cat({Bytes{1, 0, 0, 0}, Bytes(70, 0)}));
    const Bytes text = Chunk("ttex", Cat({Chunk("ttif", Bytes(12, 0)), Chunk("tdta", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 'a', 0})}));
    std::unique_ptr<ITzPicture> loaded = Load(File(Cat({PictInfo(1, 1), fonts, SmallLayer(text)})));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetLayerCount(), 1);
    auto* layer = dynamic_cast<ITzLayerText*>(loaded->GetLayerbyIndex(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetCharacterCount(), 1u);
}

TEST(NativeReader, EveryTruncationFailsCleanly)
{
    ITzPicture picture;
    picture.Create(300, 2);
    ITzLayerImageARGB* layer = AddLayer(picture, {0, 0, 300, 2});
    _tagPTzCOLOR colour = {PTzCOLORMODE_ARGB, 255, {1, 2, 3}};
    const PTzRECT dot = {0, 0, 1, 1};
    layer->FillRect(&dot, &colour);
    const Bytes saved = Save(picture);
    for (size_t cut = 0; cut < saved.size(); cut += cut < 300 ? 1 : 4099) {
        int error = 0;
        EXPECT_FALSE(Load(Bytes(saved.begin(), saved.begin() + cut), &error)) << cut;
        EXPECT_NE(error, 0) << cut;
    }
}

// A 'layr' larger than its 'pict' is refused by subtraction; a 'pict' larger than the file
// is a file cut short, whose layers before the cut are read.
TEST(NativeReader, OversizedChunksAreRefusedBySubtraction)
{
    Bytes file = File(Cat({PictInfo(1, 1), SmallLayer()}));
    for (uint32_t size : {0xFFFFFFF0u, 0xFFFFFFFEu}) {
        Bytes crafted = file;
        PTzWriteLE32(&crafted[16 + 8 + 28 + 4], size);  // the 'layr' size
        int error = 0;
        EXPECT_FALSE(Load(crafted, &error)) << size;
        EXPECT_EQ(error, ITzERR_NATIVE_DAMAGED) << size;
        crafted = file;
        PTzWriteLE32(&crafted[20], size);  // the 'pict' size
        _tagITzLOADREPORT report{};
        std::unique_ptr<ITzPicture> loaded = Load(crafted, nullptr, &report);
        ASSERT_TRUE(loaded) << size;
        EXPECT_EQ(loaded->GetLayerCount(), 1);
        EXPECT_EQ(report.damaged, 1u);
    }
}

TEST(NativeReader, PictureSidesOfZeroOrBeyondTwoToTheThirtyAreRefused)
{
    for (uint32_t side : {0u, (1u << 30) + 1})
        EXPECT_FALSE(Load(File(Cat({PictInfo(side, 1), SmallLayer()}))));
}

TEST(NativeReader, BlockGeometryMustBeWhatTheWriterProduces)
{
    const auto layer = [](Bytes info, Bytes data) {
        return File(Cat({PictInfo(1, 1), Chunk("layr", Cat({Name(u"A"), LayerInfo(1, 1),
                                                            Chunk("prev", Cat({info, data}))}))}));
    };
    EXPECT_TRUE(Load(layer(PreviewInfo(255, 0, 1, 1), UniformBlocks(1))));
    EXPECT_FALSE(Load(layer(PreviewInfo(256, 0, 2, 1), UniformBlocks(2))));
    EXPECT_FALSE(Load(layer(PreviewInfo(-1, 0, 1, 1), UniformBlocks(1))));
    EXPECT_FALSE(Load(layer(PreviewInfo(0, 0, 2, 1), UniformBlocks(2))));
    EXPECT_FALSE(Load(layer(PreviewInfo(0, 0, 1, 1), UniformBlocks(2))));
    EXPECT_FALSE(Load(layer(PreviewInfo(0, 0, 1, 1), UniformBlocks(0))));
    // Huge counts in a small chunk are refused before any block record is made.
    const Bytes huge = File(Cat({PictInfo(1, 1), Chunk("layr", Cat({Name(u"A"), LayerInfo(65535u * 256, 65535u * 256),
                                                                    Chunk("prev", Cat({PreviewInfo(0, 0, 65535, 65535),
                                                                                       UniformBlocks(1)}))}))}));
    EXPECT_FALSE(Load(huge));
}

TEST(NativeReader, BlockGridsBeyondTheCoordinateRangeAreRefused)
{
    const auto layer = [](int32_t left, int32_t top, int32_t offset) {
        const Bytes data = Chunk("prev", Cat({PreviewInfo(offset, offset, 1, 1), UniformBlocks(1)}));
        return File(Cat({PictInfo(1, 1), Chunk("layr", Cat({Name(u"A"), LayerInfo(1, 1, left, top), data}))}));
    };
    EXPECT_TRUE(Load(layer(INT32_MIN, INT32_MIN, 0)));
    EXPECT_TRUE(Load(layer(INT32_MAX - 256, INT32_MAX - 256, 0)));
    int error = 0;
    EXPECT_FALSE(Load(layer(INT32_MIN, 0, 5), &error));
    EXPECT_EQ(error, ITzERR_NATIVE_DAMAGED);
    EXPECT_FALSE(Load(layer(0, INT32_MIN + 4, 5)));
    EXPECT_FALSE(Load(layer(INT32_MAX - 100, 0, 0)));
    EXPECT_FALSE(Load(layer(0, INT32_MAX - 255, 0)));
}

TEST(NativeReader, ZeroSizeLayersLoadAndAFileWithoutLayersFails)
{
    const Bytes empty = Chunk("layr", Cat({Name(u"E"), LayerInfo(0, 0),
                                           Chunk("prev", Cat({PreviewInfo(0, 0, 0, 0), UniformBlocks(0)}))}));
    std::unique_ptr<ITzPicture> loaded = Load(File(Cat({PictInfo(5, 5), empty})));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetLayerCount(), 1);
    EXPECT_FALSE(Load(File(PictInfo(5, 5))));
}

TEST(NativeReader, OnlyTheFirstDataChunkAfterNameAndInfoMakesTheLayer)
{
    const Bytes preview = Chunk("prev", Cat({PreviewInfo(0, 0, 1, 1), UniformBlocks(1)}));
    const Bytes layer = Chunk("layr", Cat({preview, Name(u"A"), LayerInfo(1, 1), preview, preview}));
    std::unique_ptr<ITzPicture> loaded = Load(File(Cat({PictInfo(1, 1), layer})));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetLayerCount(), 1);
}

TEST(NativeReader, NamesAreCutAtTheirNulOrSixtyThreeUnits)
{
    const std::u16string longName(80, u'n');
    const Bytes layer = Chunk("layr", Cat({Name(longName), LayerInfo(1, 1),
                                           Chunk("prev", Cat({PreviewInfo(0, 0, 1, 1), UniformBlocks(1)}))}));
    std::unique_ptr<ITzPicture> loaded = Load(File(Cat({PictInfo(1, 1), layer})));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::u16string(loaded->GetLayerbyIndex(0)->GetName()), longName.substr(0, 63));
}

TEST(NativeReader, LayersBeyondTwoHundredFiftyFiveAreDropped)
{
    Bytes payload = PictInfo(1, 1);
    for (int i = 0; i < 257; ++i)
        payload = Cat({payload, SmallLayer()});
    std::unique_ptr<ITzPicture> loaded = Load(File(payload));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetLayerCount(), 255);
}

TEST(NativeReader, LoadedLayersTakeTheLinkNumbersInsertingThemWouldGive)
{
    // A 'layr' whose data chunk makes no layer (not ARGB) leaves no gap in the numbers.
    const Bytes notArgb = Chunk("layr", Cat({Name(u"G"), LayerInfo(1, 1),
                                             Chunk("prev", Cat({Bytes{1, 8, 0, 0}, Bytes(12, 0)}))}));
    std::unique_ptr<ITzPicture> loaded = Load(File(Cat({PictInfo(1, 1), SmallLayer(), notArgb, SmallLayer(), SmallLayer()})));
    ASSERT_TRUE(loaded);
    ITzPicture inserted;
    inserted.Create(1, 1);
    for (int i = 0; i < 3; ++i)
        AddLayer(inserted, {0, 0, 1, 1});
    ASSERT_EQ(loaded->GetLayerCount(), inserted.GetLayerCount());
    for (uint16_t i = 0; i < loaded->GetLayerCount(); ++i)
        EXPECT_EQ(loaded->GetLayerbyIndex(i)->GetLinkNumber(), inserted.GetLayerbyIndex(i)->GetLinkNumber()) << i;
    EXPECT_EQ(loaded->GetAvailableLinkNum(), inserted.GetAvailableLinkNum());
}

TEST(NativeReader, ProgressReachesOneHundredAtTheEnd)
{
    MemoryFile file;
    file.bytes = File(Cat({PictInfo(1, 1), SmallLayer(), SmallLayer()}));
    PictureReader reader(&file.stream);
    uint32_t last = 0;
    while (reader.Step()) {
        EXPECT_GE(reader.Progress(), last);
        last = reader.Progress();
    }
    EXPECT_TRUE(reader.Finished());
    EXPECT_EQ(reader.Progress(), 100u);
}

namespace {

// The layer names of a picture, bottom first.
std::u16string Names(ITzPicture& picture)
{
    std::u16string names;
    for (uint16_t i = 0; i < picture.GetLayerCount(); ++i)
        names += picture.GetLayerbyIndex(i)->GetName();
    return names;
}

}  // namespace

// Past the picture information a damaged layer is given up and the reading goes on after
// its chunk, or stops where the file ends; the layers read whole open, and the report says
// how many of the declared ones they are. A file read whole reports nothing.
TEST(NativeReader, DamagedLayersAreGivenUpAndTheLayersReadWholeOpen)
{
    const ThreeLayers three;
    ASSERT_EQ(three.layers.size(), 3u);
    Bytes renamed = three.file;
    renamed[three.layers[0]] ^= 0x20;  // 'layr' becomes 'layR', a chunk nobody takes
    // The middle layer's last 40 bytes cut out, its 'layr' and the 'pict' sizes made to fit,
    // so that its blocks claim more than their layer holds.
    Bytes shortened = three.file;
    shortened.erase(shortened.begin() + long(three.End(1)) - 40, shortened.begin() + long(three.End(1)));
    PTzWriteLE32(&shortened[three.layers[1] + 4], PTzReadLE32(&shortened[three.layers[1] + 4]) - 40);
    PTzWriteLE32(&shortened[20], PTzReadLE32(&shortened[20]) - 40);
    // The first layer's first block mask gains bits of no channel, its size left right.
    Bytes masked = three.file;
    uint8_t pred[4];
    PTzWriteLE32(pred, PTzFourCC("pred"));
    const auto blocks = std::search(masked.begin() + long(three.layers[0]), masked.end(), pred, pred + 4);
    ASSERT_NE(blocks, masked.end());
    blocks[8] |= 0x90;
    const size_t lastMiddle = (three.layers[2] + three.End(2)) / 2;
    const Bytes cut(three.file.begin(), three.file.begin() + long(lastMiddle));
    const struct {
        const char* name;
        Bytes file;
        std::u16string layers;
        _tagITzLOADREPORT report;
    } cases[] = {
        {"whole", three.file, u"ABC", {0, 0, 0}},
        {"first layer's tag changed", renamed, u"BC", {1, 2, 3}},
        {"middle layer cut short", shortened, u"AC", {1, 2, 3}},
        {"a block mask with bits of no channel", masked, u"BC", {1, 2, 3}},
        {"file cut in its last layer", cut, u"AB", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _tagITzLOADREPORT report{9, 9, 9};
        std::unique_ptr<ITzPicture> loaded = Load(c.file, nullptr, &report);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Names(*loaded), c.layers);
        EXPECT_EQ(loaded->IsModified(), 0);
        EXPECT_EQ(report.damaged, c.report.damaged);
        EXPECT_EQ(report.layersRead, c.report.layersRead);
        EXPECT_EQ(report.layersDeclared, c.report.layersDeclared);
    }
}

// Nothing to open: damage that leaves no layer read whole refuses the file as damaged; a
// head of another kind, as not of this format.
TEST(NativeReader, FilesWithoutALayerToOpenAreRefusedWithTheirReason)
{
    const ThreeLayers three;
    const struct {
        const char* name;
        Bytes file;
        int error;
    } cases[] = {
        {"empty", {}, ITzERR_NOT_NATIVE},
        {"another magic", Cat({Bytes(4, 'x'), Bytes(three.file.begin() + 4, three.file.end())}), ITzERR_NOT_NATIVE},
        {"head cut", Bytes(three.file.begin(), three.file.begin() + 10), ITzERR_NATIVE_DAMAGED},
        {"cut in the picture information", Bytes(three.file.begin(), three.file.begin() + 30), ITzERR_NATIVE_DAMAGED},
        {"cut in the first layer", Bytes(three.file.begin(), three.file.begin() + long(three.layers[0]) + 20),
         ITzERR_NATIVE_DAMAGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int error = 0;
        EXPECT_FALSE(Load(c.file, &error));
        EXPECT_EQ(error, c.error);
    }
}

// A layer that cannot be read for want of memory is no damage: the file, whole, is refused
// rather than opened without that layer.
TEST(NativeReader, MemoryFailingInALayerRefusesTheWholeFile)
{
    // A uniform layer, then one whose first channel is a page of raw pixels.
    const Bytes raw = Chunk("pred", Cat({Bytes{0x0E}, Bytes(kChannelBytes, 7), Bytes{0, 0, 0}}));
    const Bytes rawLayer = Chunk("layr", Cat({Name(u"R"), LayerInfo(1, 1), Chunk("prev", Cat({PreviewInfo(0, 0, 1, 1), raw}))}));
    const Bytes file = File(Cat({PictInfo(1, 1), SmallLayer(), rawLayer}));
    ASSERT_TRUE(Load(file));
    PTzTestSetAllocationCeiling(kChannelBytes - 1);  // no page of raw pixels can be made
    int error = 0;
    std::unique_ptr<ITzPicture> loaded = Load(file, &error);
    PTzTestSetAllocationCeiling(0);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error, ITzERR_CHANNEL_EXPAND);
}
