// 'ttft', 'ttex', 'ttif' and 'tdta': a picture's font table and its text layers' text,
// written field by field and little-endian; a load reads each layer's characters through
// the fonts of the file's own table and lays its rows out once.
#include "engine/picture/native_chunk_text.h"

#include <algorithm>
#include <new>

#include "base/error_codes.h"
#include "engine/picture/layer_text.h"
#include "engine/picture/native_chunk_header.h"
#include "engine/picture/native_chunk_layer.h"
#include "engine/picture/native_chunk_picture.h"
#include "engine/picture/picture.h"
#include "engine/picture/text_font.h"
#include "engine/picture/text_manager.h"
#include "engine/picture/text_row_builder.h"

using lumatra::native::ChunkSink;
using lumatra::native::ChunkSource;
using namespace lumatra::native;

namespace {

// Each face name is written as this many 16-bit little-endian units, so the name takes the
// record's first 64 bytes.
constexpr size_t kNameUnits = 32;

// The rows builder refuses text that no layer can hold as bad data: read from a file,
// that text is damage.
int loadFailure(int code)
{
    return code == FTzERR_BAD_DATA ? ITzERR_NATIVE_DAMAGED : code;
}

// Lays a font out at fixed offsets: name units at 0 to 63, height at 64, italic at 66, underline
// at 67 and weight at 68 and 69; DecodeFont reads the same offsets back.
void EncodeFont(const _tagPTzFONTDATAINFO& font, uint8_t* out)
{
    for (size_t i = 0; i < kNameUnits; ++i)
        PTzWriteLE16(out + 2 * i, uint16_t(font.faceName[i]));
    // The signed height is stored as its 16-bit pattern, and DecodeFont casts it back to int16_t,
    // so a negative height such as -12 survives the round trip.
    PTzWriteLE16(out + 64, uint16_t(font.height));
    out[66] = font.italic;
    out[67] = font.underline;
    PTzWriteLE16(out + 68, font.weight);
}

_tagPTzFONTDATAINFO DecodeFont(const uint8_t* in)
{
    _tagPTzFONTDATAINFO font{};
    for (size_t i = 0; i < kNameUnits; ++i)
        font.faceName[i] = PTzChar(PTzReadLE16(in + 2 * i));
    font.height = int16_t(PTzReadLE16(in + 64));
    font.italic = in[66];
    font.underline = in[67];
    font.weight = PTzReadLE16(in + 68);
    return font;
}

// Packs red, green and blue into the low 24 bits, so red 0x12, green 0x34 and blue 0x56 give
// 0x123456; alpha is not stored, and a colour whose mode lies outside RGB to ARGB is written as 0.
uint32_t EncodeColour(const _tagPTzCOLOR& colour)
{
    uint8_t red = 0, green = 0, blue = 0;
    if (colour.mode >= PTzCOLORMODE_RGB && colour.mode <= PTzCOLORMODE_ARGB)
        PTzColorGetRGB(&colour, &red, &green, &blue);
    return uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

_tagPTzCOLOR DecodeColour(uint32_t value)
{
    // The top byte of the value is ignored, and the colour read back is always in RGB mode.
    return {PTzCOLORMODE_RGB, 0, {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)}};
}

}  // namespace

ITzDWKTextTable::ITzDWKTextTable(ITzDWKPicture* owner) : ITzDWKBase(kTagTextTable), m_owner(owner) {}

ITzDWKTextTable::ITzDWKTextTable(ITzTextFontList& fonts) : ITzDWKBase(kTagTextTable)
{
    // The records are kept in the list's order, skipping positions that give no font.
    for (uint32_t i = 0; i < fonts.GetItemCount(); ++i)
        if (ITzTextFont* font = fonts.FontAt(i))
            m_records.push_back(font->GetInfo());
}

uint64_t ITzDWKTextTable::ComputeSize()
{
    // A 4-byte record count followed by the records.
    return m_size = 4 + kRecordSize * m_records.size();
}

