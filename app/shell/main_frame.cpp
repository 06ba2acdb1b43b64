// The main frame's windows and commands. Application-level commands go to the
// application object; document commands to the active document's window.
#include "app/shell/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/shell/application.h"
#include "app/shell/child_frame.h"
#include "app/shell/current_colours.h"
#include "app/shell/document.h"
#include "app/shell/focus_return.h"
#include "app/shell/panel_place.h"
#include "app/shell/path_text.h"
#include "app/shell/picture_view.h"
#include "app/shell/recent_files.h"
#include "app/shell/shell_strings.h"
#include "app/shell/view_commands.h"
#include "base/corvane_types.h"

using namespace quorvel;

namespace {

// Buttons of the tool palette and the tools they choose.
struct PaletteTool {
    // Command id under which AddCommand registers this button's action, so Action(id) finds it in
    // m_actions.
    int id;
    // Value handed to the tool manager's SelectTool when the button's action is triggered.
    uint32_t tool;
};
// Each entry becomes an action with empty text in CreateCommands; none of them is placed in a menu
// here, so they only run when triggered through their ids.
constexpr PaletteTool kPaletteTools[] = {
    {1073, PTzFourCC("MAGR")}, {1074, PTzFourCC("MOVE")}, {1075, PTzFourCC("LASF")}, {1076, PTzFourCC("MAGC")},
    {1077, PTzFourCC("PEN ")}, {1078, PTzFourCC("PENC")}, {1079, PTzFourCC("ERAS")}, {1080, PTzFourCC("CLON")},
    {1081, PTzFourCC("SMDG")}, {1082, PTzFourCC("BUCT")}, {1083, PTzFourCC("BLUR")}, {1084, PTzFourCC("SHAP")},
    {1085, PTzFourCC("TEXT")}, {1086, PTzFourCC("EYED")}, {1087, PTzFourCC("PAN ")}, {1088, PTzFourCC("ZOOM")},
    {1090, PTzFourCC("MACI")}, {1094, PTzFourCC("GRAD")},
};

// Each panel slot with its show command and its menu texts while hidden and shown.
struct PanelCommand {
    // Indexes m_panels and m_storedEdges through SlotIndex.
    PanelSlot slot;
    int command;
    // Menu text while the panel is hidden or was never created; UpdateCommandStates picks between
    // this and hideText.
    int showText;
    int hideText;
};
// The order here is the order of the panel commands in the View menu.
constexpr PanelCommand kPanelCommands[] = {
    {PanelSlot::Info, ID_VIEW_SHOW_INFO, IDS_SHOW_INFO, IDS_HIDE_INFO},
    {PanelSlot::Layers, ID_VIEW_SHOW_LAYER, IDS_SHOW_LAYER, IDS_HIDE_LAYER},
    {PanelSlot::ToolPalette, ID_VIEW_SHOW_TOOL, IDS_SHOW_TOOL, IDS_HIDE_TOOL},
};

// The enum's value is used directly as an array index, so every PanelSlot value must lie within
// the bounds of m_panels and m_storedEdges.
int SlotIndex(PanelSlot slot)
{
    return int(slot);
}

// May return null; every caller in this file checks it before use.
CTamsleyApp* App()
{
    return CTamsleyApp::Get();
}

// The frame's first size: nine tenths of the screen's free area, so that on a large
// screen a picture has room beside the panels, and never under 1024 x 768.
QSize FirstFrameSize(const QScreen* screen)
{
    // With no screen the fallback is used as is.
    const QSize least(1024, 768);
    if (!screen)
        return least;
    const QSize free = screen->availableGeometry().size();
    // expandedTo takes the larger value per side: a free area of 1920 x 1040 gives 1728 x 936,
    // kept; 1280 x 720 gives 1152 x 648, raised to 1152 x 768.
    return QSize(free.width() * 9 / 10, free.height() * 9 / 10).expandedTo(least);
}

}  // namespace

