// A print's document from its start to its end: the user's cancel of the file or of the
// page passes quietly, and every other failure (a file that cannot be made, a page that
// could not be drawn, a print queue that refuses the document as it starts or as it
// ends) is shown with where the print went and why, and written to the error log.
#include <gtest/gtest.h>

#include <QPainter>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "app/shell/error_log.h"
#include "app/shell/error_text.h"
#include "app/shell/print_document.h"
#include "base/error_codes.h"
#include "tests/app/shell/print_test_support.h"
#include "tests/app/shell/shell_test_support.h"

using namespace shelltest;

namespace {

QPrinterInfo NoQueue()
{
    return {};
}

TEST(PrintDocument, OnlyTheUsersCancelPassesQuietlyEveryOtherFailureIsToldAndLogged)
{
    TempFolder folder;
    const auto path = [&folder](const char* name) { return QString::fromStdString(folder.Item(name)); };
    ASSERT_EQ(mkdir(folder.Item("folder.pdf").c_str(), 0700), 0);
    const _tagPTzFILE logPath = folder.Record("Error.dat");
    const QString cannot = QStringLiteral("Could not print to ");
    const QString refused = QStringLiteral("the printer did not accept the document");
    enum class Printer { ChosenFile, File, Queue };
    const struct {
        const char* what;
        Printer printer;
        const char* file;  // the file printer's file; none for the chosen file: cancelled
        bool queueRefusesStart, queueRefusesEnd;
        quorvel::PageOutcome page;
        bool printed, pageDrawn;
        QString message;  // empty: none
    } cases[] = {
        {"file choice cancelled", Printer::ChosenFile, nullptr, false, false, {true, false, 0}, false, false, {}},
        {"printed", Printer::File, "page.pdf", false, false, {true, false, 0}, true, true, {}},
        {"the picture off the page", Printer::File, "blank.pdf", false, false, {}, true, true, {}},
        {"page cancelled", Printer::File, "cancelled.pdf", false, false, {false, true, 0}, false, true, {}},
        {"no such folder", Printer::File, "nodir/x.pdf", false, false, {true, false, 0}, false, false,
         cannot + path("nodir/x.pdf") + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"a folder", Printer::File, "folder.pdf", false, false, {true, false, 0}, false, false,
         cannot + path("folder.pdf") + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EISDIR))},
        {"page failed", Printer::File, "failed.pdf", false, false, {false, false, PTzERR_OUT_OF_MEMORY}, false, true,
         cannot + path("failed.pdf") + QStringLiteral(": ") + quorvel::ErrorReason(PTzERR_OUT_OF_MEMORY)},
        {"queue prints", Printer::Queue, nullptr, false, false, {true, false, 0}, true, true, {}},
        {"queue refuses the start", Printer::Queue, nullptr, true, false, {true, false, 0}, false, false,
         cannot + QStringLiteral("Queue: ") + refused},
        {"queue refuses the end", Printer::Queue, nullptr, false, true, {true, false, 0}, false, true,
         cannot + QStringLiteral("Queue: ") + refused},
    };
    QStringList told;
    {
        Quorvel_ERROR log(&logPath);
        for (const auto& c : cases) {
            ScopedDialogs dialogs;
            dialogs->save = [](QString*, int*) { return false; };
            std::unique_ptr<quorvel::CPrinterSource> source;
            if (c.printer == Printer::ChosenFile) {
                source = std::make_unique<quorvel::CSystemPrinterSource>(&NoQueue);
            } else if (c.printer == Printer::File) {
                source = std::make_unique<PdfPrinterSource>(path(c.file));
            } else {
                auto queue = std::make_unique<QueuePrinterSource>();
                queue->printer.paint.refuseStart = c.queueRefusesStart;
                queue->printer.paint.refuseEnd = c.queueRefusesEnd;
                source = std::move(queue);
            }
            const std::unique_ptr<quorvel::CPrinterDC> dc = quorvel::CPrinterDC::Create(*source);
            ASSERT_NE(dc, nullptr) << c.what;
            bool drawn = false;
            EXPECT_EQ(quorvel::PrintDocument(*dc, nullptr, QStringLiteral("picture.bmp"),
                                             [&](QPainter& painter) {
                                                 drawn = painter.isActive();
                                                 return c.page;
                                             }),
                      c.printed)
                << c.what;
            EXPECT_EQ(drawn, c.pageDrawn) << c.what;
            // A document that began is ended whatever became of its page.
            EXPECT_NE(dc->GetPrinter()->printerState(), QPrinter::Active) << c.what;
            if (c.printer == Printer::File && c.pageDrawn) {
                EXPECT_TRUE(IsPdf(path(c.file))) << c.what;
            }
            EXPECT_EQ(dialogs->messages, c.message.isEmpty() ? std::vector<QString>() : std::vector<QString>{c.message})
                << c.what;
            if (!c.message.isEmpty())
                told << c.message;
        }
    }
    EXPECT_EQ(EntriesIn(folder.path()), (QStringList{"Error.dat", "blank.pdf", "cancelled.pdf", "failed.pdf",
                                                     "folder.pdf", "page.pdf"}))
        << "nothing is left where the file could not be made";
    // Each message is the second line of an entry.
    const QStringList lines = ErrorLogLines(folder.Read("Error.dat"));
    QStringList logged;
    for (qsizetype i = 1; i < lines.size(); i += 2)
        logged << lines[i];
    EXPECT_EQ(logged, told);
}

}  // namespace
