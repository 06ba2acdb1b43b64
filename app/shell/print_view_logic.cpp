// The page model's arithmetic, in 128 bits where printer resolution x 256, picture size
// and picture resolution meet.
#include "app/shell/print_view_logic.h"

#include <algorithm>

#include "engine/picture/picture.h"

using quorvel::PrintCap;
using quorvel::PrintWide;
using quorvel::Halve;
using quorvel::PinToInt32;
using quorvel::PinToUint32;
using quorvel::RoundDivide;

namespace {

// A null picture gets zero size, which HasLayout then rejects.
_tagPTzSIZE PictureSize(ITzPicture* picture)
{
    _tagPTzSIZE size = {};
    if (picture)
        picture->GetSize(&size);
    return size;
}

// Pixels per metre as 1/256 dots per inch, rounded; 0 stands for 72 dpi.
uint32_t ResolutionOf(uint32_t pixelsPerMetre)
{
    // Scaled by 256 and rounded; a value at or above the uint32 range saturates.
    const double scaled = PTzDPMtoDPI(double(pixelsPerMetre)) * 256.0 + 0.5;
    if (scaled >= 4294967295.0)
        return UINT32_MAX;
    const uint32_t resolution = uint32_t(scaled);
    return resolution ? resolution : RPrintViewLogic::kDefaultResolution;
}

// One axis of the picture on the page: a half-open span.
struct Span {
    PrintWide start;
    PrintWide end;
};

// The move that KeepInsidePrintable makes on one axis of extent `range`.
PrintWide KeepInside(Span span, PrintWide range)
{
    // Moves a span that overshoots on one side back in, by at most the overshoot and at most the
    // slack on the other side. With range 1000, {900, 1100} moves -100, and {100, 1200} moves -100
    // to {0, 1100}. A span overshooting both sides or neither is not moved.
    if (span.start > 0 && span.end > range)
        return -std::min(span.start, span.end - range);
    if (span.start < 0 && span.end < range)
        return std::min(-span.start, range - span.end);
    return 0;
}

}  // namespace

void RPrintViewLogic::SetPicture(ITzPicture* picture)
{
    // ResetPictureDPI is virtual, so the preview's override also fits and centres the picture.
    m_picture = picture;
    ResetPictureDPI();
}

void RPrintViewLogic::SetPrinterDC(const quorvel::IPrintMetrics* dc)
{
    m_dc = dc;
    OnPrinterChanged();
}

int64_t RPrintViewLogic::GetPrinterDPIX() const
{
    // Multiplied by 256 to share the 1/256-dpi unit of the picture's resolution.
    return m_dc ? int64_t(m_dc->GetDeviceCaps(PrintCap::LogPixelsX)) * 256 : 0;
}

int64_t RPrintViewLogic::GetPrinterDPIY() const
{
    return m_dc ? int64_t(m_dc->GetDeviceCaps(PrintCap::LogPixelsY)) * 256 : 0;
}

bool RPrintViewLogic::HasLayout() const
{
    const _tagPTzSIZE size = PictureSize(m_picture);
    return m_dc && size.cx > 0 && size.cy > 0 && GetPrinterDPIX() > 0 && GetPrinterDPIY() > 0;
}

PrintWide RPrintViewLogic::PrintedWidth() const
{
    if (!HasLayout())
        return 0;
    const PrintWide pixels = PictureSize(m_picture).cx;
    // Printed size in printer pixels is printer dpi x pixels / picture dpi, rounded. A 600-dpi
    // printer (153600) and 1200 pixels at 300 dpi (76800) give 2400.
    return (GetPrinterDPIX() * pixels + m_resolutionX / 2) / m_resolutionX;
}

PrintWide RPrintViewLogic::PrintedHeight() const
{
    if (!HasLayout())
        return 0;
    const PrintWide pixels = PictureSize(m_picture).cy;
    return (GetPrinterDPIY() * pixels + m_resolutionY / 2) / m_resolutionY;
}

