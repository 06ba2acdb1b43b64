// The print's three steps and the one message for a failure of any of them.
#include "app/shell/print_document.h"

#include <QPainter>

#include "app/shell/error_log.h"
#include "app/shell/error_text.h"
#include "app/shell/printer_dc.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_strings.h"

namespace quorvel {

namespace {

// Fills the shell string with the destination and the reason, writes it to the error log, then
// shows it over the window with an OK button.
void ReportPrintFailure(QWidget* window, const QString& destination, const QString& reason)
{
    const QString text = LoadShellString(IDS_COULD_NOT_PRINT).arg(destination, reason);
    Quorvel_ERROR::WriteMessage(text);
    ShellDialogs().ShowMessage(window, text, MessageButtons::OkError);
}

}  // namespace

bool PrintDocument(CPrinterDC& dc, QWidget* window, const QString& docName, const PageDrawer& drawPage)
{
    QPainter painter;
    switch (dc.BeginDocument(painter, window, docName)) {
    case CPrinterDC::Start::Cancelled:
        return false;
    case CPrinterDC::Start::Refused:
        ReportPrintFailure(window, dc.Destination(), dc.RefusalReason());
        return false;
    case CPrinterDC::Start::Started:
        break;
    }
    // EndDocument runs before the page's outcome is read, so a begun document is closed whatever
    // the page did. A cancel wins over a page error, and a page error over a failed end, so at
    // most one message is shown.
    const PageOutcome page = drawPage(painter);
    const bool ended = dc.EndDocument(painter);
    if (page.cancelled)
        return false;
    if (page.error != 0) {
        ReportPrintFailure(window, dc.Destination(), ErrorReason(page.error));
        return false;
    }
    if (!ended) {
        ReportPrintFailure(window, dc.Destination(), dc.RefusalReason());
        return false;
    }
    return true;
}

}  // namespace quorvel
