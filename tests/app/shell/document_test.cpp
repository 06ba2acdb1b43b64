// The document: opening, new pictures, saving and closing, and the Window menu's list of
// open pictures, through the application as the user drives it, with the dialogs answered
// by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "app/shell/child_frame.h"
#include "app/shell/document.h"
#include "app/shell/file_filters.h"
#include "app/shell/main_frame.h"
#include "app/shell/operation.h"
#include "app/shell/picture_view.h"
#include "app/shell/settings_store.h"
#include "app/shell/shell_links.h"
#include "app/shell/shell_strings.h"
#include "base/error_codes.h"
#include "engine/picture/picture.h"
#include "engine/pixels/layer_base.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/engine/picture/native_test_support.h"

using namespace shelltest;

namespace {

// Shared by every test in this file and never reset, so its readings only grow; what matters to
// the code that reads the clock is the gap between two readings, not their value.
uint32_t slowNow = 0;

// Every reading of the clock is 700 ms after the last: each job looks slow.
uint32_t SlowClock()
{
    // Adds before it returns, so readings go 700, 1400, 2100 and so on: any two readings in a row
    // are 700 ms apart, wherever the count started.
    return slowNow += 700;
}

// The 1-based index of the save type whose patterns name the extension.
int TypeIndex(const QString& filter, const QString& extension)
{
    // The filter string holds one entry per save type; the test looks for the extension in each
    // entry's patterns.
    const std::vector<quorvel::FilterPair> pairs = quorvel::SplitFilterString(filter);
    for (size_t i = 0; i < pairs.size(); ++i) {
        // A case-insensitive substring match, so "DWK" also finds a lower-case pattern; the first
        // type that matches wins.
        if (pairs[i].patterns.contains(extension, Qt::CaseInsensitive))
            return int(i) + 1;
    }
    // 0 stands for no type found; the save callback below turns it into a cancelled dialog rather
    // than a save under some other type.
    return 0;
}

// The view's pixels at picture coordinates.
QRgb ShownAt(CTamsleyView* view, int x, int y)
{
    // Grabs the viewport as it was drawn, so the check covers the painting and not only the
    // picture's data.
    const QImage shown = view->viewport()->grab().toImage();
    const QPoint origin = view->PictureOrigin();
    // Picture coordinates become viewport pixels by adding the origin only: no scale is applied
    // here.
    return shown.pixel(origin.x() + x, origin.y() + y);
}

TEST(Document, OpensABmpUnderTheProgressDialogSavesItNativeAndReopensIt)
{
    TempFolder temp;
    temp.Write("four.bmp", FourColourBmp());
    ScopedDialogs dialogs;
    dialogs->realProgress = true;
    TestApp test;
    ASSERT_TRUE(test.app->InitInstance());
    // With every reading 700 ms after the last, the open looks slow enough to bring up the
    // progress dialog counted below; the kept clock is put back at once so later steps run at the
    // real pace.
    const OperationClock kept = SetOperationClock(SlowClock);
    CTamsleyDoc* document = test.app->OpenDocumentFile(QString::fromStdString(temp.Item("four.bmp")));
    SetOperationClock(kept);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(dialogs->progressDialogs, 1);
    EXPECT_TRUE(dialogs->messages.empty());
    CTamsleyView* view = test.app->GetMainFrame()->GetActiveTamsleyView();
    ASSERT_NE(view, nullptr);
    // The view's zoomed size is 96 by 64.
    EXPECT_EQ(view->GetZoomedSize(), QSize(96, 64));
    // One point in each corner region is checked against the colour FourColourAt gives there.
    for (const QPoint& p : {QPoint(5, 5), QPoint(90, 5), QPoint(5, 60), QPoint(90, 60)})
        EXPECT_EQ(ShownAt(view, p.x(), p.y()), FourColourAt(p.x(), p.y())) << p.x() << "," << p.y();

    const QString native = QString::fromStdString(temp.Item("four.dwk"));
    // Picks the native type by its extension; when no type matches, returning false cancels, so a
    // wrong type can never be saved under the .dwk name.
    dialogs->save = [&](QString* name, int* index) {
        *name = native;
        *index = TypeIndex(dialogs->saveFilter, QStringLiteral("DWK"));
        return *index > 0;
    };
    // OnFileSaveAs acts on the active window, which is the document just opened.
    test.app->OnFileSaveAs();
    EXPECT_EQ(document->GetPathName(), native);
    EXPECT_EQ(document->IsModified(), 0);
    EXPECT_TRUE(dialogs->messages.empty());

    test.app->GetMainFrame()->GetActiveChild()->close();
    // Lets the events posted by the close run before the list of child windows is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(test.app->GetMainFrame()->GetChildFrames().isEmpty());
    ASSERT_NE(test.app->OpenDocumentFile(native), nullptr);
    view = test.app->GetMainFrame()->GetActiveTamsleyView();
    // Pixels on either side of the middle row and column of the 96 by 64 view, where a one-pixel
    // shift after the round trip through the native file would show.
    for (const QPoint& p : {QPoint(47, 31), QPoint(48, 31), QPoint(47, 32), QPoint(48, 32)})
        EXPECT_EQ(ShownAt(view, p.x(), p.y()), FourColourAt(p.x(), p.y())) << p.x() << "," << p.y();
}

// Members are built in declaration order and destroyed in reverse, so the scripted dialogs exist
// before the application and outlive it.
class Documents : public ::testing::Test {
protected:
    // Each test starts with an initialised application and its main frame.
    void SetUp() override { ASSERT_TRUE(test.app->InitInstance()); }
    QString Path(const std::string& name) const { return QString::fromStdString(temp.Item(name)); }
    int Windows() const { return int(test.app->GetMainFrame()->GetChildFrames().size()); }