// Commands are created before the menus because the menus look each action up by id through
// Action, which returns null for an id not yet added.
CMainFrame::CMainFrame(IPanelProvider* panels, QWidget* parent) : QMainWindow(parent), m_mdi(new CMdiArea(this))
{
    setWindowTitle(LoadShellString(IDS_APP_NAME));
    setObjectName(QStringLiteral("128"));
    setCentralWidget(m_mdi);
    // The room changes with the frame, the tool bar and the options bar.
    m_mdi->viewport()->installEventFilter(this);
    // Lets dragEnterEvent and dropEvent receive files dropped on the frame.
    setAcceptDrops(true);
    resize(FirstFrameSize(screen()));
    CreateCommands();
    CreateViewCommands();
    CreateMenus();
    // Each change of active document window re-checks which view commands apply.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateViewCommands);
    // No document window exists yet, so this leaves the view and print commands disabled.
    UpdateViewCommands();
    // The message pane says "Ready" whenever no command's prompt shows there.
    const QString idle = QStringLiteral("Ready");
    // Clearing the message, or a timed message running out, empties it; showing the idle text then
    // changes it to a non-empty one, so the handler does not loop.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this, idle](const QString& message) {
        if (message.isEmpty())
            statusBar()->showMessage(idle);
    });
    statusBar()->showMessage(idle);
    // Panels are created hidden here; they are shown and placed only once the frame is on screen,
    // in PlacePanels.
    CreatePanels(panels);
    // Created last, once the panels exist, so its filter sees only what follows construction.
    m_focusReturn = std::make_unique<CFocusReturn>(this);
}

CMainFrame::~CMainFrame()
{
    // The document windows close after this body, and no command may follow them then.
    disconnect(m_mdi, nullptr, this, nullptr);
    // A resize of the viewport during teardown would otherwise walk the document windows through
    // eventFilter.
    m_mdi->viewport()->removeEventFilter(this);
    // Panels never placed keep the places stored.
    for (PanelSlot slot : {PanelSlot::Layers, PanelSlot::ToolPalette, PanelSlot::Info}) {
        // Saving geometry of panels never placed would write their unplaced default frames over
        // the stored places.
        if (QDockWidget* panel = GetPanel(slot); panel && m_panelsPlaced)
            SavePanelRect(slot, panel->frameGeometry());
    }
    // Done here, while the frame and its dock layout still stand, rather than leaving the options
    // panel to the base class's destruction of children.
    DeleteToolOptions();
}

// The action belongs to the frame and is added to it, so its shortcut works while the frame's
// window is active; a second use of one id replaces the map entry, and Action then finds only the
// later action.
QAction* CMainFrame::AddCommand(int id, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setShortcut(shortcut);
    addAction(action);
    m_actions[id] = action;
    return action;
}