int ITzDWKTextTable::WriteStep(ChunkSink& sink)
{
    // The whole table is built in one buffer and put in a single payload write.
    std::vector<uint8_t> bytes(m_size);
    PTzWriteLE32(bytes.data(), uint32_t(m_records.size()));
    for (size_t i = 0; i < m_records.size(); ++i)
        EncodeFont(m_records[i], bytes.data() + 4 + i * kRecordSize);
    return PutPayload(sink, bytes.data());
}

int ITzDWKTextTable::BeginRead(ChunkSource& source, uint64_t size)
{
    m_size = size;
    uint8_t count[4];
    // A chunk too short for its count is damage before anything is read.
    if (size < sizeof count)
        return source.Refuse(ITzERR_NATIVE_DAMAGED);
    if (!source.Read(count, sizeof count))
        return 0;
    // The count is widened to 64 bits so that multiplying by the record size cannot wrap, and the
    // records must fit in the bytes after the count.
    const uint64_t records = PTzReadLE32(count);
    if (records * kRecordSize > size - sizeof count)
        return source.Refuse(ITzERR_NATIVE_DAMAGED);
    for (uint64_t i = 0; i < records; ++i) {
        uint8_t record[kRecordSize];
        if (!source.Read(record, sizeof record))
            return 0;
        // Each record joins the picture chunk's load table in file order, so the font index a
        // 'tdta' record names is its position in this chunk.
        if (!m_owner->AddLoadFont(DecodeFont(record)))
            return source.Refuse(PTzERR_OUT_OF_MEMORY);
    }
    // Bytes after the last record are skipped, and m_done is set to the full size, so the table is
    // read in this one call.
    if (!source.Skip(size - sizeof count - records * kRecordSize))
        return 0;
    m_done = size;
    return 1;
}

int ITzDWKTextTable::HasChildren() const
{
    return 0;
}

ITzDWKLayerDataTextInfo::ITzDWKLayerDataTextInfo() : ITzDWKBase(kTagTextInfo) {}

ITzDWKLayerDataTextInfo::ITzDWKLayerDataTextInfo(const ITzLayerText& layer) : ITzDWKBase(kTagTextInfo)
{
    // Layout: alignment at 0, row spacing at 2, start x at 4 and start y at 8, the point's
    // coordinates stored as their 32-bit patterns.
    PTzWriteLE16(m_bytes, uint16_t(layer.GetAlignment()));
    PTzWriteLE16(m_bytes + 2, layer.GetRowSpacing());
    PTzWriteLE32(m_bytes + 4, uint32_t(layer.GetStartPoint().x));
    PTzWriteLE32(m_bytes + 8, uint32_t(layer.GetStartPoint().y));
}

uint64_t ITzDWKLayerDataTextInfo::ComputeSize()
{
    return m_size = kSize;
}

int ITzDWKLayerDataTextInfo::WriteStep(ChunkSink& sink)
{
    return PutPayload(sink, m_bytes);
}

int ITzDWKLayerDataTextInfo::BeginRead(ChunkSource& source, uint64_t size)
{
    return ReadPayload(source, size, kSize, m_bytes);
}

int ITzDWKLayerDataTextInfo::HasChildren() const
{
    return 0;
}

uint16_t ITzDWKLayerDataTextInfo::GetAlignment() const
{
    return PTzReadLE16(m_bytes);
}

uint16_t ITzDWKLayerDataTextInfo::GetRowSpacing() const
{
    return PTzReadLE16(m_bytes + 2);
}

PTzPOINT ITzDWKLayerDataTextInfo::GetStartPoint() const
{
    return {int32_t(PTzReadLE32(m_bytes + 4)), int32_t(PTzReadLE32(m_bytes + 8))};
}

ITzDWKLayerDataTextData::ITzDWKLayerDataTextData(ITzDWKLayerDataText* owner)
    : ITzDWKBase(kTagTextData), m_owner(owner)
{
}

ITzDWKLayerDataTextData::ITzDWKLayerDataTextData(ITzLayerText& layer, ITzTextFontList* fonts)
    : ITzDWKBase(kTagTextData), m_layer(&layer), m_fonts(fonts)
{
}