    TempFolder temp;
    ScopedDialogs dialogs;
    TestApp test;
};

// A file that fails in the middle of a multiple open does not stop the files after it.
TEST_F(Documents, ThreeFilesWithABadOneBetweenGiveTwoDocumentsAndOneMessage)
{
    temp.Write("a.bmp", FourColourBmp());
    temp.Write("bad.bmp", "BM not really");
    temp.Write("c.bmp", FourColourBmp());
    dialogs->openFiles = {Path("a.bmp"), Path("bad.bmp"), Path("c.bmp")};
    test.app->OnFileOpen();
    EXPECT_EQ(Windows(), 2);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // The one message names the bad file, quoted, at its start.
    EXPECT_TRUE(dialogs->messages[0].startsWith(QStringLiteral("Could not open \"") + Path("bad.bmp") + '"'));
}

TEST_F(Documents, BadFilesGiveAMessageWithThePathTheCodeAndWhatItMeans)
{
    const std::string bmp = FourColourBmp();
    // Starts with "BM" and follows it with 200 bytes that are no BMP header.
    temp.Write("corrupt.bmp", "BM" + std::string(200, '\xEE'));
    temp.Write("truncated.bmp", bmp.substr(0, 40));  // short pixel rows load as far as they go
    temp.Write("words.bmp", "nothing but words");
    // A folder under a .bmp name; opening it gives EISDIR.
    ASSERT_EQ(mkdir(temp.Item("folder.bmp").c_str(), 0700), 0);
    // A 304-character file name; the case expects the program's own PTzERR_PATH_TOO_LONG rather
    // than a system number.
    const std::string longName = std::string(300, 'n') + ".bmp";
    // System errors are expected with strerror's words, the program's own codes with words of
    // their own.
    const struct {
        std::string name;
        int code;
        QString reason;
    } cases[] = {
        {"missing.bmp", ENOENT, QString::fromLocal8Bit(strerror(ENOENT))},
        {"missing.dwk", ENOENT, QString::fromLocal8Bit(strerror(ENOENT))},
        {"corrupt.bmp", FTzERR_BAD_DATA, QStringLiteral("not a BMP file")},
        {"truncated.bmp", FTzERR_SHORT_READ, QStringLiteral("the file is truncated")},
        {"words.bmp", FTzERR_BAD_DATA, QStringLiteral("not a BMP file")},
        {"folder.bmp", EISDIR, QString::fromLocal8Bit(strerror(EISDIR))},
        {longName, PTzERR_PATH_TOO_LONG, QStringLiteral("the path is too long")},
    };
    for (const auto& c : cases) {
        const QString path = Path(c.name);
        // Cleared per case, so the count of one belongs to this open alone.
        dialogs->messages.clear();
        EXPECT_EQ(test.app->OpenDocumentFile(path), nullptr) << c.name << " " << Windows();
        ASSERT_EQ(dialogs->messages.size(), 1u) << c.name;
        const QString& message = dialogs->messages[0];
        // Every message has the form: Could not open "path" because err code: N (reason).
        EXPECT_TRUE(message.startsWith(QStringLiteral("Could not open \"") + path +
                                       QStringLiteral("\" because err code: ") + QString::number(c.code) +
                                       QStringLiteral(" (")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason) && message.endsWith(QLatin1Char(')'))) << message.toStdString();
    }
    // No failed open leaves a window behind.
    EXPECT_EQ(Windows(), 0);
}

// A damaged native file opens as far as it can be read and says so at once, with how many
// of its layers were read; with no layer to open it is refused with a reason of its own
// format. A whole file opens without a word. (The reader's cases of damage are its own
// tests'.)
TEST_F(Documents, DamagedNativeFilesOpenWhatCouldBeReadAndSaySo)
{
    // ThreeLayers provides a native file's bytes in file and, in layers, offsets into those bytes;
    // the first is used as an index below.
    const native_test::ThreeLayers three;
    const std::string whole(three.file.begin(), three.file.end());
    std::string renamed = whole;
    // Flips the 0x20 bit of the byte at the first layer's offset; the file still opens, with 2 of
    // its 3 layers.
    renamed[three.layers[0]] ^= 0x20;
    std::string later = whole;
    // Sets the byte at offset 4 to 2; the case expects a refusal with code -1701 and its message.
    later[4] = 2;
    // layers 0 means the open is refused; an empty message means no message at all is expected.
    const struct {
        std::string name;
        std::string bytes;
        int layers;  // 0: refused
        QString message;
    } cases[] = {
        {"whole.dwk", whole, 3, {}},
        {"renamed.dwk", renamed, 2,
         QStringLiteral("\"%1\" is damaged: 2 of 3 layers could be read.\nSaving it over the file keeps only "
                        "these layers.")},
        {"cut-early.dwk", whole.substr(0, three.layers[0] + 20), 0,
         QStringLiteral("Could not open \"%1\" because err code: -1702 (the picture file is damaged or cut short)")},
        {"later.dwk", later, 0,
         QStringLiteral("Could not open \"%1\" because err code: -1701 (not a picture of this program's own "
                        "format, or one made by a later version of it)")},
    };
    for (const auto& c : cases) {
        // Names the case in any failure reported inside the loop.
        SCOPED_TRACE(c.name);
        temp.Write(c.name, c.bytes);
        const QString path = Path(c.name);
        dialogs->messages.clear();
        CTamsleyDoc* document = test.app->OpenDocumentFile(path);
        // A document exists exactly when the case expects layers.
        ASSERT_EQ(document != nullptr, c.layers != 0);
        if (document) {
            EXPECT_EQ(document->GetPicture()->GetLayerCount(), c.layers);
        }
        // The list must match exactly: one message for a file that opened damaged or was refused,
        // none for the whole file.
        EXPECT_EQ(dialogs->messages,
                  c.message.isEmpty() ? std::vector<QString>() : std::vector<QString>{c.message.arg(path)});
    }
}

TEST(DocumentsFromTheCommandLine, OpenEachFileWhateverBytesItsNameHolds)
{
    TempFolder temp;
    temp.Write("a.bmp", FourColourBmp());
    // A file name holding bytes that are not valid UTF-8.
    temp.Write("latin1-\xE9t\xE9.bmp", FourColourBmp());
    ScopedDialogs dialogs;
    TestApp test;
    // encodeName turns the path into the local 8-bit encoding, as it would arrive on a command
    // line.
    const QByteArray good = QFile::encodeName(QString::fromStdString(temp.Item("a.bmp")));
    const QByteArray latin1 = QByteArray::fromStdString(temp.Item("latin1-\xE9t\xE9.bmp"));
    // A missing file whose name ends in the byte 0xFF, which is never valid UTF-8; the message
    // shows it as U+FFFD.
    const QByteArray missing = QFile::encodeName(QString::fromStdString(temp.Item("b"))) + "\xFF.bmp";
    // The good path is given twice; the other two names carry their bytes as they stand.
    ASSERT_TRUE(test.app->InitInstance({good, latin1, missing, good}));
    // a.bmp and the latin1 file open; the missing file fails and the second a.bmp reuses the first
    // window.
    EXPECT_EQ(test.app->GetMainFrame()->GetChildFrames().size(), 2) << "the same path re-activates its window";
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].contains(QStringLiteral("/b\uFFFD.bmp\" because err code: ") +
                                              QString::number(ENOENT)))
        << dialogs->messages[0].toStdString();
}

