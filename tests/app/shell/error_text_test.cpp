// Every code a load or save can give reads as a reason: the system's own words for a
// system error number, a line of the program's own for each of its codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "app/shell/error_text.h"
#include "app/shell/shell_strings.h"
#include "base/error_codes.h"

namespace {

TEST(ErrorText, EachCodeHasAReasonAndSystemNumbersTheSystemsOwnWords)
{
    // Each system error number must read exactly as strerror words it, decoded with the local
    // 8-bit codec, so the shell adds nothing of its own to these.
    for (int code : {ENOENT, EACCES, ENOSPC, EROFS, EFBIG, EISDIR, EILSEQ, EIO})
        EXPECT_EQ(quorvel::ErrorReason(code), QString::fromLocal8Bit(strerror(code))) << code;
    // These are the program's own codes; each must map to a line written for it rather than fall
    // through to a generic text.
    const int own[] = {
        PTzERR_BAD_ARGUMENT,   PTzERR_OUT_OF_MEMORY,  PTzERR_CONTAINER_FULL,   PTzERR_COLOR_UNSUPPORTED,
        PTzERR_PATH_BUFFER,    PTzERR_PATH_TOO_LONG,  PTzERR_NO_FREE_NAME,     ITzERR_INIT_FAILED,
        ITzERR_INVALID,        ITzERR_CHANNEL_EXPAND, ITzERR_HAS_LAYERS,       ITzERR_LAYER_ARRAY_FULL,
        ITzERR_ONLY_LAYER,     ITzERR_TOO_MANY_LAYERS, ITzERR_BLOCK_ABSENT,    ITzERR_PREVIEW_REDUCE,
        ITzERR_NO_SAVE_PLUGIN, ITzERR_NOT_NATIVE,     ITzERR_NATIVE_DAMAGED,   FTzERR_EMPTY_SLOT,
        FTzERR_BAD_HANDLE,     FTzERR_BAD_DATA,
        FTzERR_NO_DESCRIPTION, FTzERR_NO_ID,          FTzERR_NO_SAVE_ENTRY,    FTzERR_SHORT_READ,
        FTzERR_NO_READ_ENTRY,  ITzERR_LAYER_CANNOT_TRANSFORM,
    };
    // A number that no code uses gives the fallback reason, which serves below as the text that no
    // own code may share.
    const QString unknown = quorvel::ErrorReason(-999999);
    for (int code : own) {
        const QString reason = quorvel::ErrorReason(code);
        // A parenthesis would show the code fell back to the numbered "err code: N (...)" form
        // instead of its own line.
        EXPECT_FALSE(reason.isEmpty() || reason == unknown || reason.contains(QLatin1Char('('))) << code;
    }
    // A system number is quoted after the action and the quoted path, with its value and then the
    // system's words in parentheses.
    EXPECT_EQ(quorvel::FileErrorMessage(quorvel::IDS_COULD_NOT_SAVE, QStringLiteral("/full/x.bmp"), ENOSPC),
              QStringLiteral("Could not save \"/full/x.bmp\" because err code: 28 (") +
                  QString::fromLocal8Bit(strerror(ENOSPC)) + QLatin1Char(')'));
    // A path holding "%2" must come out exactly as written, with the counts 2 and 3 landing only
    // in the sentence.
    EXPECT_EQ(quorvel::DamagedFileMessage(QStringLiteral("/a/50%2 off.dwk"), 2, 3),
              QStringLiteral("\"/a/50%2 off.dwk\" is damaged: 2 of 3 layers could be read.\n"
                             "Saving it over the file keeps only these layers."));
}

}  // namespace
