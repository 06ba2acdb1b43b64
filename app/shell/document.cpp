// The document's life apart from saving: making and loading its picture, its modified
// state, the close prompt, and the resize and turn operations on its picture.
#include "app/shell/document.h"

#include <QFileInfo>

#include "app/shell/application.h"
#include "app/shell/edit_failure.h"
#include "app/shell/error_text.h"
#include "app/shell/layer_naming.h"
#include "app/shell/new_dialog.h"
#include "app/shell/operations.h"
#include "app/shell/path_text.h"
#include "app/shell/settings_store.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_links.h"
#include "app/shell/shell_strings.h"
#include "base/error_codes.h"
#include "engine/picture/engine_functions.h"
#include "engine/picture/picture.h"

using namespace quorvel;

namespace {

// Settings names under which the last chosen New size is stored and read back.
constexpr PTzChar kNewWidth[] = u"New Image Width";
constexpr PTzChar kNewHeight[] = u"New Image Height";

// The stored side when there is one inside the New dialog's range.
void ProposeStoredSide(const PTzChar* name, int32_t* side)
{
    // Only a stored value that reads back and fits replaces the proposal; otherwise the side keeps
    // what it had, so width and height fall back independently.
    uint32_t stored = 0;
    if (ReadSettingDword(name, &stored) && CNewDialog::SideFits(int32_t(stored)))
        *side = int32_t(stored);
}

}  // namespace

CTamsleyDoc::CTamsleyDoc() = default;

CTamsleyDoc::~CTamsleyDoc()
{
    if (m_picture)
        ITzPictDestroy(m_picture);
}

ITzPicture* CTamsleyDoc::GetPicture() const
{
    // m_picture is the engine's handle; the picture's interface is fetched from it at each call,
    // and is null while no handle is held.
    return m_picture ? ITzPictGetPictureClass(m_picture) : nullptr;
}

void CTamsleyDoc::SetPictureHandle(void* picture)
{
    // Passing the handle already held keeps it alive; destroying it first would leave the document
    // holding a destroyed picture.
    if (m_picture && m_picture != picture)
        ITzPictDestroy(m_picture);
    m_picture = picture;
}

int CTamsleyDoc::IsModified() const
{
    ITzPicture* picture = GetPicture();
    // m_unsavedChange covers a change the picture's own history does not record.
    return picture && (picture->IsModified() || m_unsavedChange) ? 1 : 0;
}

void CTamsleyDoc::SetPathName(const QString& path)
{
    m_pathName = path;
    m_title = DisplayText(QFileInfo(path).fileName());
}

bool CTamsleyDoc::OnNewDocument()
{
    int32_t width = 1000;
    int32_t height = 800;
    CTamsleyApp* app = CTamsleyApp::Get();
    IClipboardBridge* clipboard = app ? app->GetClipboardBridge() : nullptr;
    int32_t clipWidth = 0;
    int32_t clipHeight = 0;
    // The clipboard's size is proposed only when both sides fit; a 40000 x 500 image falls back to
    // the stored or default size for both sides.
    if (clipboard && clipboard->GetImageSize(&clipWidth, &clipHeight) && CNewDialog::SideFits(clipWidth) &&
        CNewDialog::SideFits(clipHeight)) {
        width = clipWidth;
        height = clipHeight;
    } else {
        ProposeStoredSide(kNewWidth, &width);
        ProposeStoredSide(kNewHeight, &height);
    }
    QString name;
    // The answered sides are checked again, so a size outside the range never reaches
    // ITzPictCreate_1.
    if (!ShellDialogs().AskNewImage(m_window, &width, &height, &name) || !CNewDialog::SideFits(width) ||
        !CNewDialog::SideFits(height))
        return false;
    void* picture = ITzPictCreate_1(uint32_t(width), uint32_t(height), nullptr);
    if (!picture)
        return false;
    // The layer is named while the picture is still local, before the document takes over its
    // handle.
    NameUnnamedLayer(*ITzPictGetPictureClass(picture), 0);
    SetPictureHandle(picture);
    m_pathName.clear();
    m_title = name;
    // The batch sends the two size writes to the store together; they happen only after a picture
    // was made, so a cancelled dialog leaves the last size stored.
    CSettingsBatch batch(AppSettings());
    WriteSettingDword(kNewWidth, uint32_t(width));
    WriteSettingDword(kNewHeight, uint32_t(height));
    return true;
}

