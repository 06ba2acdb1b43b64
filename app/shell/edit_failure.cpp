// One message and one log entry per failed edit.
#include "app/shell/edit_failure.h"

#include "app/shell/error_log.h"
#include "app/shell/error_text.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_strings.h"

namespace quorvel {

void ReportEditFailure(QWidget* window, int words, int code)
{
    const QString text = LoadShellString(words).arg(ErrorReason(code));
    Quorvel_ERROR::WriteMessage(text);
    ShellDialogs().ShowMessage(window, text, MessageButtons::OkError);
}

}  // namespace quorvel
