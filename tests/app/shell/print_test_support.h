// Helpers of the printing tests: printer sources (a PDF printer laid out as a 600 dpi
// Letter page with quarter-inch side margins, a print queue that may refuse documents,
// and none at all), the application's printer over a source, pictures of a size and
// resolution, and the lines of an error log.
#pragma once

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <memory>
#include <ostream>
#include <string>

#include "app/shell/application_printer.h"
#include "app/shell/page_layout_printer.h"
#include "app/shell/printer_dc.h"
#include "engine/picture/picture.h"

inline bool operator==(const PTzRECT& a, const PTzRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const PTzRECT& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace shelltest {

class PdfPrinterSource : public quorvel::CPrinterSource {
public:
    explicit PdfPrinterSource(const QString& path) : printer(QPrinter::HighResolution)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(600);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(0.25, 0, 0.25, 0), QPageLayout::Inch));
    }
    QPrinter* GetPrinter() override { return &printer; }
    QPrinter printer;
};

class NoPrinterSource : public quorvel::CPrinterSource {
public:
    QPrinter* GetPrinter() override { return nullptr; }
};

// A print queue's engine as far as page layouts go: every paper has margins of at least
// 18 points, a whole layout with smaller ones is refused, and paper, orientation and
// margins set one by one are taken (the paper with the queue's margins). The queue is
// named "Queue".
class QueueEngine : public QPrintEngine {
public:
    static constexpr qreal kLeast = 18;

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override
    {
        switch (key) {
        case PPK_QPageLayout:
            if (Printable(value.value<QPageLayout>()))
                layout = value.value<QPageLayout>();
            break;
        case PPK_QPageSize:
            layout.setPageSize(value.value<QPageSize>(), Least());
            layout.setMargins(Least());
            break;
        case PPK_Orientation:
            layout.setOrientation(QPageLayout::Orientation(value.toInt()));
            break;
        case PPK_QPageMargins: {
            const auto [margins, units] = value.value<QPair<QMarginsF, QPageLayout::Unit>>();
            QPageLayout wanted = layout;
            wanted.setUnits(units);
            if (wanted.setMargins(margins) && Printable(wanted))
                layout = wanted;
            break;
        }
        default:
            break;
        }
    }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        switch (key) {
        case PPK_QPageLayout:
            return QVariant::fromValue(layout);
        case PPK_QPageSize:
            return QVariant::fromValue(layout.pageSize());
        case PPK_Orientation:
            return int(layout.orientation());
        case PPK_QPageMargins:
            return QVariant::fromValue(qMakePair(layout.margins(), layout.units()));
        case PPK_Resolution:
            return 72;
        case PPK_PrinterName:
            return QStringLiteral("Queue");
        default:
            return {};
        }
    }
    bool newPage() override { return true; }
    bool abort() override { return true; }
    int metric(QPaintDevice::PaintDeviceMetric) const override { return 72; }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }

    QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, Least(), QPageLayout::Point, Least()};

private:
    static QMarginsF Least() { return {kLeast, kLeast, kLeast, kLeast}; }
    static bool Printable(const QPageLayout& wanted)
    {
        const QMarginsF m = wanted.margins(QPageLayout::Point);
        return m.left() >= kLeast && m.top() >= kLeast && m.right() >= kLeast && m.bottom() >= kLeast;
    }
};

// Draws nothing; a queue that refuses a document refuses it as it starts or as it ends.
class IdlePaintEngine : public QPaintEngine {
public:
    bool begin(QPaintDevice*) override { return !refuseStart; }
    bool end() override { return !refuseEnd; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return User; }
    bool refuseStart = false;
    bool refuseEnd = false;
};

struct QueuePrinter : CPageLayoutPrinter {
    QueuePrinter() { setEngines(&engine, &paint); }
    QueueEngine engine;
    IdlePaintEngine paint;
};

class QueuePrinterSource : public quorvel::CPrinterSource {
public:
    QPrinter* GetPrinter() override { return &printer; }
    QueuePrinter printer;
};

inline std::unique_ptr<CApplicationPrinter> PdfApplicationPrinter(const QString& path)
{
    return std::make_unique<CApplicationPrinter>(std::make_unique<PdfPrinterSource>(path));
}

// Whether the file holds a PDF document.
inline bool IsPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF";
}

// A picture of the size without layers (its layout needs no pixels), with the
// resolutions in pixels per metre; freed with the scope.
struct SizedPicture {
    SizedPicture(int32_t width, int32_t height, uint32_t xPelsPerMeter = 0, uint32_t yPelsPerMeter = 0)
    {
        picture.Create(uint32_t(width), uint32_t(height));
        picture.SetXPelsPerMeter(xPelsPerMeter);
        picture.SetYPelsPerMeter(yPelsPerMeter);
    }
    ITzPicture picture;
};

// The lines of an error log's bytes: UTF-16 behind the byte-order mark, each ended by
// CR LF (so the last is empty).
inline QStringList ErrorLogLines(const std::string& bytes)
{
    if (bytes.size() < 2)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), qsizetype(bytes.size() - 2) / 2)
        .split(QStringLiteral("\r\n"));
}

// Pixels per metre of a resolution in dots per inch.
inline uint32_t PelsPerMeter(double dpi)
{
    return uint32_t(dpi / 0.0254 + 0.5);
}

}  // namespace shelltest