bool CTamsleyDoc::OnOpenDocument(const QString& path)
{
    _tagPTzFILE file;
    ITzPicture* picture = nullptr;
    COpLoad load(m_window);
    int error = 0;
    // Each failure ends with a nonzero code: the path's conversion error (PTzERR_BAD_ARGUMENT when
    // none was set), the load's own code, or ITzERR_INVALID for a load that reported success yet
    // gave no picture. A cancelled load returns without a message.
    if (!PathRecordFromText(path, &file))
        error = PTzLastErrorOr(PTzERR_BAD_ARGUMENT);
    else if (load.Set(&file, &picture) && load.Run() && picture)
        error = 0;
    else if (load.WasCancelled())
        return false;
    else
        error = load.GetError() ? load.GetError() : ITzERR_INVALID;
    if (error) {
        ShellDialogs().ShowMessage(m_window, FileErrorMessage(IDS_COULD_NOT_OPEN, path, error), MessageButtons::Ok);
        return false;
    }
    // A damaged file opens as far as it could be read; saving over it would lose the rest.
    if (const _tagITzLOADREPORT& report = load.GetLoadReport(); report.damaged)
        ShellDialogs().ShowMessage(m_window, DamagedFileMessage(path, report.layersRead, report.layersDeclared),
                                   MessageButtons::OkError);
    // Taken over only after the checks, so a failed open leaves the document without a picture;
    // the flag is cleared because the loaded picture starts unchanged.
    SetPictureHandle(ITzPictSetPictureClass(picture));
    m_unsavedChange = false;
    SetPathName(path);
    return true;
}

bool CTamsleyDoc::SaveModified()
{
    if (!IsModified())
        return true;
    const QString question = LoadShellString(IDS_SAVE_CHANGES).arg(m_title);
    switch (ShellDialogs().ShowMessage(m_window, question, MessageButtons::YesNoCancel)) {
    // Yes closes only when the save succeeded; a failed or cancelled save keeps the document open.
    // Any answer other than Yes or No counts as Cancel.
    case MessageAnswer::Yes:
        return DoFileSave();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

bool CTamsleyDoc::ResizePicture(int32_t width, int32_t height, uint32_t resampleType, uint32_t pixelsPerMetre)
{
    const _tagPTzSIZE size = {width, height};
    _tagPTzSIZE current = {};
    // A nonzero result from GetSize counts as failure, and the picture is left alone.
    if (!GetPicture() || GetPicture()->GetSize(&current) != 0)
        return false;
    // No resize goes past the sides a new picture may have; the picture's own size only
    // takes the resolution.
    const bool resized = width != current.cx || height != current.cy;
    // A 1000 x 800 picture asked for 1000 x 800 at a new resolution skips the side check; asked
    // for 40000 x 800 it is refused before the operation is made.
    if (resized && (!CNewDialog::SideFits(width) || !CNewDialog::SideFits(height)))
        return false;
    COPResize resize(m_window);
    if (!resize.Set(GetPicture(), &size, resampleType, pixelsPerMetre) || !resize.Run()) {
        ReportTransformFailure(IDS_COULD_NOT_RESIZE, resize.GetError());
        return false;
    }
    // The history keeps no step for a resolution alone: the document remembers it.
    if (resize.ChangedOnlyResolution())
        m_unsavedChange = true;
    return true;
}

bool CTamsleyDoc::RotatePicture(uint32_t rotationKind)
{
    COPRotateS rotate(m_window);
    if (!GetPicture() || !rotate.Set(GetPicture(), rotationKind) || !rotate.Run()) {
        ReportTransformFailure(IDS_COULD_NOT_ROTATE, rotate.GetError());
        return false;
    }
    return true;
}

void CTamsleyDoc::ReportTransformFailure(int words, int code) const
{
    // The text-layer code is tested first so it gets the convert-first message instead of the
    // generic edit failure.
    if (code == ITzERR_LAYER_CANNOT_TRANSFORM)
        ShellDialogs().ShowMessage(m_window, LoadShellString(IDS_CONVERT_TEXT_LAYERS_FIRST), MessageButtons::Ok);
    else if (code != 0)
        ReportEditFailure(m_window, words, code);
}