// Null for an id never added; callers that dereference the result rely on every such id having
// been added first.
QAction* CMainFrame::Action(int id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::CreateCommands()
{
    // The application object is looked up when the command runs, not when it is connected, and a
    // missing one makes the command do nothing.
    auto onApp = [](void (CTamsleyApp::*command)()) {
        return [command] {
            if (CTamsleyApp* app = App())
                (app->*command)();
        };
    };
    connect(AddCommand(ID_FILE_NEW, QStringLiteral("&New..."), QKeySequence::New), &QAction::triggered, this,
            onApp(&CTamsleyApp::OnFileNew));
    connect(AddCommand(ID_FILE_OPEN, QStringLiteral("&Open..."), QKeySequence::Open), &QAction::triggered,
            this, onApp(&CTamsleyApp::OnFileOpen));
    connect(AddCommand(ID_FILE_CLOSE, QStringLiteral("&Close")), &QAction::triggered, this, [this] {
        if (CChildFrame* child = GetActiveChild())
            child->close();
    });
    connect(AddCommand(ID_FILE_SAVE, QStringLiteral("&Save"), QKeySequence::Save), &QAction::triggered, this,
            onApp(&CTamsleyApp::OnFileSave));
    connect(AddCommand(ID_FILE_SAVE_AS, QStringLiteral("Save &As...")), &QAction::triggered, this,
            onApp(&CTamsleyApp::OnFileSaveAs));
    connect(AddCommand(ID_FILE_PRINT_SETUP, QStringLiteral("P&rint Setup...")), &QAction::triggered, this,
            onApp(&CTamsleyApp::OnFilePrintSetup));
    // Goes through closeEvent, so unsaved pictures are asked about and the exit can be refused.
    connect(AddCommand(ID_APP_EXIT, QStringLiteral("E&xit")), &QAction::triggered, this, &CMainFrame::close);
    // Here so that the print actions exist before CreateMenus adds them to the File menu.
    CreatePrintCommands();
    connect(AddCommand(ID_APP_ABOUT, QStringLiteral("&About Quorvel...")), &QAction::triggered, this,
            onApp(&CTamsleyApp::OnAppAbout));
    connect(AddCommand(ID_FRONT_COLOR, QStringLiteral("Front Color")), &QAction::triggered, this,
            onApp(&CTamsleyApp::OnFrontColor));
    connect(AddCommand(ID_BACK_COLOR, QStringLiteral("Back Color")), &QAction::triggered, this,
            onApp(&CTamsleyApp::OnBackColor));
    connect(AddCommand(ID_BRUSH_PICKER, QStringLiteral("Brush")), &QAction::triggered, this,
            onApp(&CTamsleyApp::OnBrushPicker));
    // Its checked state is also set from the application in UpdateCommandStates, so the menu mark
    // follows the application's setting.
    QAction* random = AddCommand(ID_RANDOM_PRESSURE, QStringLiteral("Random Pressure"));
    random->setCheckable(true);
    connect(random, &QAction::triggered, this, onApp(&CTamsleyApp::OnRandomPressure));
    connect(AddCommand(ID_WINDOW_CASCADE, QStringLiteral("&Cascade")), &QAction::triggered, m_mdi,
            &QMdiArea::cascadeSubWindows);
    connect(AddCommand(ID_WINDOW_TILE, QStringLiteral("&Tile")), &QAction::triggered, m_mdi,
            &QMdiArea::tileSubWindows);
    // Each panel command starts with its show text; UpdateCommandStates swaps it once the panel's
    // visibility is known.
    for (const PanelCommand& panel : kPanelCommands) {
        connect(AddCommand(panel.command, LoadShellString(panel.showText)), &QAction::triggered, this,
                [this, slot = panel.slot] { TogglePanel(slot); });
    }
    for (const PaletteTool& button : kPaletteTools) {
        connect(AddCommand(button.id, QString()), &QAction::triggered, this,
                [this, tool = button.tool] { SelectPaletteTool(tool); });
    }
    connect(AddCommand(ID_SWITCH_COLOR, QStringLiteral("Switch Color")), &QAction::triggered, this, [] {
        if (CImageDataManager* colours = CImageDataManager::GetImageDataManager())
            colours->SwapColors();
    });
    connect(AddCommand(ID_DEFAULT_COLOR, QStringLiteral("Set Default Color")), &QAction::triggered, this, [] {
        if (CImageDataManager* colours = CImageDataManager::GetImageDataManager())
            colours->ResetColors();
    });
    // Action i opens entry i of the recent list; m_recentActions keeps the same order, which
    // UpdateRecentFiles relies on when it fills in texts.
    for (int i = 0; i < CRecentFileList::kSize; ++i) {
        QAction* recent = AddCommand(ID_FILE_MRU_FIRST + i, QString());
        connect(recent, &QAction::triggered, this, [i] {
            if (CTamsleyApp* app = App())
                app->OnOpenRecentFile(i);
        });
        m_recentActions << recent;
    }
}

// Texts and shortcuts come from the Latin-1 table of ViewCommands; a shortcut string may name
// several sequences, all of which are set.
void CMainFrame::CreateViewCommands()
{
    for (const CViewCommand& command : ViewCommands()) {
        QAction* action = AddCommand(command.id, QString::fromLatin1(command.text));
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(command.shortcut)));
        connect(action, &QAction::triggered, this, [this, handler = command.handler] {
            if (CTamsleyView* view = GetActiveTamsleyView())
                (view->*handler)();
            // A command may change what the others allow (undo after an edit, for example), so the
            // states are refreshed after each one.
            UpdateViewCommands();
        });
    }
}

// An id of 0 adds a separator; any other id must already have an action. Opening the menu
// refreshes the view commands so their enabled states match the active view at that moment.
QMenu* CMainFrame::AddViewMenu(const QString& title, std::initializer_list<int> ids)
{
    QMenu* menu = menuBar()->addMenu(title);
    for (int id : ids) {
        if (id)
            menu->addAction(Action(id));
        else
            menu->addSeparator();
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateViewCommands);
    return menu;
}

