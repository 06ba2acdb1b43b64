// The application's commands and the Random Pressure generator.
#include <QColor>

#include "app/shell/application.h"
#include "app/shell/child_frame.h"
#include "app/shell/current_colours.h"
#include "app/shell/document.h"
#include "app/shell/file_filters.h"
#include "app/shell/main_frame.h"
#include "app/shell/shell_dialogs.h"

using namespace quorvel;

// The new document's window is set before OnNewDocument so its dialogs have a parent; when the
// user cancels or no picture can be made, the unique_ptr destroys the document and no window is
// added.
void CTamsleyApp::OnFileNew()
{
    if (!m_mainFrame)
        return;
    auto document = std::make_unique<CTamsleyDoc>();
    document->SetWindow(m_mainFrame);
    if (document->OnNewDocument())
        m_mainFrame->AddDocument(std::move(document));
}

void CTamsleyApp::OnFileOpen()
{
    const std::vector<_tagFTzFILTERINFO> filters = LoadFilters();
    // With no load filters there is nothing to offer, so the Open dialog is not shown.
    if (filters.empty())
        return;
    const QStringList files = ShellDialogs().AskOpenFileNames(m_mainFrame, QtNameFilters(BuildLoadFilterString(filters)));
    // Each chosen file goes through OpenDocumentFile, which brings forward a window already
    // showing it instead of loading it a second time.
    for (const QString& file : files)
        OpenDocumentFile(file);
}

void CTamsleyApp::OnFileSave()
{
    if (CChildFrame* child = m_mainFrame ? m_mainFrame->GetActiveChild() : nullptr)
        child->GetDocument()->DoFileSave();
}

void CTamsleyApp::OnFileSaveAs()
{
    if (CChildFrame* child = m_mainFrame ? m_mainFrame->GetActiveChild() : nullptr)
        child->GetDocument()->DoFileSaveAs();
}

void CTamsleyApp::OnDocumentSaved(CTamsleyDoc& document)
{
    // Every child window showing this document gets the new title; without a main frame the list
    // is empty and only the recent files change.
    for (CChildFrame* child : m_mainFrame ? m_mainFrame->GetChildFrames() : QList<CChildFrame*>()) {
        if (child->GetDocument() == &document)
            child->UpdateTitle();
    }
    m_recentFiles.Add(document.GetPathName());
}

void CTamsleyApp::OnFilePrintSetup()
{
    if (m_printSetup)
        m_printSetup->Run(m_mainFrame);
}

void CTamsleyApp::OnAppAbout()
{
    ShellDialogs().ShowAbout(m_mainFrame);
}

void CTamsleyApp::ChooseColour(bool front)
{
    if (!m_colours)
        return;
    _tagPTzCOLOR colour;
    if (front)
        m_colours->GetFrontColor(&colour);
    else
        m_colours->GetBackColor(&colour);
    QColor chosen(Qt::black);
    if (!ShellDialogs().AskColour(m_mainFrame, &chosen))
        return;
    // The colour's mode and alpha stay; only red, green and blue change.
    colour.components[0] = uint8_t(chosen.red());
    colour.components[1] = uint8_t(chosen.green());
    colour.components[2] = uint8_t(chosen.blue());
    if (front)
        m_colours->SetFrontColor(&colour);
    else
        m_colours->SetBackColor(&colour);
}

void CTamsleyApp::OnFrontColor()
{
    ChooseColour(true);
}

void CTamsleyApp::OnBackColor()
{
    ChooseColour(false);
}

void CTamsleyApp::OnBrushPicker()
{
    if (!m_brushPicker)
        return;
    // The picker starts at the current brush only while the tool manager reports one; otherwise it
    // starts at 0 and its choice is dropped, as is any index at or past the count (with no brush
    // manager the count is 0, so nothing is set).
    const uint32_t count = m_brushManager ? m_brushManager->GetBrushCount() : 0;
    uint32_t start = 0;
    const bool brushTool = m_toolManager && m_toolManager->CurrentBrushIndex(&start);
    uint32_t chosen = 0;
    if (m_brushPicker->Pick(m_mainFrame, count, brushTool ? start : 0, &chosen) && chosen < count && brushTool)
        m_toolManager->SetCurrentBrush(chosen);
}

void CTamsleyApp::OnRandomPressure()
{
    m_randomPressureOn = m_randomPressureOn == 0 ? 1 : 0;
}

void CTamsleyApp::OnOpenRecentFile(int index)
{
    const QStringList& files = m_recentFiles.Files();
    if (index < 0 || index >= files.size())
        return;
    // The path is copied before opening, since OpenDocumentFile adds it to the recent files and
    // can reorder the list; a failed open looks the path up again before removing it.
    const QString path = files[index];
    if (!OpenDocumentFile(path))
        m_recentFiles.Remove(int(m_recentFiles.Files().indexOf(path)));
}

uint8_t CTamsleyApp::GetRandomPressure()
{
    if (!m_randomPressureOn)
        return 255;
    // The direction changes only at the ends. Climbing from 250 gives 260, clamped to 255; at 255
    // it turns and 245 follows; falling from 5 gives -5, clamped to 0, where it turns again.
    // Switching off and on resumes wherever the wave was left.
    if (m_randomPressure == 0)
        m_randomRising = 1;
    else if (m_randomPressure == 255)
        m_randomRising = 0;
    const int next = m_randomRising ? m_randomPressure + 10 : m_randomPressure - 10;
    m_randomPressure = uint8_t(next > 255 ? 255 : next < 0 ? 0 : next);
    return m_randomPressure;
}
