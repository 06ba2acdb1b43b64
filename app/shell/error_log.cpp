// The log is opened at the first entry of a run: an old file is removed first (only when
// no other copy of the program holds it), so no entries of an earlier, longer run stay
// behind this run's.
#include "app/shell/error_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

#include "app/shell/path_text.h"
#include "base/file.h"
#include "base/file_stream.h"
#include "base/program_paths.h"
#include "base/string_utility.h"

namespace {

// The process's log: set by the first constructor and cleared only by that same object's
// destructor, so the static calls do nothing before it exists or after it is gone.
Quorvel_ERROR* instance = nullptr;

// Adding a file to a folder needs both write and search permission on it.
bool FolderWritable(const QString& folder)
{
    return access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString StateFolder()
{
    // An empty or relative XDG_STATE_HOME is passed over; with HOME unset as well, the result is
    // "/.local/state".
    const QString configured = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(configured))
        return configured;
    return qEnvironmentVariable("HOME") + QStringLiteral("/.local/state");
}

// Writes ASCII text and CR LF: true when all was written.
bool WriteLine(_tagPTzIOSTREAM* stream, const char* text)
{
    PTzChar wide[128];
    uint32_t chars = 0;
    // Each ASCII byte widens to one character; text longer than 127 characters is cut there,
    // leaving room for the ending zero.
    for (; text[chars] && chars + 1 < 128; ++chars)
        wide[chars] = PTzChar(text[chars]);
    wide[chars] = 0;
    return PTzWriteStringLine(stream, wide, &chars) != 0;
}

}  // namespace

Quorvel_ERROR::Quorvel_ERROR(const _tagPTzFILE* path)
{
    if (path) {
        m_path = *path;
        m_hasPath = true;
    } else {
        _tagPTzFILE folder;
        m_hasPath = PTzGetAppFolder(&folder) && LogPath(quorvel::TextFromPathRecord(folder), &m_path);
    }
    // A later instance keeps its own path, but the static calls never reach it.
    if (!instance)
        instance = this;
}

Quorvel_ERROR::~Quorvel_ERROR()
{
    if (instance == this)
        instance = nullptr;
    PTzFileStreamDestory(m_stream);
}

Quorvel_ERROR* Quorvel_ERROR::GetErrorLog()
{
    return instance;
}

void Quorvel_ERROR::SetCurrentTool(uint32_t id)
{
    if (instance)
        instance->m_tool = id;
}

void Quorvel_ERROR::WriteEntry()
{
    if (instance)
        instance->Write();
}

bool Quorvel_ERROR::LogPath(const QString& programFolder, _tagPTzFILE* out)
{
    const QString errorFolder = programFolder + QStringLiteral("/Error");
    // An existing Error folder is used only when it can be written; with none, the program folder
    // must be writable so the folder can be made there; failing either, the log goes under the
    // state folder.
    const bool besideProgram = QFileInfo(errorFolder).isDir() ? FolderWritable(errorFolder)
                                                              : FolderWritable(programFolder);
    const QString path = besideProgram ? errorFolder + QStringLiteral("/Error.dat")
                                       : StateFolder() + QStringLiteral("/Pellidor/Quorvel/Error/Error.dat");
    return quorvel::PathRecordFromText(path, out);
}

bool Quorvel_ERROR::Open()
{
    // The stream stays open for the run, so the old file is removed only before the first entry; a
    // failed open leaves the stream null and is tried again at the next entry.
    if (m_stream)
        return true;
    if (!m_hasPath)
        return false;
    if (PTzFileExist(&m_path)) {
        PTzFILEHANDLE held = PTzFileOpen(&m_path, 3);
        if (!held)
            return false;  // another copy of the program is logging there
        PTzFileClose(held);
        PTzFileDelete(&m_path);
    }
    PTzFILEHANDLE created = PTzFileCreateEx(&m_path, 3);
    if (!created)
        return false;
    PTzFileClose(created);
    m_stream = PTzFileStreamCreate(&m_path, 3);
    if (!m_stream)
        return false;
    static const uint8_t byteOrderMark[2] = {0xFF, 0xFE};
    PTzIOStreamWrite(m_stream, byteOrderMark, 2);
    return true;
}

void Quorvel_ERROR::WriteMessage(const QString& text)
{
    if (!instance || !instance->WriteTime())
        return;
    // A line break in the text (a file name may hold one) would split the entry.
    std::u16string line = text.toStdU16String();
    std::replace_if(line.begin(), line.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    // The count is in UTF-16 units, so a character outside the Basic Multilingual Plane counts as
    // two.
    uint32_t chars = uint32_t(line.size());
    PTzWriteStringLine(instance->m_stream, line.c_str(), &chars);
}

bool Quorvel_ERROR::WriteTime()
{
    if (!Open())
        return false;
    // UTC as month/day,hour:min:sec, each field padded to two digits, so 9 seconds reads 09; no
    // year is written.
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char line[100];
    std::snprintf(line, sizeof(line), "%.2d/%.2d,%.2d:%.2d:%.2d", utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    WriteLine(m_stream, line);
    return true;
}

void Quorvel_ERROR::Write()
{
    if (!WriteTime())
        return;
    // "Tool = " and four characters take 11 bytes plus the ending zero.
    char tool[16];
    // The id's four bytes print highest first, so 0x50454E31 reads "Tool = PEN1"; a zero byte ends
    // the text at that point.
    std::snprintf(tool, sizeof(tool), "Tool = %c%c%c%c", char(m_tool >> 24), char(m_tool >> 16), char(m_tool >> 8),
                  char(m_tool));
    WriteLine(m_stream, tool);
}