TEST_F(Documents, AnOpenPathBringsItsWindowBack)
{
    temp.Write("a.bmp", FourColourBmp());
    temp.Write("b.bmp", FourColourBmp());
    CTamsleyDoc* a = test.app->OpenDocumentFile(Path("a.bmp"));
    test.app->OpenDocumentFile(Path("b.bmp"));
    // "/./a.bmp" spells the same file another way; the existing document comes back and is made
    // active rather than opened a third time.
    EXPECT_EQ(test.app->OpenDocumentFile(temp.path().c_str() + QStringLiteral("/./a.bmp")), a);
    EXPECT_EQ(Windows(), 2);
    EXPECT_EQ(test.app->GetMainFrame()->GetActiveChild()->GetDocument(), a);
}

TEST_F(Documents, NewProposesOnlySizesInRangeAndNamesThePictureWithoutAPath)
{
    const struct {
        uint32_t storedWidth;
        uint32_t storedHeight;
        int32_t proposedWidth;
        int32_t proposedHeight;
    } cases[] = {
        {0, 0, 1000, 800},          // nothing stored (0 stands for none)
        {640, 480, 640, 480},
        {uint32_t(-5), 30001, 1000, 800},
        {30000, 1, 30000, 1},
    };
    for (const auto& c : cases) {
        // Each case starts with no stored settings, so an earlier case's accepted size cannot leak
        // in.
        quorvel::AppSettings().Wipe();
        // 0 marks a side with nothing stored, so no value is written for it.
        if (c.storedWidth)
            quorvel::WriteSettingDword(u"New Image Width", c.storedWidth);
        if (c.storedHeight)
            quorvel::WriteSettingDword(u"New Image Height", c.storedHeight);
        int32_t proposedWidth = 0;
        int32_t proposedHeight = 0;
        // Records the proposed size, then answers 30 by 20 named "Sketch #1" and accepts, so every
        // case opens a window.
        dialogs->newImage = [&](int32_t* width, int32_t* height, QString* name) {
            proposedWidth = *width;
            proposedHeight = *height;
            *width = 30;
            *height = 20;
            *name = QStringLiteral("Sketch #1");
            return true;
        };
        // Out-of-range stored sides (uint32_t(-5), 30001) fall back to 1000 by 800; 30000 by 1 is
        // in range and kept.
        test.app->OnFileNew();
        EXPECT_EQ(proposedWidth, c.proposedWidth);
        EXPECT_EQ(proposedHeight, c.proposedHeight);
    }
    // The last case's picture, which is the active window.
    CTamsleyDoc* document = test.app->GetMainFrame()->GetActiveChild()->GetDocument();
    EXPECT_EQ(document->GetTitle(), QStringLiteral("Sketch #1"));
    EXPECT_TRUE(document->GetPathName().isEmpty());
    EXPECT_TRUE(std::u16string_view(document->GetPicture()->GetLayerbyIndex(0)->GetName()) == u"Layer")
        << "named as a loaded file's first layer is";
    uint32_t stored = 0;
    // The accepted width is stored for the next New.
    EXPECT_TRUE(quorvel::ReadSettingDword(u"New Image Width", &stored) && stored == 30);
    dialogs->newImage = [](int32_t*, int32_t*, QString*) { return false; };
    test.app->OnFileNew();
    // The refused dialog adds no window: the four are the four cases'.
    EXPECT_EQ(Windows(), 4);
}

