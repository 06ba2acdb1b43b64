// The print operation's steps. Areas are counted in 64 bits: a Letter page at 1,200 dpi
// holds more pixels than 100 times them fits in 32.
#include "app/shell/op_print.h"

#include <climits>
#include <cstring>

#include "app/shell/bitmap_draw.h"
#include "base/color.h"
#include "base/error_codes.h"
#include "engine/picture/picture.h"
#include "engine/pixels/resample.h"

namespace {

// The scratch bitmap is kBlock by kBlock pixels, 65,536 per plane, and it is reused for every
// block drawn.
constexpr int32_t kBlock = 256;

}  // namespace

COpPrint::~COpPrint()
{
    Release();
}

// Builds a one-off operation for a single page and runs it. An error code is reported only when
// the page was neither drawn nor cancelled, so a cancel never shows up as a failure.
quorvel::PageOutcome COpPrint::RunBilinear(QWidget* dialogParent, ITzPicture* picture, QPainter* painter,
                                           const PTzRECT& source, const PTzRECT& dest)
{
    COpPrint print(dialogParent);
    print.Set(picture, painter, &source, &dest, ITzRESAMPLE_BILINEAR);
    quorvel::PageOutcome outcome;
    outcome.drawn = print.Run() != 0;
    outcome.cancelled = print.WasCancelled();
    outcome.error = outcome.drawn || outcome.cancelled ? 0 : print.GetError();
    return outcome;
}

// Only copies the arguments. A null rectangle becomes an empty one, which Start then rejects, so
// Set itself always succeeds.
int COpPrint::Set(ITzPicture* picture, QPainter* painter, const PTzRECT* source, const PTzRECT* dest,
                  uint32_t resampleType)
{
    m_picture = picture;
    m_painter = painter;
    m_source = source ? *source : PTzRECT{};
    m_dest = dest ? *dest : PTzRECT{};
    m_type = resampleType;
    return 1;
}

// Frees the resize handle with the same resample type it was made with. It leaves the operation
// ready to start again, and it runs from the destructor, Cancel, End and a failed Start.
void COpPrint::Release()
{
    if (m_setting)
        ITzResize::ResizeReleaseSettingHandle(m_type, m_setting);
    m_setting = nullptr;
    ITzUtilityChannelBitmap::ReleaseBitmap(&m_bitmap);
    m_bitmap = {};
}

int COpPrint::Start()
{
    const auto fits = [](const PTzRECT& rect) {
        return !PTzRectEmpty(&rect) && PTzRectWidth(rect) <= INT32_MAX && PTzRectHeight(rect) <= INT32_MAX;
    };
    m_error = 0;
    // A non-null m_setting means Start already ran. Empty or oversized rectangles are refused
    // because their sizes are narrowed to int32_t below.
    if (!m_picture || !m_painter || m_setting || !fits(m_source) || !fits(m_dest) || m_type != ITzRESAMPLE_BILINEAR) {
        m_error = PTzERR_BAD_ARGUMENT;
        return 0;
    }
    const _tagPTzSIZE blockSize = {kBlock, kBlock};
    if (!ITzUtilityChannelBitmap::CreateBitmap(&m_bitmap, &blockSize, 1, 3)) {
        m_bitmap = {};
        m_error = PTzERR_OUT_OF_MEMORY;
        return 0;
    }
    // Every plane starts at 0xFF, so any part of a block the resize leaves unwritten prints as
    // that value rather than as stale memory.
    m_bitmap.kind = PTzCOLORMODE_ARGB;
    for (int p = 0; p < 4; ++p)
        std::memset(m_bitmap.planes[p], 0xFF, size_t(kBlock) * kBlock);
    PTzRectEnumFill(&m_dest, &m_blocks, nullptr);
    const _tagPTzSIZE sourceSize = {int32_t(PTzRectWidth(m_source)), int32_t(PTzRectHeight(m_source))};
    const _tagPTzSIZE destSize = {int32_t(PTzRectWidth(m_dest)), int32_t(PTzRectHeight(m_dest))};
    m_total = uint64_t(destSize.cx) * uint64_t(destSize.cy);
    m_done = 0;
    // The callback gets this object as its user pointer, so the operation must outlive m_setting.
    const _tagITzRESIZEINPUTPROCINFO input = {&COpPrint::ReadSource, this};
    m_setting = ITzResize::ResizeCreateSettingHandle(m_type, &sourceSize, &destSize, &input);
    if (!m_setting) {
        Release();
        m_error = PTzERR_OUT_OF_MEMORY;
        return 0;
    }
    return 1;
}

// The engine asks for source pixels relative to m_source. For example, rect (0,0,64,64) with the
// source at (100,200) reads (100,200,164,264) from the picture. Planes are pre-filled with 0xFF,
// and null planes are skipped. A nonzero preview result is kept in m_error and stops the resize.
int COpPrint::ReadSource(PTzRECT* rect, _tagITzCHANNELBITMAP* bitmap, void* user)
{
    auto& self = *static_cast<COpPrint*>(user);
    for (int p = 0; p < 4; ++p) {
        uint8_t* plane = bitmap->planes[p];
        for (int32_t y = 0; plane && y < bitmap->height; ++y)
            std::memset(plane + size_t(y) * size_t(bitmap->stride), 0xFF, size_t(bitmap->width));
    }
    const PTzRECT inPicture = {rect->left + self.m_source.left, rect->top + self.m_source.top,
                               rect->right + self.m_source.left, rect->bottom + self.m_source.top};
    _tagITzZOOMLEVEL one = {1, 1};
    const int result = self.m_picture->GetPreviewData2(&inPicture, bitmap, &one, 1);
    if (result != 0)
        self.m_error = result;
    return result == 0 ? 1 : 0;
}

int COpPrint::Step(uint32_t* percent)
{
    if (!m_setting)
        return 0;
    PTzRECT block;
    if (!PTzRectEnumGetCurrent(&m_blocks, &block))
        return 0;
    // Blocks are in page coordinates, while the resize works relative to m_dest. With m_dest.left
    // at 50, a block starting at 50 requests column 0.
    const PTzRECT request = {block.left - m_dest.left, block.top - m_dest.top, block.right - m_dest.left,
                             block.bottom - m_dest.top};
    if (!ITzResize::ResizeGetBlockData(m_type, m_setting, &request, &m_bitmap)) {
        // The engine's own failure is its scratch pool running short.
        if (m_error == 0)
            m_error = PTzERR_OUT_OF_MEMORY;
        return 0;
    }
    ITzITzChannelBitmapDraw(m_painter, &m_bitmap, &block);
    m_done += uint64_t(PTzRectWidth(block)) * uint64_t(PTzRectHeight(block));
    // m_total is never zero, since Start rejects an empty destination. After 65,536 of 262,144
    // pixels, this gives 25.
    if (percent)
        *percent = uint32_t(m_done * 100 / m_total);
    return 1;
}

int COpPrint::Cancel()
{
    Release();
    return 1;
}

int COpPrint::End()
{
    // The page counts as printed only if Start succeeded and no read or resize error was recorded.
    // Release then runs either way.
    const bool printed = m_setting && m_error == 0;
    Release();
    return printed ? 1 : 0;
}
