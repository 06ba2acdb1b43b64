// The brush tool's stroke cache: a 256 x 256 byte window of coverage over the picture in
// which dabs gather, and its push into the floating layer as one mask merge.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/picture/picture.h"
#include "engine/pixels/blend_tables.h"
#include "engine/pixels/block_memory_pool.h"
#include "engine/pixels/layer_image.h"
#include "engine/tools/tool_brush_base.h"

namespace {

// The cache's window in its own coordinates, which are picture coordinates minus m_cacheOrigin;
// paint is kept only inside it.
constexpr PTzRECT kWindow = {0, 0, ITzBRUSH_CACHE_SIDE, ITzBRUSH_CACHE_SIDE};

// True when rect lies wholly within frame; matching edges count as inside.
bool Inside(const PTzRECT& rect, const PTzRECT& frame)
{
    return rect.left >= frame.left && rect.top >= frame.top && rect.right <= frame.right &&
           rect.bottom <= frame.bottom;
}

}  // namespace

// Allocates the coverage bitmap once per stroke and returns 1 at once when it already exists;
// returns 0 and leaves m_cache unset when the pool refuses.
int ITzToolBrushBase::PrepareCacheBitmap()
{
    if (m_cache.pixels)
        return 1;
    // Stride and byte count grow by the same shift, so a larger m_cacheSizeShift gives a bigger
    // page for the same SIDE x SIDE window.
    const int32_t stride = ITzBRUSH_CACHE_SIDE << m_cacheSizeShift;
    const uint32_t bytes = ITzBLOCK_PAGE_BYTES << m_cacheSizeShift;
    uint8_t* pixels = nullptr;
    if (!BlockMemoryAlloc(GetBlockMemoryPool(), &pixels, bytes))
        return 0;
    // Pages keep what their last borrower left.
    std::memset(pixels, 0, bytes);
    // One byte of gray coverage per pixel, 8 bits deep.
    m_cache = {ITzBRUSH_CACHE_SIDE, ITzBRUSH_CACHE_SIDE, stride, 8, int32_t(PTzCOLORMODE_GRAY), pixels};
    // Marked empty so that the first MergeBrush places the window around its dab.
    m_cacheEmpty = 1;
    m_dirtyRect = {0, 0, 0, 0};
    return 1;
}

void ITzToolBrushBase::ReleaseChaeBitmap()
{
    // m_cache is reset afterwards, so a second call frees nothing and PrepareCacheBitmap allocates
    // anew.
    if (m_cache.pixels)
        BlockMemoryFree(m_cache.pixels, 0, GetBlockMemoryPool());
    m_cache = {};
    m_cacheEmpty = 1;
    m_dirtyRect = {0, 0, 0, 0};
}

// Clears only the rows of m_dirtyRect and keeps m_cacheOrigin, so the window stays where it is
// until ClearCache.
void ITzToolBrushBase::ZeroCache()
{
    // Outside the dirty rectangle the cache is zero already.
    if (m_cache.pixels)
        for (int32_t y = m_dirtyRect.top; y < m_dirtyRect.bottom; ++y)
            std::memset(m_cache.pixels + ptrdiff_t(y) * m_cache.stride + m_dirtyRect.left, 0,
                        size_t(m_dirtyRect.right - m_dirtyRect.left));
    m_dirtyRect = {0, 0, 0, 0};
}

void ITzToolBrushBase::ClearCache()
{
    // Zeroing first resets m_dirtyRect, so the next dab that sets the cache's origin starts from a
    // clean bitmap and rectangle.
    ZeroCache();
    m_cacheEmpty = 1;
}

bool ITzToolBrushBase::FitsWindow(const PTzRECT& dabRect) const
{
    // The dab in cache coordinates, joined with what is already painted: a dab fits only if paint
    // and dab together stay inside the window.
    const PTzRECT inCache = {dabRect.left - m_cacheOrigin.x, dabRect.top - m_cacheOrigin.y,
                             dabRect.right - m_cacheOrigin.x, dabRect.bottom - m_cacheOrigin.y};
    PTzRECT joined;
    PTzRectBounds(&m_dirtyRect, &inCache, &joined);
    return Inside(joined, kWindow);
}

int ITzToolBrushBase::MergeBrush(PTzRECT* dabRect, _tagITzBITMAP* dab, uint8_t strength)
{
    if (!dabRect || !DabHasPixels(dab) || !m_cache.pixels)
        return 0;
    if (m_cacheEmpty) {
        // Centres the first dab: with a 256 side, a dab 40 wide at left 500 gives origin x 500 -
        // 108 = 392, so it lands at 108..148.
        m_cacheOrigin = {dabRect->left - ((ITzBRUSH_CACHE_SIDE - dab->width) >> 1),
                         dabRect->top - ((ITzBRUSH_CACHE_SIDE - dab->height) >> 1)};
        m_dirtyRect = {0, 0, 0, 0};
        m_cacheEmpty = 0;
        PTzRECT window = {m_cacheOrigin.x, m_cacheOrigin.y, m_cacheOrigin.x + ITzBRUSH_CACHE_SIDE,
                          m_cacheOrigin.y + ITzBRUSH_CACHE_SIDE};
        // Lets the tool set up its data under the window, in picture coordinates, before anything
        // is merged.
        PrepareCacheData(&window);
    }
    // The dab's full extent in cache coordinates; it may reach past the window, and the merge
    // itself is handed the whole dab.
    PTzRECT cacheRect = {dabRect->left - m_cacheOrigin.x, dabRect->top - m_cacheOrigin.y,
                         dabRect->left - m_cacheOrigin.x + dab->width, dabRect->top - m_cacheOrigin.y + dab->height};
    // Only what lies in the window is merged, so only that can hold paint.
    PTzRECT painted;
    // m_dirtyRect grows only by the clipped part, so ZeroCache never writes outside the bitmap.
    if (PTzRectIntersect(&cacheRect, &kWindow, &painted))
        PTzRectBounds(&m_dirtyRect, &painted, &m_dirtyRect);
    return MergeBrushToCache(&cacheRect, dab, dabRect, strength);
}