uint64_t ITzDWKLayerDataTextData::ComputeSize()
{
    // One fixed-size record per character of the layer.
    return m_size = uint64_t(m_layer->GetCharacterCount()) * kRecordSize;
}

int ITzDWKLayerDataTextData::WriteStep(ChunkSink& sink)
{
    // Whole records still to write; zero ends the chunk.
    const uint64_t left = (m_size - m_done) / kRecordSize;
    if (left == 0)
        return 0;
    // The sizes already written were planned from the text as it was.
    if (m_layer->GetCharacterCount() != m_size / kRecordSize)
        return sink.Refuse();
    // At most kRun records go out per step, through a buffer on the stack.
    const uint32_t run = uint32_t(std::min<uint64_t>(left, kRun));
    uint8_t bytes[kRun * kRecordSize];
    uint32_t written = 0;
    uint32_t position = m_next;
    // Finds the row that holds character m_next by adding up the rows' counts, then writes from
    // there across rows; with rows of 3 and 5 characters and m_next at 4, row 0 is passed with
    // start at 3 and row 1 starts at its index 1.
    for (uint32_t r = 0, start = 0; r < m_layer->GetRowCount() && written < run; ++r) {
        ITzTextRow& row = *m_layer->GetRow(r);
        const uint32_t count = row.GetCharacterCount();
        if (position >= start + count) {
            start += count;
            continue;
        }
        const ITzTextRowEntries entries(row);
        for (uint32_t i = position - start; i < count && written < run; ++i, ++position, ++written) {
            const _tagITzTEXTCHARENTRY& entry = entries[i];
            uint32_t index = 0;
            // A glyph whose font is not in the list, or text saved without a list, is written with
            // font index 0.
            if (!m_fonts || !m_fonts->IndexOf(entry.glyph->GetFont(), &index))
                index = 0;
            uint8_t* out = bytes + size_t(written) * kRecordSize;
            // Record layout: font index at 0, colour at 4, character code at 8.
            PTzWriteLE32(out, index);
            PTzWriteLE32(out + 4, EncodeColour(entry.colour));
            PTzWriteLE16(out + 8, entry.glyph->GetCode());
        }
        start += count;
    }
    if (!sink.Put(bytes, size_t(run) * kRecordSize))
        return 0;
    m_next += run;
    m_done += uint64_t(run) * kRecordSize;
    return m_done < m_size ? 1 : 0;
}

int ITzDWKLayerDataTextData::BeginRead(ChunkSource& source, uint64_t size)
{
    m_size = size;
    // Any whole number of records is accepted, zero included.
    return size % kRecordSize == 0 ? 1 : source.Refuse(ITzERR_NATIVE_DAMAGED);
}

int ITzDWKLayerDataTextData::ReadStep(ChunkSource& source)
{
    if (m_done == m_size)
        return 0;
    // Reads whole records only, at most kRun of them per step.
    const uint32_t run = uint32_t(std::min<uint64_t>((m_size - m_done) / kRecordSize, kRun));
    uint8_t bytes[kRun * kRecordSize];
    if (!source.Read(bytes, uint64_t(run) * kRecordSize))
        return 0;
    for (uint32_t i = 0; i < run; ++i) {
        const uint8_t* in = bytes + size_t(i) * kRecordSize;
        // A refused character ends the read with the failure already kept by the source.
        if (!m_owner->AddCharacter(source, PTzReadLE32(in), PTzReadLE32(in + 4), PTzReadLE16(in + 8)))
            return 0;
    }
    m_done += uint64_t(run) * kRecordSize;
    return m_done < m_size ? 1 : 0;
}

int ITzDWKLayerDataTextData::HasChildren() const
{
    return 0;
}

ITzDWKLayerDataText::ITzDWKLayerDataText(ITzDWKLayer* owner) : ITzDWKLayerDataBase(kTagText, owner) {}

