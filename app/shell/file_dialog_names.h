// The file dialogs and names that are not UTF-8: the dialog's views list such files
// (CUndecodedNamesModel), and choosing or activating one works as for any other file.
#pragma once

class QFileDialog;

namespace quorvel {

// Makes the non-native dialog list the files of its folder whose names Qt leaves out.
// Selecting one shows its name in the name box; activating one (double-click, Return)
// accepts the dialog, where Qt would take a row it cannot name for the root of all
// folders. The Open button accepts any choice, such a file or a typed name of no file
// (which the opening reports by name), where Qt would leave it disabled.
void ListUndecodedNames(QFileDialog& dialog);

}  // namespace quorvel
