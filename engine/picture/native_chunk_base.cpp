// The walk every container chunk shares: its children written one unit a step in file
// order, and read one after the other with each size charged to the container first, so
// that a container that reads past a child that failed knows where the next one starts.
#include "engine/picture/native_chunk_base.h"

#include "base/error_codes.h"
#include "engine/picture/native_chunk_header.h"

using lumatra::native::ChunkSink;
using lumatra::native::ChunkSource;

ITzDWKBase::~ITzDWKBase() = default;

// A deleter that only runs the child's destructor: its bytes stay in the room it was made in, and
// address sanitizer is told they are off limits, so any later touch of a dropped child is
// reported.
void ITzDWKChildEnd::operator()(ITzDWKBase* child) const
{
    std::destroy_at(child);
    ASAN_POISON_MEMORY_REGION(room, size);
}

void ITzDWKBase::DropChildren()
{
    // Cleared first because it points into m_children, which the clear below destroys.
    m_writing = nullptr;
    m_reading.reset();
    m_children.clear();
}

uint64_t ITzDWKBase::GetChunkSize() const
{
    // The header's length is chosen from the payload size, so m_size must be final, as ComputeSize
    // leaves it, before this is asked.
    return lumatra::native::chunkHeaderSize(m_size) + m_size;
}

// Recursive: each child's size is settled before its GetChunkSize is added. It must run before
// BeginWrite, whose header carries m_size.
uint64_t ITzDWKBase::ComputeSize()
{
    m_size = 0;
    for (const std::unique_ptr<ITzDWKBase>& child : m_children) {
        child->ComputeSize();
        m_size += child->GetChunkSize();
    }
    return m_size;
}

int ITzDWKBase::BeginWrite(ChunkSink& sink)
{
    m_done = 0;
    return sink.PutHeader(m_tag, m_size) ? 1 : 0;
}

// One unit per call. The first call begins the next child, later calls step it, and the call whose
// step gives 0 ends it. A container without children gives 0 at once.
int ITzDWKBase::WriteStep(ChunkSink& sink)
{
    if (sink.Failed())
        return 0;
    if (!m_writing) {
        if (m_nextChild == m_children.size())
            return 0;
        m_writing = m_children[m_nextChild++].get();
        if (!m_writing->BeginWrite(sink))
            return 0;
    }
    if (m_writing->WriteStep(sink))
        return 1;
    if (sink.Failed() || !m_writing->EndWrite(sink))
        return 0;
    // Adds up what was really written, for EndWrite to hold against the m_size planned by
    // ComputeSize.
    m_done += m_writing->GetChunkSize();
    m_writing = nullptr;
    // After the last child ends, this gives 0 at once, so the caller needs no extra empty step
    // before EndWrite.
    return m_nextChild < m_children.size() ? 1 : 0;
}

int ITzDWKBase::EndWrite(ChunkSink& sink)
{
    // A picture changed while it was being saved no longer matches the sizes already
    // written: the file would be corrupt, so the save fails.
    return sink.Failed() || m_done != m_size ? sink.Refuse() : 1;
}

// The size was already checked against the container's room by ReadChildHeader. Containers without
// a leading phase get the default, which gives 1.
int ITzDWKBase::BeginRead(ChunkSource& source, uint64_t size)
{
    m_size = size;
    m_done = 0;
    return ReadLeadingChildren(source);
}

int ITzDWKBase::ReadStep(ChunkSource& source)
{
    // A leaf is read whole when it is begun.
    if (source.Failed() || !HasChildren())
        return 0;
    if (m_reading) {
        if (m_reading->ReadStep(source))
            return 1;
        // Moved out so that m_reading is empty before FinishChild or Recover runs. The child is
        // destroyed when this scope ends.
        const ITzDWKChild child = std::move(m_reading);
        if ((source.Failed() || !FinishChild(source, child.get())) && !Recover(source, child.get()))
            return 0;
        // The child's bytes were charged when its header was read, so this holds even when a
        // failed child was recovered part way.
        return m_done < m_size ? 1 : 0;
    }
    if (m_done == m_size)
        return 0;
    if (!ReadNextChild(source, false, nullptr))
        return 0;
    // A child finished inside ReadNextChild leaves m_reading empty, so the step goes on only while
    // payload bytes remain.
    return m_reading || m_done < m_size ? 1 : 0;
}