void CMainFrame::CreateViewMenus()
{
    // 0 stands for a separator.
    QMenu* edit = AddViewMenu(QStringLiteral("&Edit"), {ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                                        ID_EDIT_PASTE, 0, ID_FILL_COLOR, 0, ID_RESIZE});
    // The submenu's actions are not refreshed on their own; the Edit menu's aboutToShow, which
    // runs before the submenu can open, covers them.
    QMenu* rotate = edit->addMenu(QStringLiteral("&Rotate"));
    for (int id : {ID_ROTATE_90CW, ID_ROTATE_90CCW, ID_ROTATE_180})
        rotate->addAction(Action(id));
    edit->addAction(Action(ID_CROP));
    AddViewMenu(QStringLiteral("&Select"), {ID_SELECT_ALL, ID_DESELECT, ID_SELECT_INVERSE, 0, ID_SELECTION_MODE});
    AddViewMenu(QStringLiteral("&Layer"), {ID_LAYER_NEW, ID_LAYER_DELETE, 0, ID_LAYER_MERGE_ALL, ID_LAYER_MERGE_DOWN,
                                           ID_LAYER_CONVERT, 0, ID_LAYER_PROPERTIES, ID_SET_ACTIVE_LAYER,
                                           ID_REFRESH_CACHE});
}

void CMainFrame::CreateMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS})
        m_fileMenu->addAction(Action(id));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(ID_FILE_PRINT));
    m_fileMenu->addAction(Action(ID_FILE_PRINT_PREVIEW));
    m_fileMenu->addAction(Action(ID_FILE_PRINT_SETUP));
    // Kept so UpdateRecentFiles can hide it when the list is empty.
    m_recentSeparator = m_fileMenu->addSeparator();
    m_fileMenu->addActions(m_recentActions);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(ID_APP_EXIT));
    // The recent list is read again each time the File menu opens.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentFiles);
    CreateViewMenus();

    // Built through AddViewMenu so the zoom commands are refreshed on opening; the panel and
    // pressure commands added after it take their states from UpdateCommandStates.
    QMenu* view = AddViewMenu(QStringLiteral("&View"), {ID_ZOOM_IN, ID_ZOOM_OUT, 0});
    for (const PanelCommand& panel : kPanelCommands)
        view->addAction(Action(panel.command));
    view->addSeparator();
    view->addAction(Action(ID_RANDOM_PRESSURE));
    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->addAction(Action(ID_WINDOW_CASCADE));
    window->addAction(Action(ID_WINDOW_TILE));
    m_mdi->ListWindowsIn(window);
    menuBar()->addMenu(QStringLiteral("&Help"))->addAction(Action(ID_APP_ABOUT));

    QToolBar* tools = addToolBar(QStringLiteral("Standard"));
    tools->setObjectName(QStringLiteral("59392"));
    tools->setMovable(true);
    Action(ID_FILE_NEW)->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    Action(ID_FILE_OPEN)->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    Action(ID_FILE_SAVE)->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE})
        tools->addAction(Action(id));
    // Sets the recent entries and their separator before the File menu is first opened.
    UpdateRecentFiles();
}

// The area's top-left corner in global coordinates with its own size, matching the global frame
// geometry of the floating panels placed against it.
QRect CMainFrame::MdiAreaOnScreen() const
{
    return QRect(m_mdi->mapToGlobal(QPoint(0, 0)), m_mdi->size());
}

// A null provider, or a slot for which it returns no widget, leaves that slot's entry null;
// GetPanel then returns null and the slot's menu command is disabled.
void CMainFrame::CreatePanels(IPanelProvider* panels)
{
    if (!panels)
        return;
    for (PanelSlot slot : {PanelSlot::Info, PanelSlot::Layers, PanelSlot::ToolPalette}) {
        QWidget* content = panels->CreatePanel(slot, this);
        if (!content)
            continue;
        auto* panel = new QDockWidget(this);
        panel->setObjectName(PanelSettingPrefix(slot));
        panel->setWindowTitle(content->windowTitle());
        panel->setWidget(content);
        // No dock area is allowed, so these panels always stay floating windows.
        panel->setAllowedAreas(Qt::NoDockWidgetArea);
        panel->setFloating(true);
        panel->hide();
        m_panels[SlotIndex(slot)] = panel;
        // Read now and used in PlacePanels, which compares the stored edges against the default
        // place computed there.
        m_storedEdges[SlotIndex(slot)] = ReadPanelEdges(slot);
    }
}

