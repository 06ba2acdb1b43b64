// One print as the Print command and the Print dialog make it: a document of one page
// on a printer DC, begun, drawn and ended. The user's cancel (of the file to print to,
// or in the progress dialog) passes quietly; any other failure to begin, draw or end
// the document is shown over the window and written to the error log as "Could not
// print to <where>: <why>".
#pragma once

#include <QString>
#include <functional>

#include "app/shell/print_page_outcome.h"

class QPainter;
class QWidget;

namespace quorvel {

class CPrinterDC;

// Draws the page on the painter opened on the printer.
using PageDrawer = std::function<PageOutcome(QPainter& painter)>;

// Prints the document named docName (its path or its name): true when the printer took
// it. A document begun is ended in every case, also after a cancelled or failed page.
bool PrintDocument(CPrinterDC& dc, QWidget* window, const QString& docName, const PageDrawer& drawPage);

}  // namespace quorvel