void RPrintViewLogic::SetPosition(PrintWide left, PrintWide top)
{
    // Positions are pinned into int32.
    m_left = PinToInt32(left);
    m_top = PinToInt32(top);
}

void RPrintViewLogic::SetPictureDPI(uint32_t x, uint32_t y)
{
    const PrintWide width = PrintedWidth();
    const PrintWide height = PrintedHeight();
    m_resolutionX = x ? x : kDefaultResolution;
    m_resolutionY = y ? y : kDefaultResolution;
    // Half the change in printed size moves the corner the other way, so the centre stays: 2400
    // shrinking to 1200 moves left by +600.
    SetPosition(m_left - Halve(PrintedWidth() - width), m_top - Halve(PrintedHeight() - height));
}

void RPrintViewLogic::OffsetPicture(int32_t dx, int32_t dy)
{
    SetPosition(PrintWide(m_left) + dx, PrintWide(m_top) + dy);
}

void RPrintViewLogic::SetPictureRect(const PTzRECT& rect)
{
    // The position is taken even when the rectangle is empty or there is no layout; only the
    // resolution needs both.
    SetPosition(rect.left, rect.top);
    const PrintWide width = PTzRectWidth(rect);
    const PrintWide height = PTzRectHeight(rect);
    if (width <= 0 || height <= 0 || !HasLayout())
        return;
    const _tagPTzSIZE size = PictureSize(m_picture);
    // Inverts PrintedWidth: 1200 pixels over 2400 printer pixels at 600 dpi gives 153600 x 1200 /
    // 2400 = 76800, which is 300 dpi. The result is kept at least 1.
    m_resolutionX = std::max<uint32_t>(1, PinToUint32((GetPrinterDPIX() * size.cx + width / 2) / width));
    m_resolutionY = std::max<uint32_t>(1, PinToUint32((GetPrinterDPIY() * size.cy + height / 2) / height));
}

void RPrintViewLogic::ResetPictureDPI()
{
    if (!m_picture)
        return;
    m_resolutionX = ResolutionOf(m_picture->GetXPelsPerMeter());
    m_resolutionY = ResolutionOf(m_picture->GetYPelsPerMeter());
}

PTzPOINT RPrintViewLogic::GetPhysicalOffset() const
{
    if (!m_dc)
        return {};
    return {m_dc->GetDeviceCaps(PrintCap::PhysicalOffsetX), m_dc->GetDeviceCaps(PrintCap::PhysicalOffsetY)};
}

_tagPTzSIZE RPrintViewLogic::GetPrintableSize() const
{
    if (!m_dc)
        return {};
    return {m_dc->GetDeviceCaps(PrintCap::HorzRes), m_dc->GetDeviceCaps(PrintCap::VertRes)};
}

quorvel::PageOutcome RPrintViewLogic::PrintPart(ITzPicture*, QPainter*, const PTzRECT&, const PTzRECT&)
{
    // Nothing is drawn; the page is neither cancelled nor failed.
    return {};
}

PTzRECT RPrintViewLogic::GetPictureRect() const
{
    if (!HasLayout())
        return {};
    return {m_left, m_top, PinToInt32(m_left + PrintedWidth()), PinToInt32(m_top + PrintedHeight())};
}

PTzRECT RPrintViewLogic::GetPrintableRect() const
{
    const _tagPTzSIZE size = GetPrintableSize();
    return {0, 0, size.cx, size.cy};
}

PTzRECT RPrintViewLogic::GetPaperRect() const
{
    if (!m_dc)
        return {};
    // The printable area has its corner at 0, 0 and the physical offset is its place on the paper,
    // so the paper starts at minus that offset.
    const PTzPOINT offset = GetPhysicalOffset();
    const PrintWide left = -PrintWide(offset.x);
    const PrintWide top = -PrintWide(offset.y);
    return {PinToInt32(left), PinToInt32(top), PinToInt32(left + m_dc->GetDeviceCaps(PrintCap::PhysicalWidth)),
            PinToInt32(top + m_dc->GetDeviceCaps(PrintCap::PhysicalHeight))};
}

