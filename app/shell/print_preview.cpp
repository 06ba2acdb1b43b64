// The preview's painting, hit test and drags. Page coordinates reach the control through
// one rational per axis, so that the paper, the printable area and the picture are
// mapped alike; control coordinates are pinned well inside the int range, so that a
// picture dragged far off the paper still gives rectangles Qt can hold.
#include "app/shell/print_preview.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <utility>

#include "app/shell/drawing_functions.h"
#include "app/shell/op_print.h"
#include "app/shell/picture_tiles.h"
#include "engine/picture/picture.h"

using quorvel::PrintCap;
using quorvel::PrintWide;
using quorvel::Halve;
using quorvel::RoundDivide;

namespace {

// Pins control coordinates to ±2^28. A width right - left of two pinned values is then at most
// 2^29, and a handle reaching kHandle beyond a corner still fits in int32.
constexpr PrintWide kControlLimit = PrintWide(1) << 28;
constexpr int32_t kHandle = 3;  // handle half-size and hit distance, control pixels
constexpr QRgb kSurround = 0xFF808080;
constexpr QRgb kPrintableOutline = 0xFF80FFFF;  // COLORREF 0xFFFF80: red 0x80, green and blue 0xFF

int32_t PinToControl(PrintWide value)
{
    return int32_t(std::clamp(value, -kControlLimit, kControlLimit));
}

// PTzRECT keeps exclusive right and bottom edges, while QRect takes a width and a height: {10, 20,
// 30, 50} becomes 20 x 30 at (10, 20).
QRect ToQRect(const PTzRECT& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// A rectangle of page coordinates in 128 bits.
struct Box {
    PrintWide left, top, right, bottom;
};

enum class Keep { Start, End };  // the edge of the other axis that stays

// `start` with one edge moved by delta: the left or top edge, or with `endEdge` the
// right or bottom one. With `centre` the opposite edge moves the other way; crossed
// edges are swapped. The other axis takes the start's aspect ratio and keeps its start
// or end edge, or with `centre` its middle.
Box DragEdge(const Box& start, bool horizontal, bool endEdge, PrintWide delta, Keep keep, bool centre)
{
    // a is the dragged axis and b the other one. along and across are the start's extents and fix
    // the aspect ratio.
    PrintWide a0 = horizontal ? start.left : start.top;
    PrintWide a1 = horizontal ? start.right : start.bottom;
    PrintWide b0 = horizontal ? start.top : start.left;
    const PrintWide b1 = horizontal ? start.bottom : start.right;
    const PrintWide along = a1 - a0;
    const PrintWide across = b1 - b0;
    if (endEdge) {
        a1 += delta;
        if (centre)
            a0 -= delta;
    } else {
        a0 += delta;
        if (centre)
            a1 -= delta;
    }
    // Dragging an edge past the opposite one flips the span: a right edge of {0, 200} dragged by
    // -300 gives {-100, 0}.
    if (a0 > a1)
        std::swap(a0, a1);
    // Take start {0, 0, 200, 100} with the right edge dragged by 50 and Keep::Start. The width
    // becomes 250, extent = 250 x 100 / 200 = 125, so the result is {0, 0, 250, 125}. With centre
    // the left edge also moves to -50, the width is 300, extent is 150 and b0 = Halve(100 - 150) =
    // -25. A start with no width keeps its height.
    const PrintWide extent = along > 0 ? RoundDivide((a1 - a0) * across, along) : across;
    if (centre)
        b0 += Halve(across - extent);
    else if (keep == Keep::End)
        b0 = b1 - extent;
    const PrintWide b2 = b0 + extent;
    // For a vertical drag the axes are swapped back: a holds top and bottom.
    return horizontal ? Box{a0, b0, a1, b2} : Box{b0, a0, b2, a1};
}

}  // namespace

// Adding offset turns printable-area coordinates into paper coordinates. The result is rounded,
// shifted by the control origin and pinned.
int32_t RPrintPreview::AxisMap::ToControl(PrintWide page) const
{
    return PinToControl(origin + RoundDivide((page + offset) * num, den));
}

// A difference of control pixels needs only the inverse scale, not origin or offset. num is never
// 0, because GetAxisMaps refuses an empty page.
int32_t RPrintPreview::AxisMap::DeltaToPage(int32_t control) const
{
    return quorvel::PinToInt32(RoundDivide(PrintWide(control) * den, num));
}

RPrintPreview::RPrintPreview(QWidget* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
{
    setObjectName(QStringLiteral("1148"));
    // paintEvent fills every pixel of the control, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, so the cursor can show what a press would drag.
    setMouseTracking(true);
}

// FitIntoPaper runs here whatever the check box says. It only shrinks a picture larger than the
// printable area, then moves it inside.
void RPrintPreview::ResetPictureDPI()
{
    RPrintViewLogic::ResetPictureDPI();
    FitIntoPaper();
    CentrePicture();
}

void RPrintPreview::OnPrinterChanged()
{
    FitIntoPaper();
    CentrePicture();
}

// With no picture or painter, the default outcome is returned: a page neither cancelled nor
// failed.
quorvel::PageOutcome RPrintPreview::PrintPart(ITzPicture* picture, QPainter* painter, const PTzRECT& source,
                                              const PTzRECT& dest)
{
    if (!picture || !painter)
        return {};
    return COpPrint::RunBilinear(m_dialog, picture, painter, source, dest);
}

void RPrintPreview::SetCenter(bool centre)
{
    // Clearing the flag leaves the picture in place. It only changes later edge drags and lets
    // HitTest offer Move again.
    m_centre = centre;
    if (centre) {
        CentrePicture();
        update();
    }
}

void RPrintPreview::SetFitIntoPaper(bool fit)
{
    // Clearing the flag keeps the picture's size; later drags are just no longer refitted.
    m_fit = fit;
    if (fit) {
        FitIntoPaper();
        update();
    }
}

bool RPrintPreview::GetAxisMaps(AxisMap* x, AxisMap* y) const
{
    const quorvel::IPrintMetrics* dc = GetPrinterDC();
    if (!dc)
        return false;
    const PrintWide dpiX = dc->GetDeviceCaps(PrintCap::LogPixelsX);
    const PrintWide dpiY = dc->GetDeviceCaps(PrintCap::LogPixelsY);
    const PrintWide paperWidth = dc->GetDeviceCaps(PrintCap::PhysicalWidth);
    const PrintWide paperHeight = dc->GetDeviceCaps(PrintCap::PhysicalHeight);
    const PrintWide clientWidth = width();
    const PrintWide clientHeight = height();
    if (dpiX <= 0 || dpiY <= 0 || paperWidth <= 0 || paperHeight <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return false;
    // Square pixels: the finer axis is shown in pixels of the coarser one.
    PrintWide squareX[2] = {1, 1};
    PrintWide squareY[2] = {1, 1};
    // Example: dpiX 600, dpiY 300, paper 5100 x 3300, control 400 x 300. X is shown at 300/600, so
    // the shown paper is 2550 x 3300. The test below fails, so the paper fills the height:
    // pageWidth ≈ 232 and left = Halve(400 - 232) = 84. The x map has num 300 x 232 and den 600 x
    // 2550, so the paper's right edge lands on 84 + 232.
    if (dpiX < dpiY) {
        squareY[0] = dpiX;
        squareY[1] = dpiY;
    } else {
        squareX[0] = dpiY;
        squareX[1] = dpiX;
    }
    const PrintWide shownWidth = std::max<PrintWide>(1, RoundDivide(paperWidth * squareX[0], squareX[1]));
    const PrintWide shownHeight = std::max<PrintWide>(1, RoundDivide(paperHeight * squareY[0], squareY[1]));
    PrintWide pageWidth = clientWidth;
    PrintWide pageHeight = clientHeight;
    PrintWide left = 0;
    PrintWide top = 0;
    // Compares the aspect ratios by cross-multiplying. A paper relatively wider than the control
    // fills its width and is centred vertically; otherwise it fills the height and is centred
    // horizontally.
    if (shownWidth * clientHeight > shownHeight * clientWidth) {
        pageHeight = RoundDivide(shownHeight * clientWidth, shownWidth);
        top = Halve(clientHeight - pageHeight);
    } else {
        pageWidth = RoundDivide(shownWidth * clientHeight, shownHeight);
        left = Halve(clientWidth - pageWidth);
    }
    // A control only a few pixels wide can round a page side to 0.
    if (pageWidth <= 0 || pageHeight <= 0)
        return false;
    // Per axis, num / den is the page size in the control over the shown paper size, times that
    // axis's square-pixel factor.
    const PTzPOINT offset = GetPhysicalOffset();
    *x = {left, offset.x, squareX[0] * pageWidth, squareX[1] * shownWidth};
    *y = {top, offset.y, squareY[0] * pageHeight, squareY[1] * shownHeight};
    return true;
}

PTzRECT RPrintPreview::PageToControl(const PTzRECT& page) const
{
    AxisMap x, y;
    // Without a DC, positive resolutions and paper, and a non-empty control, the result is an
    // empty rectangle.
    if (!GetAxisMaps(&x, &y))
        return {};
    return {x.ToControl(page.left), y.ToControl(page.top), x.ToControl(page.right), y.ToControl(page.bottom)};
}

PTzRECT RPrintPreview::GetPageRectInControl() const
{
    return PageToControl(GetPaperRect());
}

RPrintPreview::DragMode RPrintPreview::HitTest(QPoint point) const
{
    if (!GetPicture() || !GetPrinterDC())
        return None;
    const PTzRECT shown = PageToControl(GetPictureRect());
    // Right and bottom are exclusive, so the last pixel is one less. int64 keeps that subtraction
    // and the distances free of overflow.
    const int64_t left = shown.left, top = shown.top, right = int64_t(shown.right) - 1,
                  bottom = int64_t(shown.bottom) - 1;
    // A point within kHandle pixels of a line counts as on it, which makes a 7-pixel band.
    const auto near = [](int64_t a, int64_t b) { return (a > b ? a - b : b - a) <= kHandle; };
    const int64_t x = point.x(), y = point.y();
    // Corners are tested first, so they win over edges. On a picture under 7 pixels wide, TopLeft
    // wins over all.
    if (near(x, left) && near(y, top))
        return TopLeft;
    if (near(x, left) && near(y, bottom))
        return BottomLeft;
    if (near(x, right) && near(y, top))
        return TopRight;
    if (near(x, right) && near(y, bottom))
        return BottomRight;
    // An edge counts only alongside the picture's span, not beyond its corners.
    if (x >= left && x <= right) {
        if (near(y, top))
            return TopEdge;
        if (near(y, bottom))
            return BottomEdge;
    }
    if (y >= top && y <= bottom) {
        if (near(x, left))
            return LeftEdge;
        if (near(x, right))
            return RightEdge;
    }
    // Inside the picture but off its frame, a press moves the picture, except while it is centred.
    if (!m_centre && x >= left && x <= right && y >= top && y <= bottom)
        return Move;
    return None;
}

void RPrintPreview::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ITzPicture* picture = GetPicture();
    AxisMap x, y;
    if (!picture || !GetAxisMaps(&x, &y)) {
        painter.fillRect(rect(), QColor(kSurround));
        return;
    }
    const PTzRECT page = GetPageRectInControl();
    const PTzRECT shown = PageToControl(GetPictureRect());
    // 1. The picture, at the zoom that gives it its width in the control.
    QRegion covered;
    _tagPTzSIZE pixels = {};
    picture->GetSize(&pixels);
    const int64_t shownWidth = PTzRectWidth(shown);
    const QRect exposed = event->rect();
    // QRect's right() and bottom() are inclusive, hence the + 1.
    const PTzRECT clip = {exposed.left(), exposed.top(), exposed.right() + 1, exposed.bottom() + 1};
    PTzRECT area;
    if (shownWidth > 0 && PTzRectHeight(shown) > 0 && pixels.cx > 0 && PTzRectIntersect(&shown, &clip, &area)) {
        // One zoom serves both axes: shown width over pixel width. A picture 1200 pixels wide
        // shown 300 wide gives 300/1200, and the height follows because the aspect ratio is kept.
        _tagITzZOOMLEVEL zoom = {uint32_t(shownWidth), uint32_t(pixels.cx)};
        PTzPOINT origin = {shown.left, shown.top};
        DrawPicturePreview(&painter, picture, &area, &origin, &zoom);
        // Rounding may leave the zoomed picture a pixel short of its rectangle.
        _tagPTzSIZE zoomed = {};
        picture->GetPreviewSize(&zoomed, &zoom);
        const PTzRECT drawn = {origin.x, origin.y, PTzSaturate32(int64_t(origin.x) + zoomed.cx),
                               PTzSaturate32(int64_t(origin.y) + zoomed.cy)};
        // covered is only what the picture really painted inside the exposed area, so the fills
        // below also reach any pixel it left short.
        PTzRECT painted;
        if (PTzRectIntersect(&drawn, &area, &painted))
            covered = ToQRect(painted);
    }
    // 2. The paper in white and the surround in grey, around the picture.
    const QRegion paper = QRegion(ToQRect(page)) - covered;
    // The picture is drawn first and the fills are clipped around it, so no pixel is painted
    // twice. The paper minus the picture gets white; the rest gets grey.
    painter.setClipRegion(paper);
    painter.fillRect(rect(), Qt::white);
    painter.setClipRegion(QRegion(rect()) - paper - covered);
    painter.fillRect(rect(), QColor(kSurround));
    painter.setClipping(false);
    // 3. The printable area's outline; the picture's frame and its corner handles,
    // inverted so that they show on any colour.
    const PTzRECT printable = PageToControl(GetPrintableRect());
    DrawXorRectangle(&painter, &printable, QColor(kPrintableOutline), OutlineRop::Copy);
    DrawXorRectangle(&painter, &shown, Qt::black, OutlineRop::NotXor);
    // Handles are centred on each corner's last pixel, the same points HitTest measures, so a
    // handle is drawn where a press grabs it.
    const int32_t corners[4][2] = {{shown.left, shown.top},
                                   {shown.left, shown.bottom - 1},
                                   {shown.right - 1, shown.top},
                                   {shown.right - 1, shown.bottom - 1}};
    for (const auto& corner : corners) {
        const PTzRECT handle = {corner[0] - kHandle, corner[1] - kHandle, corner[0] + kHandle, corner[1] + kHandle};
        DrawXorRectangle(&painter, &handle, Qt::black, OutlineRop::NotXor);
    }
}

void RPrintPreview::ShowCursorFor(DragMode mode)
{
    switch (mode) {
    case LeftEdge:
    case RightEdge:
        setCursor(Qt::SizeHorCursor);
        break;
    case TopEdge:
    case BottomEdge:
        setCursor(Qt::SizeVerCursor);
        break;
    case TopLeft:
    case BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case BottomLeft:
    case TopRight:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case Move:
        setCursor(Qt::SizeAllCursor);
        break;
    case None:
        unsetCursor();
        break;
    }
}

void RPrintPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press off the picture starts no drag.
    const DragMode mode = HitTest(event->position().toPoint());
    if (mode == None)
        return;
    m_pressed = true;
    m_dragMode = mode;
    m_dragStart = event->position().toPoint();
    // The page rectangle at the press is kept. Every move is computed from it and the total
    // offset, so rounding does not build up over many moves.
    m_startRect = GetPictureRect();
}

void RPrintPreview::mouseMoveEvent(QMouseEvent* event)
{
    // While a drag is under way, the cursor stays as it was at the press.
    if (m_pressed)
        DragTo(event->position().toPoint());
    else
        ShowCursorFor(HitTest(event->position().toPoint()));
}

void RPrintPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    m_dragMode = None;
    m_dragStart = {};
    m_startRect = {};
    ShowCursorFor(HitTest(event->position().toPoint()));
}