TEST(DocumentsWithAClipboard, NewProposesTheClipboardImageOnlyWhenItsSizeFits)
{
    struct Clipboard : quorvel::IClipboardBridge {
        Clipboard(int32_t w, int32_t h) : width(w), height(h) {}
        // The comma expression fills both sides and returns 1.
        int GetImageSize(int32_t* w, int32_t* h) override { return *w = width, *h = height, 1; }
        void OnAppActivate(bool) override {}
        int32_t width;
        int32_t height;
    };
    const struct {
        int32_t width;
        int32_t height;
        QSize proposed;
    } cases[] = {{320, 200, {320, 200}}, {0, 200, {640, 480}}, {40000, 10, {640, 480}}};
    for (const auto& c : cases) {
        // Each case builds fresh dialogs and a fresh application, so each gets its own clipboard
        // bridge.
        ScopedDialogs dialogs;
        CShellParts parts;
        parts.clipboardBridge = [&] { return std::make_unique<Clipboard>(c.width, c.height); };
        TestApp test(std::move(parts));
        ASSERT_TRUE(test.app->InitInstance());
        // Written after InitInstance, so the fallback size is known for every case.
        quorvel::WriteSettingDword(u"New Image Width", 640);
        quorvel::WriteSettingDword(u"New Image Height", 480);
        QSize proposed;
        dialogs->newImage = [&](int32_t* width, int32_t* height, QString*) {
            // Records the proposed size and refuses, so no window opens.
            return proposed = QSize(*width, *height), false;
        };
        test.app->OnFileNew();
        EXPECT_EQ(proposed, c.proposed);
    }
}