void CMainFrame::PlacePanels()
{
    m_panelsPlaced = true;
    // The panels' default places are in the area of the documents, clear of the bars
    // above and below it: the bars laid out first.
    if (QLayout* bars = layout())
        bars->activate();
    // Read after the layout pass, so the top and left of the area already sit below the tool bar
    // and options bar.
    const QRect area = MdiAreaOnScreen();
    int infoHeight = 0;
    // Info comes before Layers so infoHeight is known when Layers is placed; without an Info panel
    // it stays 0 and Layers sits at the area's top.
    for (PanelSlot slot : {PanelSlot::Info, PanelSlot::Layers, PanelSlot::ToolPalette}) {
        QDockWidget* panel = GetPanel(slot);
        if (!panel)
            continue;
        // Shown before its frame geometry is read, so the size used for placing is that of the
        // window on screen.
        panel->show();
        const QSize outer = panel->frameGeometry().size();
        QPoint corner;
        switch (slot) {
        case PanelSlot::Info:
            // Flush with the area's right edge: with area.right() at 1599 and a frame 200 wide,
            // the left edge is 1600 - 200 = 1400.
            corner = QPoint(area.right() + 1 - outer.width(), area.top());
            break;
        case PanelSlot::Layers:
            corner = QPoint(area.right() + 1 - outer.width(), area.top() + infoHeight);
            break;
        case PanelSlot::ToolPalette:
            corner = area.topLeft();
            break;
        }
        const PTzRECT place = {corner.x(), corner.y(), corner.x() + outer.width(), corner.y() + outer.height()};
        PTzRECT stored;
        // When LoadPanelRect accepts the stored edges against the default place, the stored
        // top-left replaces the default corner.
        if (LoadPanelRect(m_storedEdges[SlotIndex(slot)], place, &stored))
            corner = QPoint(stored.left, stored.top);
        PlaceWindowCorner(panel, corner);
        if (slot == PanelSlot::Info)
            infoHeight = outer.height() + 20;
    }
    // Files named on the command line opened before the panels had their places.
    for (CChildFrame* child : GetChildFrames())
        MoveBesidePalette(child);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show queues placement; later shows, such as after a minimize, keep the panels
    // where the user left them.
    if (!m_placementQueued) {
        m_placementQueued = true;
        // After the window system's turn, when the frame's own place on screen is known.
        QTimer::singleShot(0, this, &CMainFrame::PlacePanels);
    }
}

QDockWidget* CMainFrame::GetPanel(PanelSlot slot) const
{
    // Null for a slot whose panel was never created.
    return m_panels[SlotIndex(slot)];
}

QWidget* CMainFrame::GetToolPaletteControl(int id) const
{
    QDockWidget* palette = GetPanel(PanelSlot::ToolPalette);
    QWidget* content = palette ? palette->widget() : nullptr;
    // The control is found by an object name equal to the decimal id; null when there is no
    // palette, no content or no such child.
    return content ? content->findChild<QWidget*>(QString::number(id)) : nullptr;
}

void CMainFrame::TogglePanel(PanelSlot slot)
{
    if (QDockWidget* panel = GetPanel(slot))
        panel->setVisible(!panel->isVisible());
    // Refreshes the command's show or hide text to the panel's new visibility.
    UpdateCommandStates();
}

void CMainFrame::SelectPaletteTool(uint32_t tool)
{
    CTamsleyApp* app = App();
    // Without an application or tool manager the choice is dropped.
    if (IToolManager* tools = app ? app->GetToolManager() : nullptr)
        tools->SelectTool(tool);
}

void CMainFrame::FocusMainWindow()
{
    // After a click on a floating panel, that panel's window is the active one. The
    // focus goes on to the active view, as a frame window passes its focus, so that keys
    // (the temporary tools' among them) reach the view after a click on a panel.
    activateWindow();
    if (CTamsleyView* view = GetActiveTamsleyView())
        view->setFocus();
    else
        setFocus();
}

