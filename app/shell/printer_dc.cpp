// The printer source and DC over Qt's print support.
#include "app/shell/printer_dc.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <cerrno>
#include <cmath>

#include "app/shell/error_text.h"
#include "app/shell/page_layout_printer.h"
#include "app/shell/path_text.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_strings.h"
#include "base/error_codes.h"
#include "base/file.h"

namespace quorvel {

namespace {

int32_t Whole(qreal value)
{
    // std::lround rounds halves away from zero, so 118.5 gives 119 and -0.5 gives -1.
    return int32_t(std::lround(value));
}

CPrintCaps ReadCaps(const QPrinter& printer)
{
    // Both rectangles are in device pixels, so the differences of their corners below are the
    // printable area's offset on the paper; a page left at 118.2 on a paper left at 0 gives 118.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // The one printer resolution serves both axes; width() and height() give the printable size in
    // device pixels.
    return CPrintCaps(printer.resolution(), printer.resolution(), printer.width(), printer.height(),
                      Whole(page.left() - paper.left()), Whole(page.top() - paper.top()), Whole(paper.width()),
                      Whole(paper.height()));
}

// "folder/picture.bmp" gives "folder/picture.pdf", a name without a folder the name
// with ".pdf".
QString PdfNameFor(const QString& docName)
{
    const QFileInfo info(docName);
    // "picture.bmp" gives "picture.pdf" and "a.tar.gz" gives "a.tar.pdf", since only the last
    // suffix goes; a name with no suffix keeps all of it, so "notes" gives "notes.pdf".
    const QString base = (info.suffix().isEmpty() ? info.fileName() : info.completeBaseName()) + QStringLiteral(".pdf");
    return docName.contains(QLatin1Char('/')) ? info.dir().filePath(base) : base;
}

// Why no file can be written at the path: the system's error number from trying to
// make it, or to open the file already there for writing; 0 when it can be written (a
// file made by the try is removed again).
int FileWriteRefusal(const QString& path)
{
    _tagPTzFILE record;
    if (!PathRecordFromText(path, &record))
        return PTzGetLastError();
    if (PTzFILEHANDLE made = PTzFileCreate(&record, 3)) {
        PTzFileClose(made);
        PTzFileDelete(&record);
        return 0;
    }
    // Only a create that failed because the file is already there goes on to open the existing
    // file; any other failure is the refusal.
    if (PTzGetLastError() != EEXIST)
        return PTzGetLastError();
    PTzFILEHANDLE existing = PTzFileOpen(&record, 3);
    // A file another holder keeps open still counts as writable, so EWOULDBLOCK answers 0.
    if (!existing)
        return PTzGetLastError() == EWOULDBLOCK ? 0 : PTzGetLastError();  // held open, not refused
    PTzFileClose(existing);
    return 0;
}

}  // namespace

CSystemPrinterSource::CSystemPrinterSource(DefaultPrinterLookup lookup) : m_lookup(lookup) {}
CSystemPrinterSource::~CSystemPrinterSource() = default;

QPrinter* CSystemPrinterSource::GetPrinter()
{
    // The printer is made once and reused, so what the set-up dialog chose on it lasts across
    // prints.
    if (m_printer)
        return m_printer.get();
    const QPrinterInfo info = m_lookup();
    if (!info.isNull()) {
        m_printer = std::make_unique<CPageLayoutPrinter>(info, QPrinter::HighResolution);
    } else {
        m_printer = std::make_unique<CPageLayoutPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
    return m_printer.get();
}

bool CSystemPrinterSource::ChooseOutput(QWidget* parent, const QString& docName)
{
    QPrinter* printer = GetPrinter();
    if (printer->outputFormat() != QPrinter::PdfFormat)
        return true;
    // The file of the last print is proposed ahead of a name derived from the document.
    QString name = m_outputFile.isEmpty() ? PdfNameFor(docName) : m_outputFile;
    int type = 1;
    if (!ShellDialogs().AskSaveFileName(parent, LoadShellString(IDS_PRINT_TO_FILE), LoadShellString(IDS_PDF_FILTER),
                                        &name, &type))
        return false;
    // The file is kept so that the next print proposes it again.
    m_outputFile = name;
    printer->setOutputFileName(name);
    return true;
}

std::unique_ptr<CPrinterDC> CPrinterDC::Create(CPrinterSource& source)
{
    QPrinter* printer = source.GetPrinter();
    return printer ? std::make_unique<CPrinterDC>(printer, &source) : nullptr;
}

// The caps are read once here, so changes made to the printer afterwards do not reach this DC.
CPrinterDC::CPrinterDC(QPrinter* printer, CPrinterSource* source)
    : CPrintCaps(ReadCaps(*printer)), m_printer(printer), m_source(source)
{
}

void CPrinterDC::SetDocName(const QString& name)
{
    m_printer->setDocName(name);
}

CPrinterDC::Start CPrinterDC::BeginDocument(QPainter& painter, QWidget* parent, const QString& docName)
{
    SetDocName(docName);
    // The output is chosen before the painter opens, so a cancel leaves the painter never begun.
    if (m_source && !m_source->ChooseOutput(parent, docName))
        return Start::Cancelled;
    return painter.begin(m_printer) ? Start::Started : Start::Refused;
}

bool CPrinterDC::EndDocument(QPainter& painter)
{
    // The document counts as taken only when the painter ended and the printer is not in its Error
    // state.
    return painter.end() && m_printer->printerState() != QPrinter::Error;
}

QString CPrinterDC::Destination() const
{
    const QString file = m_printer->outputFileName();
    return file.isEmpty() ? m_printer->printerName() : DisplayText(file);
}

QString CPrinterDC::RefusalReason() const
{
    const QString file = m_printer->outputFileName();
    // A print queue, or a file that can be written (code 0), falls through to the general refusal
    // text.
    if (const int code = file.isEmpty() ? 0 : FileWriteRefusal(file))
        return ErrorReason(code);
    return LoadShellString(IDS_PRINTER_REFUSED);
}

}  // namespace quorvel