int ITzToolBrushBase::MergeBrushToCache(PTzRECT* cacheRect, _tagITzBITMAP* dab, PTzRECT* /*dabRect*/,
                                        uint8_t strength)
{
    if (!cacheRect || !DabHasPixels(dab) || !m_cache.pixels)
        return 0;
    const PTzRECT whole = {0, 0, dab->width, dab->height};
    const _tagITzMERGEDATA merge = {ITzMERGE_NORMAL, strength};
    // Normal merge at the dab's strength; the result is not checked, so the method returns 1 once
    // its inputs are present.
    CMathMerge::MergeBitmap(GetMathMerge(), &whole, dab, &m_cache, cacheRect, &merge);
    return 1;
}

int ITzToolBrushBase::PushCache()
{
    // Runs the whole push job at once; 0 means no job started (empty cache, no picture, failed
    // stroke or no layer).
    _tagITzTOOLBRUSH_DOPUSHCACHEINFO* job = DoPushCacheStart(m_pushPicture);
    if (!job)
        return 0;
    while (DoPushCacheRun(job)) {
    }
    DoPushCacheEnd(job);
    return 1;
}

_tagITzTOOLBRUSH_DOPUSHCACHEINFO* ITzToolBrushBase::DoPushCacheStart(ITzPicture* picture)
{
    if (m_cacheEmpty || !picture || m_strokeError != 0)
        return nullptr;
    m_pushPicture = picture;
    // The painted part back in picture coordinates: dirty (10,20)-(50,60) with origin (392,480)
    // gives (402,500)-(442,540).
    PTzRECT rect = {m_dirtyRect.left + m_cacheOrigin.x, m_dirtyRect.top + m_cacheOrigin.y,
                    m_dirtyRect.right + m_cacheOrigin.x, m_dirtyRect.bottom + m_cacheOrigin.y};
    ITzLayerImage* floating = GetPushLayer(picture);
    auto* job = floating ? new (std::nothrow) _tagITzTOOLBRUSH_DOPUSHCACHEINFO{0, floating, rect, {}} : nullptr;
    // Paint without a layer to take it is dropped: kept, it would stop every later dab.
    // A layer that cannot take it ends the stroke.
    if (!job || !GetRectDataReady(floating, &job->rect, nullptr)) {
        // With a layer present, a failed allocation or a refused rectangle fails the stroke; with
        // no layer the paint is only dropped.
        if (floating)
            FailStroke();
        delete job;
        ClearCache();
        return nullptr;
    }
    // Converted after GetRectDataReady has seen job->rect, so both rectangles describe the same
    // area.
    floating->PRECTtoLRECT(&job->rect, &job->layerRect);
    return job;
}

int ITzToolBrushBase::DoPushCacheRun(_tagITzTOOLBRUSH_DOPUSHCACHEINFO* job)
{
    if (!job)
        return 0;
    // Steps in order: merge into the layer, refresh cached layer data, tell the picture, clear the
    // cache. Each call does one step and returns 1 while steps remain.
    switch (job->state) {
    case 0:
        if (!MergeCacheToImage(job)) {
            FailStroke();
            ClearCache();
            // A failed merge skips the refresh and notification; state 4 makes every further call
            // return 0.
            job->state = 4;
            return 0;
        }
        break;
    case 1:
        UpdateCacheDataForDataChange(job->floatingLayer, &job->rect, 1);
        break;
    case 2:
        DataChanged(m_pushPicture, &job->rect);
        break;
    case 3:
        // The cache is marked empty only here, after the layer and picture have been told of the
        // change.
        ClearCache();
        job->state = 4;
        return 0;
    default:
        return 0;
    }
    ++job->state;
    return 1;
}

int ITzToolBrushBase::DoPushCacheEnd(_tagITzTOOLBRUSH_DOPUSHCACHEINFO* job)
{
    if (!job)
        return 0;
    delete job;
    return 1;
}

bool ITzToolBrushBase::CachePaint(const PTzRECT& pictureRect, _tagITzBITMAP* view) const
{
    PTzRECT part = {pictureRect.left - m_cacheOrigin.x, pictureRect.top - m_cacheOrigin.y,
                    pictureRect.right - m_cacheOrigin.x, pictureRect.bottom - m_cacheOrigin.y};
    // Converts the picture rectangle to cache coordinates; false without a bitmap or when no
    // sub-bitmap can be taken.
    return m_cache.pixels && ITzGetSubBitmap(view, &part, &m_cache);
}

int ITzToolBrushBase::MergeCacheToImage(_tagITzTOOLBRUSH_DOPUSHCACHEINFO* job)
{
    if (!job || !job->floatingLayer)
        return 0;
    _tagITzBITMAP paint;
    int merged = 0;
    if (CachePaint(job->rect, &paint))
        merged = job->floatingLayer->MergeMask(&paint, &job->layerRect, 255);
    // Zeroed, but marked empty only when the push ends.
    ZeroCache();
    return merged;
}