TEST_F(Documents, DroppedLocalFilesOpenAsDocuments)
{
    temp.Write("a.bmp", FourColourBmp());
    temp.Write("b.bmp", FourColourBmp());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("a.bmp")), QUrl::fromLocalFile(Path("b.bmp")),
                  QUrl(QStringLiteral("https://example.com/c.bmp"))});
    QWidget* target = test.app->GetMainFrame()->GetMdiArea()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, as in a real drag, before the drop is sent.
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // The two local files open; the https URL is not a local file and is passed over without a
    // message.
    EXPECT_EQ(Windows(), 2);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(Documents, SaveOfANewPictureAsksForANameAndSaveAsAlwaysAsks)
{
    QString proposed;
    // Records the name the Save dialog offers and cancels it.
    dialogs->save = [&](QString* name, int*) { return proposed = *name, false; };
    // The whole name typed is offered, up to a "/", which no file name holds.
    const std::pair<const char*, const char*> names[] = {
        {"My Picture", "My Picture"}, {"#1; 50% done", "#1; 50% done"}, {"a/b", "a"}};
    for (const auto& [typed, offered] : names) {
        dialogs->newImage = [typed](int32_t*, int32_t*, QString* name) { return *name = QString::fromUtf8(typed), true; };
        test.app->OnFileNew();
        CTamsleyDoc* document = test.app->GetMainFrame()->GetActiveChild()->GetDocument();
        // A new picture has no path, so Save opens the Save dialog; the cancel makes it fail.
        EXPECT_FALSE(document->DoFileSave());
        EXPECT_EQ(proposed, QString::fromUtf8(offered));
    }
    temp.Write("a.bmp", FourColourBmp());
    CTamsleyDoc* opened = test.app->OpenDocumentFile(Path("a.bmp"));
    dialogs->saveDialogs = 0;
    // Save As asks even for a file that has a path, and offers that path; the cancel leaves it
    // unchanged.
    EXPECT_FALSE(opened->DoFileSaveAs());
    EXPECT_EQ(dialogs->saveDialogs, 1);
    EXPECT_EQ(proposed, Path("a.bmp"));
    EXPECT_EQ(opened->GetPathName(), Path("a.bmp"));
}