int ITzDWKBase::EndRead(ChunkSource& source)
{
    if (source.Failed())
        return 0;
    // Children that stop short of the declared size, or a child left unfinished, mean the file is
    // damaged.
    return m_done == m_size && !m_reading ? 1 : source.Refuse(ITzERR_NATIVE_DAMAGED);
}

int ITzDWKBase::ReadLeadingChildren(ChunkSource&)
{
    return 1;
}

int ITzDWKBase::HasChildren() const
{
    return 1;
}

int ITzDWKBase::LeadingChildRead(ChunkSource&, ITzDWKBase*)
{
    return 0;
}

int ITzDWKBase::ChildBegun(ChunkSource&, ITzDWKBase*)
{
    return 1;
}

int ITzDWKBase::ChildCompleted(ChunkSource&, ITzDWKBase*)
{
    return 1;
}

// With this default every child is skipped by ReadNextChild, and with ChildFailed's 0 below, every
// child failure stands.
ITzDWKChild ITzDWKBase::MakeChild(uint32_t)
{
    return nullptr;
}

int ITzDWKBase::ChildFailed(ChunkSource&, ITzDWKBase*)
{
    return 0;
}

int ITzDWKBase::ReadUntilAccepted(ChunkSource& source)
{
    bool accepted = false;
    // Stops at the first accepted child. When the payload ends with none accepted it still gives
    // 1.
    while (!accepted && m_done < m_size)
        if (!ReadNextChild(source, true, &accepted))
            return 0;
    return 1;
}

int ITzDWKBase::ReadNextChild(ChunkSource& source, bool leading, bool* accepted)
{
    uint32_t tag = 0;
    uint64_t size = 0;
    uint64_t headerSize = 0;
    // The room is what is left of this payload, so a child can never claim bytes beyond its
    // container.
    if (!source.ReadChildHeader(m_size - m_done, &tag, &size, &headerSize))
        return Recover(source, nullptr);
    // Charged before the child is read: after a failure, m_done and ChildEnd already point past
    // it, for a ChildFailed that resumes there.
    m_done += headerSize + size;
    m_childEnd = source.Position() + size;
    ITzDWKChild child = MakeChild(tag);
    if (!child)
        return source.Skip(size) ? 1 : Recover(source, nullptr);
    if (!child->BeginRead(source, size))
        return Recover(source, child.get());
    if (leading) {
        // The leading phase takes each child whole before looking at the next.
        while (child->ReadStep(source)) {
        }
        if (source.Failed() || !child->EndRead(source))
            return Recover(source, child.get());
        *accepted = LeadingChildRead(source, child.get()) != 0;
        // The child read whole is destroyed on return; LeadingChildRead must copy what it needs.
        return source.Failed() ? 0 : 1;
    }
    if (!ChildBegun(source, child.get()))
        return Recover(source, child.get());
    // A child that completed inside BeginRead (a leaf, or a container its leading phase used up)
    // is finished at once and never kept in m_reading.
    if (child->GetDone() == child->GetSize() && !child->m_reading)
        return FinishChild(source, child.get()) ? 1 : Recover(source, child.get());
    m_reading = std::move(child);
    return 1;
}

int ITzDWKBase::FinishChild(ChunkSource& source, ITzDWKBase* child)
{
    if (!child->EndRead(source) || !ChildCompleted(source, child))
        return 0;
    // Checked after both calls return 1, since a hook may fail the source and still return 1.
    return source.Failed() ? 0 : 1;
}

int ITzDWKBase::Recover(ChunkSource& source, ITzDWKBase* child)
{
    // Only a failure the source holds goes to ChildFailed; a 0 with the source not failed stays 0.
    return source.Failed() && ChildFailed(source, child) ? 1 : 0;
}

int ITzDWKBase::ReadPayload(ChunkSource& source, uint64_t size, uint64_t expected, void* bytes)
{
    m_size = size;
    // m_size is set first, so it reports the declared size even when the load fails. A size other
    // than expected fails as damaged and nothing is read.
    if (size != expected)
        return source.Refuse(ITzERR_NATIVE_DAMAGED);
    if (!source.Read(bytes, size))
        return 0;
    m_done = size;
    return 1;
}

int ITzDWKBase::PutPayload(ChunkSink& sink, const void* bytes)
{
    if (!sink.Put(bytes, m_size))
        return 0;
    m_done = m_size;
    // 0 also on success, since the step result means "more to write". A failure shows in
    // sink.Failed, which WriteStep checks.
    return 0;  // written whole: no step follows
}