void CMainFrame::ShowToolOptions()
{
    bool floated = false;
    QRect place;
    // The panel being replaced passes on whether it floated and where, so a floating options bar
    // stays floating at the same place after a change of tool.
    if (m_options) {
        floated = m_options->isFloating();
        place = m_options->frameGeometry();
        DeleteToolOptions();
    }
    CTamsleyApp* app = App();
    IToolManager* tools = app ? app->GetToolManager() : nullptr;
    QWidget* content = tools ? tools->CreateOptionsPanel(this) : nullptr;
    // The old panel is already gone here, so a tool with no options panel leaves none shown.
    if (!content)
        return;
    auto* panel = new QDockWidget(this);
    panel->setObjectName(QStringLiteral("ToolOptions"));
    panel->setAllowedAreas(Qt::TopDockWidgetArea);
    // A bar with a grip at its left end, as a tool bar has: no close box, since only a
    // change of tool brings a panel back.
    panel->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                       QDockWidget::DockWidgetVerticalTitleBar);
    panel->setWidget(content);
    addDockWidget(Qt::TopDockWidgetArea, panel);
    // The options panel sees the frame's events before the frame does.
    installEventFilter(content);
    m_options = panel;
    if (floated) {
        // Hidden while it is made floating and moved, then shown once below.
        panel->hide();
        panel->setFloating(true);
        PlaceWindowCorner(panel, place.topLeft());
    }
    // Shown now rather than at the layout's next turn, so that the panels placed below the
    // bars at start-up find it there.
    panel->show();
}

void CMainFrame::DeleteToolOptions()
{
    // Nothing to do when no options panel exists.
    if (!m_options)
        return;
    // The panel goes first, while its bar stands whole: the panel's controls go back into
    // their places in it as they die, and a floating bar is the window they go into.
    delete m_options->widget();
    delete m_options;
}

// The document's ownership moves into its window.
CChildFrame* CMainFrame::AddDocument(std::unique_ptr<CTamsleyDoc> document)
{
    auto* child = new CChildFrame(std::move(document));
    m_mdi->addSubWindow(child);
    // Shown before it is moved, so MoveBesidePalette works on the geometry the MDI area gave it.
    child->show();
    MoveBesidePalette(child);
    // Activated last, after its place is final.
    m_mdi->setActiveSubWindow(child);
    return child;
}

void CMainFrame::MoveBesidePalette(CChildFrame* child)
{
    // A window that would open under the tool palette's floating frame opens beside it,
    // so that its title bar and the picture's first columns show.
    QDockWidget* palette = GetPanel(PanelSlot::ToolPalette);
    // A hidden or docked palette covers no window, so nothing moves.
    if (palette && palette->isVisible() && palette->isFloating()) {
        const QRect frame = palette->frameGeometry();
        // The palette's global frame mapped into viewport coordinates, the space of the window's
        // geometry.
        const QRect over(m_mdi->viewport()->mapFromGlobal(frame.topLeft()), frame.size());
        // Moved only when the palette starts at or left of the window's left edge: a palette whose
        // frame ends at x 249 moves a window at x 100 to x 250; a window starting left of the
        // palette stays.
        if (over.intersects(child->geometry()) && over.left() <= child->x())
            child->move(over.right() + 1, child->y());
    }
    // Always run, so a window moved aside is also brought back within the viewport's size.
    child->FitIntoArea(m_mdi->viewport()->size());
}

CChildFrame* CMainFrame::GetActiveChild() const
{
    // The current window stays current while a floating panel or another program has
    // the focus, when the MDI area reports no active one.
    return dynamic_cast<CChildFrame*>(m_mdi->currentSubWindow());
}

CTamsleyView* CMainFrame::GetActiveTamsleyView() const
{
    CChildFrame* child = GetActiveChild();
    return child ? child->GetView() : nullptr;
}

QList<CChildFrame*> CMainFrame::GetChildFrames() const
{
    QList<CChildFrame*> frames;
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        if (auto* child = dynamic_cast<CChildFrame*>(window))
            frames << child;
    }
    return frames;
}

CChildFrame* CMainFrame::FindWindowOfFile(const QString& path) const
{
    for (CChildFrame* child : GetChildFrames()) {
        // An untitled document has an empty path and never matches; the text is compared as is
        // first, and only otherwise through SameExistingFile.
        const QString open = child->GetDocument()->GetPathName();
        if (!open.isEmpty() && (open == path || SameExistingFile(open, path)))
            return child;
    }
    return nullptr;
}