TEST_F(Documents, TheClosePromptKeepsSavesOrDropsAModifiedPicture)
{
    temp.Write("a.bmp", FourColourBmp());
    const std::string before = temp.Read("a.bmp");
    CTamsleyDoc* document = test.app->OpenDocumentFile(Path("a.bmp"));
    // The second layer makes the picture modified and makes the BMP save ask whether to merge.
    ASSERT_EQ(document->GetPicture()->NewImageLayer(u"Edit"), 1);
    // Saving asks first whether the two layers may go into the BMP merged.
    const struct {
        std::deque<quorvel::MessageAnswer> answers;
        bool closes;
        bool saved;
    } cases[] = {
        {{quorvel::MessageAnswer::Cancel}, false, false},
        {{quorvel::MessageAnswer::Yes, quorvel::MessageAnswer::No}, false, false},
        {{quorvel::MessageAnswer::Yes, quorvel::MessageAnswer::Yes}, true, true},
    };
    // The window a case keeps open is the one the next case closes; answers go first to the close
    // prompt, then to the merge question.
    for (const auto& c : cases) {
        dialogs->answers = c.answers;
        test.app->GetMainFrame()->GetActiveChild()->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(Windows(), c.closes ? 0 : 1);
        // The file changes only in the case that saved it.
        EXPECT_EQ(temp.Read("a.bmp") != before, c.saved);
    }
    document = test.app->OpenDocumentFile(Path("a.bmp"));
    ASSERT_EQ(document->GetPicture()->NewImageLayer(u"Edit"), 1);
    const std::string saved = temp.Read("a.bmp");
    // No at Exit's prompt: the program exits and the file stays as last saved.
    dialogs->answers = {quorvel::MessageAnswer::No};
    test.app->GetMainFrame()->close();
    EXPECT_EQ(*test.exits, 1);
    EXPECT_EQ(temp.Read("a.bmp"), saved);
}

// Exit asks about each modified picture with that picture active, and a Cancel keeps the
// program open on the picture asked about.
TEST_F(Documents, EachExitPromptShowsItsPictureActive)
{
    CMainFrame* frame = test.app->GetMainFrame();
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        temp.Write(name, FourColourBmp());
        CTamsleyDoc* document = test.app->OpenDocumentFile(Path(name));
        ASSERT_NE(document, nullptr);
        // b.bmp stays as it was: Exit asks nothing about it.
        if (name[0] != 'b') {
            ASSERT_EQ(document->GetPicture()->NewImageLayer(u"Edit"), 1);
        }
    }
    const QList<CChildFrame*> children = frame->GetChildFrames();
    children[0]->showMinimized();
    // b.bmp is made active, yet the prompts below still begin with a.bmp.
    frame->GetMdiArea()->setActiveSubWindow(children[1]);
    std::vector<std::pair<QString, CChildFrame*>> asked;
    // Records each prompt's text with the window active while it is shown.
    dialogs->onMessage = [&](const QString& text) { asked.emplace_back(text, frame->GetActiveChild()); };
    // No for a.bmp, Cancel for c.bmp; the cancel keeps the program open.
    dialogs->answers = {quorvel::MessageAnswer::No, quorvel::MessageAnswer::Cancel};
    frame->close();
    EXPECT_EQ(*test.exits, 0);
    const QString question = quorvel::LoadShellString(quorvel::IDS_SAVE_CHANGES);
    ASSERT_EQ(asked.size(), 2u);
    // a.bmp is asked about first, with its window active even though it was minimized.
    EXPECT_EQ(asked[0], std::make_pair(question.arg(QStringLiteral("a.bmp")), children[0]));
    EXPECT_FALSE(children[0]->isMinimized()) << "a minimized picture asked about is shown";
    EXPECT_EQ(asked[1], std::make_pair(question.arg(QStringLiteral("c.bmp")), children[2]));
    EXPECT_EQ(frame->GetActiveChild(), children[2]);
}