void RPrintPreview::DragTo(QPoint point)
{
    AxisMap mapX, mapY;
    if (!GetAxisMaps(&mapX, &mapY))
        return;
    const QPoint moved = point - m_dragStart;
    // Control deltas become page deltas through the same per-axis scale the painting uses.
    const PrintWide dx = mapX.DeltaToPage(moved.x());
    const PrintWide dy = mapY.DeltaToPage(moved.y());
    const Box start = {m_startRect.left, m_startRect.top, m_startRect.right, m_startRect.bottom};
    Box next = start;
    switch (m_dragMode) {
    case Move: {
        // OffsetPicture is relative, so the current position is subtracted. The picture then lands
        // at start + delta, whatever earlier moves did.
        const PTzRECT now = GetPictureRect();
        OffsetPicture(quorvel::PinToInt32(start.left + dx - now.left), quorvel::PinToInt32(start.top + dy - now.top));
        break;
    }
    case LeftEdge:
    case RightEdge:
        next = DragEdge(start, true, m_dragMode == RightEdge, dx, Keep::Start, m_centre);
        break;
    case TopEdge:
    case BottomEdge:
        next = DragEdge(start, false, m_dragMode == BottomEdge, dy, Keep::Start, m_centre);
        break;
    case TopLeft:
    case BottomLeft:
    case TopRight:
    case BottomRight: {
        // The corner follows the smaller of the two movements relative to the picture's
        // sides; the sides of the opposite corner stay.
        const bool left = m_dragMode == TopLeft || m_dragMode == BottomLeft;
        const bool top = m_dragMode == TopLeft || m_dragMode == TopRight;
        // outX and outY are positive when the corner moves away from the picture.
        const PrintWide outX = left ? -dx : dx;
        const PrintWide outY = top ? -dy : dy;
        // Compares outY / height with outX / width by cross-multiplying. Example: a 200 x 100
        // start with BottomRight moved 40, 40 gives 200 x 40 > 100 x 40, so the horizontal move is
        // the smaller relative one. The right edge drags, giving 240 x 120 rather than 280 x 140.
        // A top corner keeps the bottom edge and a left corner the right edge.
        if ((start.right - start.left) * outY > (start.bottom - start.top) * outX)
            next = DragEdge(start, true, !left, dx, top ? Keep::End : Keep::Start, m_centre);
        else
            next = DragEdge(start, false, !top, dy, left ? Keep::End : Keep::Start, m_centre);
        break;
    }
    case None:
        return;
    }
    // Move has already placed the picture. The other modes set the whole rectangle, which also
    // sets the picture's resolution.
    if (m_dragMode != Move) {
        SetPictureRect({quorvel::PinToInt32(next.left), quorvel::PinToInt32(next.top),
                        quorvel::PinToInt32(next.right), quorvel::PinToInt32(next.bottom)});
    }
    // While fitted, each step is shrunk into the printable area and moved inside it again.
    if (m_fit)
        FitIntoPaper();
    update();
}