void CMainFrame::UpdateCommandStates()
{
    // Close, Save and Save As apply only when a document window is current.
    const bool hasDocument = GetActiveChild() != nullptr;
    for (int id : {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS})
        Action(id)->setEnabled(hasDocument);
    for (const PanelCommand& command : kPanelCommands) {
        QDockWidget* panel = GetPanel(command.slot);
        QAction* action = Action(command.command);
        // A slot with no panel keeps a disabled command showing its show text.
        action->setEnabled(panel != nullptr);
        action->setText(LoadShellString(panel && panel->isVisible() ? command.hideText : command.showText));
    }
    CTamsleyApp* app = App();
    // Print setup is only enabled while the application has one.
    Action(ID_FILE_PRINT_SETUP)->setEnabled(app && app->GetPrintSetup());
    Action(ID_RANDOM_PRESSURE)->setChecked(app && app->IsRandomPressureOn());
    UpdateViewCommands();
}

void CMainFrame::UpdateViewCommands()
{
    CTamsleyView* view = GetActiveTamsleyView();
    // Every view command is disabled while there is no active view; otherwise the view decides per
    // id.
    for (const CViewCommand& command : ViewCommands())
        Action(command.id)->setEnabled(view && view->IsCommandEnabled(command.id));
    UpdatePrintCommandStates();
}

void CMainFrame::CreatePrintCommands()
{
    // Print and Print Preview are the active view's.
    const auto onView = [this](void (CTamsleyView::*command)()) {
        return [this, command] {
            if (CTamsleyView* view = GetActiveTamsleyView())
                (view->*command)();
        };
    };
    connect(AddCommand(ID_FILE_PRINT, QStringLiteral("&Print"), QKeySequence::Print), &QAction::triggered,
            this, onView(&CTamsleyView::OnFilePrint));
    connect(AddCommand(ID_FILE_PRINT_DIRECT, QStringLiteral("&Print")), &QAction::triggered, this,
            onView(&CTamsleyView::OnFilePrint));
    connect(AddCommand(ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view...")), &QAction::triggered, this,
            onView(&CTamsleyView::OnFilePrintPreview));
}

void CMainFrame::UpdatePrintCommandStates()
{
    CTamsleyApp* app = App();
    CTamsleyView* view = GetActiveTamsleyView();
    // Printing needs a print setup, an active view and a picture in it.
    const bool printable = app && app->GetPrintSetup() && view && view->GetPicture();
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        Action(id)->setEnabled(printable);
}

void CMainFrame::UpdateRecentFiles()
{
    CTamsleyApp* app = App();
    const QStringList files = app ? app->GetRecentFiles().Files() : QStringList();
    // Entries beyond the list's length are hidden; the text shows the number from 1 and only the
    // file's name, through DisplayText.
    for (int i = 0; i < m_recentActions.size(); ++i) {
        QAction* action = m_recentActions[i];
        action->setVisible(i < files.size());
        if (i < files.size())
            action->setText(NumberedMenuText(i + 1, DisplayText(QFileInfo(files[i]).fileName())));
    }
    m_recentSeparator->setVisible(!files.isEmpty());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Each resize of the area's viewport refits every document window to the new size.
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize) {
        for (CChildFrame* child : GetChildFrames())
            child->FitIntoArea(m_mdi->viewport()->size());
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Stops at the first picture whose save is refused and ignores the close; pictures asked
    // before it keep what was done for them.
    for (CChildFrame* child : GetChildFrames()) {
        // The picture asked about is the one the user sees, as when its own window closes.
        if (child->GetDocument()->IsModified())
            m_mdi->Bring(child);
        // Asked for each window, modified or not; the window is brought forward only for a
        // modified one.
        if (!child->GetDocument()->SaveModified()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    // The application hears of the close only once every picture has agreed.
    if (CTamsleyApp* app = App())
        app->OnMainFrameClosed();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying URLs are accepted; anything else is refused by leaving the event
    // unaccepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    CTamsleyApp* app = App();
    // Without an application the drop is left unaccepted.
    if (!app)
        return;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only local files are opened, in the order the drop lists them; other URLs are skipped,
        // and the drop is accepted either way.
        if (url.isLocalFile())
            app->OpenDocumentFile(TextFromFileUrl(url));
    }
    event->acceptProposedAction();
}