// The Window menu lists the open pictures after Cascade and Tile, in the order they were
// opened, the active one checked; an item brings its picture back, minimized or not, and
// the list follows a rename by a save and a close.
TEST_F(Documents, TheWindowMenuListsTheOpenPicturesAndBringsTheChosenOne)
{
    CMainFrame* frame = test.app->GetMainFrame();
    QMenu* menu = nullptr;
    // Finds the Window menu by its text.
    for (QAction* item : frame->menuBar()->actions()) {
        if (item->text() == QStringLiteral("&Window"))
            menu = item->menu();
    }
    ASSERT_NE(menu, nullptr);
    const auto listed = [&] {
        // The list is built when the menu is about to show; each call reads it afresh, marking
        // checked items with "*" and separators with "-".
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* item : menu->actions())
            texts << (item->isSeparator() ? QStringLiteral("-") : (item->isChecked() ? u'*' : u' ') + item->text());
        return texts;
    };
    // With no picture open there is no separator and no list.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral(" &Cascade"), QStringLiteral(" &Tile")}));
    for (const char* name : {"a.bmp", "b&c.bmp", "d.bmp"}) {
        temp.Write(name, FourColourBmp());
        ASSERT_NE(test.app->OpenDocumentFile(Path(name)), nullptr);
    }
    const QList<CChildFrame*> children = frame->GetChildFrames();
    // The "&" in "b&c.bmp" is doubled so it shows as written; items are numbered &1 onward in the
    // order opened.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral(" &Cascade"), QStringLiteral(" &Tile"), QStringLiteral("-"),
                                     QStringLiteral(" &1 100%a.bmp"), QStringLiteral(" &2 100%b&&c.bmp"),
                                     QStringLiteral("*&3 100%d.bmp")}));
    children[0]->showMinimized();
    // Rebuilds the list so the actions triggered below are the current ones; index 3 is the first
    // picture after Cascade, Tile and the separator.
    listed();
    menu->actions()[3]->trigger();
    EXPECT_EQ(frame->GetActiveChild(), children[0]);
    // Choosing a minimized picture restores it.
    EXPECT_FALSE(children[0]->isMinimized());

    children[1]->GetDocument()->SetPathName(Path("e.bmp"));
    // The new path shows in the list only after the title is updated.
    children[1]->UpdateTitle();
    children[0]->close();
    QCoreApplication::processEvents();
    listed();
    // After a.bmp's close, index 4 is the second remaining item, d.bmp.
    menu->actions()[4]->trigger();
    EXPECT_EQ(frame->GetActiveChild(), children[2]);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral(" &Cascade"), QStringLiteral(" &Tile"), QStringLiteral("-"),
                                     QStringLiteral(" &1 100%e.bmp"), QStringLiteral("*&2 100%d.bmp")}));
}

TEST_F(Documents, AResizeToTheSameSizeCountsAsAChangeUntilSaved)
{
    temp.Write("a.bmp", FourColourBmp());
    CTamsleyDoc* document = test.app->OpenDocumentFile(Path("a.bmp"));
    ASSERT_EQ(document->IsModified(), 0);
    // The same 96 by 64 with a resolution of 5000 still counts as a change.
    ASSERT_TRUE(document->ResizePicture(96, 64, 1, 5000));
    EXPECT_EQ(document->GetPicture()->GetXPelsPerMeter(), 5000u);
    EXPECT_EQ(document->IsModified(), 1);
    ASSERT_TRUE(document->DoFileSave());
    EXPECT_EQ(document->IsModified(), 0);
    // Past 30000 pixels a side, or under 1, no resize is made.
    for (const QSize refused : {QSize(30001, 20000), QSize(96, 0), QSize(-5, 64)})
        EXPECT_FALSE(document->ResizePicture(refused.width(), refused.height(), 1, 5000));
    // A refused resize leaves the picture unmodified.
    EXPECT_EQ(document->IsModified(), 0);
    ASSERT_TRUE(document->ResizePicture(48, 32, 0, 5000));
    // Rotating the 48 by 32 picture swaps its sides to 32 by 48.
    ASSERT_TRUE(document->RotatePicture(1));
    _tagPTzSIZE size = {};
    document->GetPicture()->GetSize(&size);
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 48);
    EXPECT_EQ(document->IsModified(), 1);
}

}  // namespace
