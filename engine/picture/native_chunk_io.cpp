// The native file's sink and source: counted writes, and reads bounded by the file's
// size with sizes compared by subtraction so that no crafted size can overflow.
#include "engine/picture/native_chunk_io.h"

#include <algorithm>
#include <climits>

#include "base/error_codes.h"
#include "engine/picture/native_chunk_header.h"

namespace lumatra::native {

bool ChunkSink::Put(const void* bytes, size_t count)
{
    // Once failed, the sink refuses every later put, so one short write fails the whole save.
    if (m_failed || !m_stream || PTzIOStreamWrite(m_stream, bytes, uint32_t(count)) != count)
        return Fail();
    m_written += count;
    return true;
}

bool ChunkSink::PutHeader(uint32_t tag, uint64_t size)
{
    uint8_t bytes[kLongHeaderSize];
    // The buffer fits the long form; encodeChunkHeader returns how many of its bytes are used.
    return Put(bytes, encodeChunkHeader({tag, size}, bytes));
}

bool ChunkSink::Fail()
{
    m_failed = true;
    return false;
}

ChunkSource::ChunkSource(_tagPTzIOSTREAM* stream) : m_stream(stream)
{
    if (!stream) {
        // With no stream the source fails from the start, and its file size stays 0.
        Fail(PTzERR_BAD_ARGUMENT);
        return;
    }
    uint32_t high = 0;
    m_fileSize = PTzIOStreamSize(stream, &high);
    // The stream gives its size in two 32-bit halves.
    m_fileSize |= uint64_t(high) << 32;
}

bool ChunkSource::Fail(int code)
{
    // Only the first code is kept, and each later Fail sets the last error back to it.
    if (!m_error)
        m_error = code;
    PTzSetLastError(m_error);
    return false;
}

bool ChunkSource::Read(void* buffer, uint64_t count)
{
    if (m_error)
        return false;
    // Position never passes the file size, so this subtraction cannot wrap. Example: with 90 bytes
    // left, a count of 2^64−1 is refused, where position + count would have wrapped around.
    if (count > m_fileSize - m_position)
        return Fail(ITzERR_NATIVE_DAMAGED);
    // A stream that fails says why; one that merely ends early was cut behind its size.
    PTzSetLastError(0);
    if (PTzIOStreamRead(m_stream, buffer, uint32_t(count)) != count)
        return Fail(PTzLastErrorOr(ITzERR_NATIVE_DAMAGED));
    m_position += count;
    return true;
}

bool ChunkSource::Skip(uint64_t count)
{
    if (m_error)
        return false;
    if (count > m_fileSize - m_position)
        return Fail(ITzERR_NATIVE_DAMAGED);
    return SeekTo(m_position + count);
}

bool ChunkSource::ResumeAt(uint64_t position)
{
    // Cleared first so that Fail below records the new code, not the old one.
    m_error = 0;
    if (position > m_fileSize)
        return Fail(ITzERR_NATIVE_DAMAGED);
    return SeekTo(position);
}

bool ChunkSource::SeekTo(uint64_t target)
{
    // The stream seeks by i32: far targets are reached in two moves.
    uint32_t reached = PTzIOStreamSeek(m_stream, int32_t(std::min<uint64_t>(target, INT32_MAX)), 0);
    // Example: a target of 3,000,000,000 is reached as 2,147,483,647 and then 852,516,353.
    if (target > INT32_MAX)
        reached = PTzIOStreamSeek(m_stream, int32_t(target - INT32_MAX), 1);
    if (reached != target)
        return Fail(ITzERR_NATIVE_DAMAGED);
    m_position = target;
    return true;
}

bool ChunkSource::ReadChildHeader(uint64_t room, uint32_t* tag, uint64_t* size, uint64_t* headerSize)
{
    uint8_t bytes[kLongHeaderSize];
    // The room is checked before each read, so a header cannot run past its container.
    if (room < kShortHeaderSize)
        return Fail(ITzERR_NATIVE_DAMAGED);
    if (!Read(bytes, kShortHeaderSize))
        return false;
    size_t length = kShortHeaderSize;
    // This marker in the size field means a longer header with a 64-bit size follows.
    if (PTzReadLE32(bytes + 4) == kLongSizeMarker) {
        if (room < kLongHeaderSize)
            return Fail(ITzERR_NATIVE_DAMAGED);
        if (!Read(bytes + kShortHeaderSize, kLongHeaderSize - kShortHeaderSize))
            return false;
        length = kLongHeaderSize;
    }
    ChunkHeader header;
    decodeChunkHeader(bytes, length, &header);
    // room ≥ length was checked above, so this cannot wrap.
    if (header.size > room - length)
        return Fail(ITzERR_NATIVE_DAMAGED);
    *tag = header.tag;
    *size = header.size;
    *headerSize = length;
    return true;
}

}  // namespace lumatra::native