void RPrintViewLogic::CentrePicture()
{
    if (!HasLayout())
        return;
    const _tagPTzSIZE area = GetPrintableSize();
    // Centres in the printable area, not on the paper. A picture larger than the area gets a
    // negative corner.
    SetPosition(Halve(area.cx - PrintedWidth()), Halve(area.cy - PrintedHeight()));
}

void RPrintViewLogic::FitIntoPaper()
{
    if (!HasLayout())
        return;
    const _tagPTzSIZE area = GetPrintableSize();
    const PrintWide width = PrintedWidth();
    const PrintWide height = PrintedHeight();
    if (area.cx > 0 && area.cy > 0 && (width > area.cx || height > area.cy)) {
        // The axis that overshoots more scales both resolutions.
        const bool widthLimits = PrintWide(area.cy) * width > PrintWide(area.cx) * height;
        const PrintWide picture = widthLimits ? width : height;
        const PrintWide range = widthLimits ? area.cx : area.cy;
        SetPictureDPI(std::max<uint32_t>(1, PinToUint32(RoundDivide(PrintWide(m_resolutionX) * picture, range))),
                      std::max<uint32_t>(1, PinToUint32(RoundDivide(PrintWide(m_resolutionY) * picture, range))));
    }
    // Runs even when nothing was shrunk, so a fitted picture is also moved inside.
    KeepInsidePrintable();
}

void RPrintViewLogic::KeepInsidePrintable()
{
    if (!HasLayout())
        return;
    const _tagPTzSIZE area = GetPrintableSize();
    const PrintWide dx = KeepInside({m_left, m_left + PrintedWidth()}, area.cx);
    const PrintWide dy = KeepInside({m_top, m_top + PrintedHeight()}, area.cy);
    SetPosition(m_left + dx, m_top + dy);
}

quorvel::PageOutcome RPrintViewLogic::PrintOnPage(QPainter* painter)
{
    if (!painter || !HasLayout())
        return {};
    const _tagPTzSIZE area = GetPrintableSize();
    const _tagPTzSIZE pixels = PictureSize(m_picture);
    const PrintWide width = PrintedWidth();
    const PrintWide height = PrintedHeight();
    const Span x = {m_left, m_left + width};
    const Span y = {m_top, m_top + height};
    // Only the part inside the printable area is printed; its edges are clamped to 0 and to the
    // area's size.
    const Span clipX = {std::max<PrintWide>(x.start, 0), std::min<PrintWide>(x.end, area.cx)};
    const Span clipY = {std::max<PrintWide>(y.start, 0), std::min<PrintWide>(y.end, area.cy)};
    if (clipX.start >= clipX.end || clipY.start >= clipY.end)
        return {};
    // A picture edge on the page maps back to the nearest pixel edge; a part narrower
    // than half a pixel keeps the pixel it lies on.
    const auto back = [](PrintWide edge, Span span, PrintWide count) {
        // Example: a picture span {-1200, 1200} of 1200 pixels, clipped to {0, 1200}, maps back to
        // pixels {600, 1200}.
        return RoundDivide((edge - span.start) * count, span.end - span.start);
    };
    const auto sourceSpan = [&](Span clip, Span span, PrintWide count) {
        PrintWide start = back(clip.start, span, count);
        PrintWide end = back(clip.end, span, count);
        // An empty result takes the pixel at start, or the last pixel when start equals count.
        if (end == start) {
            end = std::min(end + 1, count);
            start = end - 1;
        }
        return Span{start, end};
    };
    const Span sourceX = sourceSpan(clipX, x, pixels.cx);
    const Span sourceY = sourceSpan(clipY, y, pixels.cy);
    const PTzRECT source = {int32_t(sourceX.start), int32_t(sourceY.start), int32_t(sourceX.end),
                            int32_t(sourceY.end)};
    const PTzRECT dest = {int32_t(clipX.start), int32_t(clipY.start), int32_t(clipX.end), int32_t(clipY.end)};
    return PrintPart(m_picture, painter, source, dest);
}
