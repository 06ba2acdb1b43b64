// System error numbers are positive and take strerror's text in the user's language;
// the system's own codes are negative and come from the one table of error_codes.h.
#include "app/shell/error_text.h"

#include <cstring>

#include "app/shell/path_text.h"
#include "app/shell/shell_strings.h"
#include "base/error_codes.h"

namespace quorvel {

// Gives only the reason; the callers add the words, the path and the code number around it.
QString ErrorReason(int code)
{
    // Positive codes are errno values; strerror's text follows the current locale, so it is
    // decoded with the local 8-bit codec.
    if (code > 0)
        return QString::fromLocal8Bit(std::strerror(code));
    // Every code that is not positive lands here; several codes share one text, such as
    // ITzERR_CHANNEL_EXPAND, which reads like PTzERR_OUT_OF_MEMORY.
    switch (code) {
    case PTzERR_BAD_ARGUMENT:
        return QStringLiteral("the request was not valid");
    case PTzERR_OUT_OF_MEMORY:
    case ITzERR_CHANNEL_EXPAND:
        return QStringLiteral("not enough memory");
    case PTzERR_CONTAINER_FULL:
        return QStringLiteral("too many items are open");
    case PTzERR_COLOR_UNSUPPORTED:
        return QStringLiteral("the picture's colours cannot be converted for this file type");
    case PTzERR_PATH_BUFFER:
    case PTzERR_PATH_TOO_LONG:
        return QStringLiteral("the path is too long: at most 259 characters");
    case PTzERR_NO_FREE_NAME:
        return QStringLiteral("no free name for a temporary file in the folder");
    case ITzERR_INIT_FAILED:
        return QStringLiteral("the picture engine could not start");
    case ITzERR_INVALID:
        return QStringLiteral("the picture could not be read or made: damaged data, or not enough memory");
    case ITzERR_HAS_LAYERS:
        return QStringLiteral("the picture has layers");
    case ITzERR_LAYER_ARRAY_FULL:
    case ITzERR_TOO_MANY_LAYERS:
        return QStringLiteral("too many layers");
    case ITzERR_ONLY_LAYER:
        return QStringLiteral("the only layer cannot be removed");
    case ITzERR_LAYER_CANNOT_TRANSFORM:
        return QStringLiteral("text layers cannot be rotated or resized");
    case ITzERR_BLOCK_ABSENT:
        return QStringLiteral("part of the picture's data is missing");
    case ITzERR_PREVIEW_REDUCE:
        return QStringLiteral("the preview could not be made");
    case ITzERR_NO_SAVE_PLUGIN:
        return QStringLiteral("no file type can save this picture");
    case ITzERR_NOT_NATIVE:
        return QStringLiteral("not a picture of this program's own format, or one made by a later version of it");
    case ITzERR_NATIVE_DAMAGED:
        return QStringLiteral("the picture file is damaged or cut short");
    case FTzERR_EMPTY_SLOT:
        return QStringLiteral("no file type module is loaded for this");
    case FTzERR_BAD_HANDLE:
        return QStringLiteral("the file type module could not go on with this file");
    case FTzERR_BAD_DATA:
        return QStringLiteral("not a picture file of a kind this program reads: not a BMP file, or a compression "
                              "or colour depth it does not support");
    case FTzERR_NO_DESCRIPTION:
    case FTzERR_NO_ID:
        return QStringLiteral("a file type module is damaged");
    case FTzERR_NO_SAVE_ENTRY:
        return QStringLiteral("this file type can only be opened, not saved");
    case FTzERR_SHORT_READ:
        return QStringLiteral("the file is truncated");
    case FTzERR_NO_READ_ENTRY:
        return QStringLiteral("this file type can only be saved, not opened");
    // Any code not listed above reads "unknown error", so a new engine or plug-in code needs its
    // own case here before the user learns anything from it.
    default:
        return QStringLiteral("unknown error");
    }
}

QString FileErrorMessage(int words, const QString& path, int code)
{
    // The pieces are joined with + rather than arg, so a "%1" in a file name reaches the user as
    // it stands; for EACCES on Linux in an English locale the tail reads " 13 (Permission
    // denied)".
    return LoadShellString(words) + DisplayText(path) + LoadShellString(IDS_BECAUSE) + LoadShellString(IDS_ERR_CODE) +
           QString::number(code) + QStringLiteral(" (") + ErrorReason(code) + QLatin1Char(')');
}

// %1 takes the shown path and %2 and %3 the counts, so a file with 3 of its 5 layers read fills in
// "3" and "5".
QString DamagedFileMessage(const QString& path, uint32_t layersRead, uint32_t layersDeclared)
{
    // One substitution for all three, so that a "%2" in the path stays as it is.
    return LoadShellString(IDS_FILE_DAMAGED)
        .arg(DisplayText(path), QString::number(layersRead), QString::number(layersDeclared));
}

}  // namespace quorvel