ITzDWKLayerDataText::ITzDWKLayerDataText(ITzLayerText& layer, ITzTextFontList* fonts)
    : ITzDWKLayerDataBase(kTagText, nullptr)
{
    AddChild(std::make_unique<ITzDWKLayerDataTextInfo>(layer));
    AddChild(std::make_unique<ITzDWKLayerDataTextData>(layer, fonts));
}

ITzDWKLayerDataText::~ITzDWKLayerDataText() = default;

int ITzDWKLayerDataText::WriteStep(ChunkSink& sink)
{
    // Repeats the base step until it returns 0, so the whole text chunk is written in a single
    // call.
    while (ITzDWKBase::WriteStep(sink)) {
    }
    return 0;
}

ITzDWKChild ITzDWKLayerDataText::MakeChild(uint32_t tag)
{
    switch (tag) {
    case kTagTextInfo:
        // Only a first 'ttif' gets a child; once the layer exists no child is made for another
        // one.
        return m_layer ? nullptr : m_childRoom.Make<ITzDWKLayerDataTextInfo>();
    case kTagTextData:
        // Character data is read only into a layer that a 'ttif' has already made.
        return m_text ? m_childRoom.Make<ITzDWKLayerDataTextData>(this) : nullptr;
    default:
        return nullptr;
    }
}

int ITzDWKLayerDataText::ChildCompleted(ChunkSource& source, ITzDWKBase* child)
{
    if (child->GetTag() == kTagTextInfo)
        return MakeLayer(source, static_cast<const ITzDWKLayerDataTextInfo&>(*child));
    return 1;
}

int ITzDWKLayerDataText::MakeLayer(ChunkSource& source, const ITzDWKLayerDataTextInfo& info)
{
    // The layer needs the loaded picture's text manager; without a picture or manager the layer
    // pointer stays null and the refusal below reports lack of memory.
    ITzPicture* picture = m_owner->GetPictureChunk()->GetPicture();
    ITzTextManager* manager = picture ? picture->GetTextManager() : nullptr;
    const PTzPOINT start = info.GetStartPoint();
    std::unique_ptr<ITzLayerText, ITzLayerDestroyer> layer(manager ? new (std::nothrow) ITzLayerText(manager, &start)
                                                                   : nullptr);
    // The row builder gathers the characters with the file's row spacing until EndRead lays them
    // out.
    m_built.reset(new (std::nothrow) ITzTextRowBuilder(info.GetRowSpacing()));
    if (!layer || !m_built)
        return source.Refuse(PTzERR_OUT_OF_MEMORY);
    m_owner->ApplyTo(*layer);
    layer->SetAlignment(info.GetAlignment());
    layer->SetRowSpacing(info.GetRowSpacing());
    // m_text keeps the layer's address for the character reads after m_layer has taken ownership.
    m_text = layer.get();
    m_layer.reset(layer.release());
    return 1;
}

bool ITzDWKLayerDataText::AddCharacter(ChunkSource& source, uint32_t fontIndex, uint32_t colour, uint16_t code)
{
    // A font index beyond the load table, or a record that yielded no font, gives no glyph: that
    // character is dropped and the read goes on.
    ITzTextFont* font = m_owner->GetPictureChunk()->GetLoadFont(fontIndex);
    ITzTextCharacter* glyph = font ? m_text->GetTextManager()->GetCharacter(font, code) : nullptr;
    if (!glyph)
        return true;
    const int added = m_built->Add({DecodeColour(colour), glyph});
    // A refusal from the builder fails the source with bad data turned into damage.
    return added == 0 ? true : source.Fail(loadFailure(added));
}

int ITzDWKLayerDataText::EndRead(ChunkSource& source)
{
    if (!ITzDWKBase::EndRead(source))
        return 0;
    if (!m_text)
        return 1;  // no 'ttif': no layer, the place stays for a later data chunk
    // Placed once its width is known, so that a right or centred layer ends at its start.
    if (const int loaded = m_text->LoadText(*m_built))
        return source.Refuse(loadFailure(loaded));
    // Only a layer whose text was laid out is marked complete, and so only it can be taken by
    // TakeLayer.
    m_complete = true;
    return 1;
}
