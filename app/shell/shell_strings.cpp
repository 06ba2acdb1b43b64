// The string table's texts.
#include "app/shell/shell_strings.h"

namespace quorvel {

// Looks up an id's text with one switch; any id the switch does not name, such as a command id,
// falls to default and gives an empty string. Some texts are pieces: IDS_COULD_NOT_OPEN and
// IDS_COULD_NOT_SAVE end inside an open quote that IDS_BECAUSE begins by closing, so they read
// whole only when joined around a name.
QString LoadShellString(int id)
{
    switch (id) {
    case IDS_APP_NAME:
        return QStringLiteral("Quorvel");
    case IDS_NO_NAME:
        return QStringLiteral("NoName");
    // Both ids share one text, so the menu item and the dialog caption stay worded alike.
    case IDS_SAVE_AS:
    case IDS_SAVE_AS_CAPTION:
        return QStringLiteral("Save As");
    case IDS_BECAUSE:
        return QStringLiteral("\" because ");
    case IDS_ERR_CODE:
        return QStringLiteral("err code: ");
    case IDS_ALL_FORMATS:
        return QStringLiteral("All Formats");
    case IDS_COULD_NOT_OPEN:
        return QStringLiteral("Could not open \"");
    case IDS_COULD_NOT_SAVE:
        return QStringLiteral("Could not save \"");
    case IDS_ALREADY_EXISTS:
        return QStringLiteral(" already exists.\nDo you want to replace it?");
    case IDS_OPEN_IN_ANOTHER_WINDOW:
        // %1 and similar markers are left for the caller to fill with QString::arg, in marker
        // order.
        return QStringLiteral("%1 is open in another window: close it first, or choose another name.");
    case IDS_PRINT_TO_FILE:
        return QStringLiteral("Print to File");
    case IDS_PDF_FILTER:
        return QStringLiteral("PDF File (*.pdf)|*.pdf||");
    case IDS_MERGES_LAYERS:
        return QStringLiteral("The file type chosen for \"%1\" cannot keep layers: the file will hold the "
                              "picture's layers merged into one, and text will no longer be editable.\n"
                              "Save it anyway?");
    case IDS_SAVE_CHANGES:
        return QStringLiteral("Save changes to %1?");
    case IDS_NEW_SIZE_RANGE:
        // The range is only stated here; nothing in this function checks a size against it.
        return QStringLiteral("Width and height must be whole numbers from 1 to 30000.");
    case IDS_NAME_SHOWN_ALIKE:
        return QStringLiteral("\"%1\" could mean more than one file here: their names differ only in bytes "
                              "shown as \uFFFD.\nChoose the file in the list.");
    case IDS_FILE_DAMAGED:
        // Three markers filled in order, e.g. arg(name).arg(2).arg(5) gives "... 2 of 5 layers
        // could be read."
        return QStringLiteral("\"%1\" is damaged: %2 of %3 layers could be read.\n"
                              "Saving it over the file keeps only these layers.");
    case IDS_CONVERT_TEXT_LAYERS_FIRST:
        return QStringLiteral("Text layers cannot be rotated or resized, so the picture was left as it was.\n"
                              "Convert each text layer to an image layer (Layer > Convert to Image), then try "
                              "again.");
    case IDS_COULD_NOT_PRINT:
        // %2 is the reason; IDS_PRINTER_REFUSED, lower case and without a full stop, fits there.
        return QStringLiteral("Could not print to %1: %2");
    case IDS_COULD_NOT_RESIZE:
        // Each of these "Could not" texts takes the reason as %1, and each ends by saying what was
        // left unchanged.
        return QStringLiteral("Could not resize the picture: %1. It was left as it was.");
    case IDS_COULD_NOT_ROTATE:
        return QStringLiteral("Could not rotate the picture: %1. It was left as it was.");
    case IDS_COULD_NOT_GRADIENT:
        return QStringLiteral("Could not paint the gradient: %1. The picture was left as it was.");
    case IDS_COULD_NOT_FILL:
        return QStringLiteral("Could not fill: %1. The picture was left as it was.");
    case IDS_COULD_NOT_PAINT:
        return QStringLiteral("Could not paint the stroke: %1. The picture was left as it was.");
    case IDS_COULD_NOT_MERGE:
        return QStringLiteral("Could not merge the layers: %1. The picture was left as it was.");
    case IDS_COULD_NOT_CONVERT:
        return QStringLiteral("Could not convert the layer to an image layer: %1. The picture was left as it was.");
    case IDS_COULD_NOT_PASTE:
        return QStringLiteral("Could not paste: %1. The picture was left as it was.");
    case IDS_COULD_NOT_CUT:
        return QStringLiteral("Could not cut: %1. The picture and the clipboard were left as they were.");
    case IDS_COULD_NOT_COPY:
        return QStringLiteral("Could not copy: %1. The clipboard was left as it was.");
    case IDS_COULD_NOT_CROP:
        return QStringLiteral("Could not crop the picture: %1. It was left as it was.");
    case IDS_COULD_NOT_MOVE:
        return QStringLiteral("Could not move: %1. The picture was left as it was.");
    case IDS_COULD_NOT_ADD_LAYER:
        return QStringLiteral("Could not add a layer: %1. The picture was left as it was.");
    case IDS_COULD_NOT_TYPE:
        return QStringLiteral("Could not draw the text: %1. The picture was left as it was.");
    case IDS_COPY_IMAGE_LAYERS_ONLY:
        return QStringLiteral("Only image layers can be copied: convert the text layer to an image layer first "
                              "(Layer > Convert to Image).");
    case IDS_NOTHING_TO_COPY:
        return QStringLiteral("The selection holds none of the layer's pixels: nothing was copied.");
    case IDS_PRINTER_REFUSED:
        return QStringLiteral("the printer did not accept the document");
    case IDS_LAYER:
        return QStringLiteral("Layer");
    case IDS_SHOW_LAYER:
        // In Qt menu texts "&" makes the next letter the mnemonic; each Show and Hide pair marks
        // the same letter, so the key stays the same when the item's text toggles.
        return QStringLiteral("Show &Layer");
    case IDS_HIDE_LAYER:
        return QStringLiteral("Hide &Layer");
    case IDS_SHOW_TOOL:
        return QStringLiteral("Show &Tool");
    case IDS_HIDE_TOOL:
        return QStringLiteral("Hide &Tool");
    case IDS_SHOW_INFO:
        return QStringLiteral("Show &Info");
    case IDS_HIDE_INFO:
        return QStringLiteral("Hide &Info");
    // An unknown id gives an empty QString, not a null pointer, so callers can use the result
    // without a check.
    default:
        return {};
    }
}

// Example: number 3 and name "A&B" give "&3 A&&B", shown as "3 A&B" with 3 as the mnemonic; number
// 12 gives "12 A&&B", which has no mnemonic.
QString NumberedMenuText(int number, const QString& name)
{
    // Copied because the name arrives as a const reference and must be changed before it is shown.
    QString shown = name;
    // Doubling each "&" makes Qt show it as a plain ampersand, so a name cannot add a mnemonic of
    // its own.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    // Only one digit can be a mnemonic: from 10 on, an item's first digit would also be
    // that of an item above.
    return (number < 10 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2")).arg(number).arg(shown);
}

}  // namespace quorvel
