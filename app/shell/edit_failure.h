// What the user reads when an edit of a picture could not be made: a tool's gesture or a
// command that ran out of memory (or met any other failure but a refusal the program
// already prevents) says so once, with the reason, over the picture's window, and the
// same words go to the error log. The edit itself has left the picture as it was.
#pragma once

#include "base/error_codes.h"

class QWidget;

namespace quorvel {

// words: a string-table id whose text holds %1 for the reason ("Could not paint the
// gradient: %1. ..."); code: the engine's or the system's code of the failure, as the
// failing call left it in the thread's last error.
void ReportEditFailure(QWidget* window, int words, int code);

// Runs an edit that gives nonzero when it was made and leaves the code of a failure in
// the thread's last error, cleared first so that no earlier code passes for its own. A
// failure with a code is reported as above; a refusal (another edit holds the picture,
// nothing to act on) leaves none and says nothing. True when the edit was made.
template <typename Edit>
bool RunEdit(QWidget* window, int words, Edit&& edit)
{
    PTzSetLastError(0);
    if (edit())
        return true;
    if (const int code = PTzGetLastError())
        ReportEditFailure(window, words, code);
    return false;
}

}  // namespace quorvel
