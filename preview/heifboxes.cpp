/*
 * Parses the box structure of a HEIF file held in memory into a File: its primary item id, its
 * item entries and their locations, the references between items, and its property boxes with each
 * item's associations to them. readFile walks the top-level boxes, needs ftyp first and a meta box
 * with a pict handler, and reads iinf before iloc and ipco before ipma, because locations and
 * associations attach only to items and properties already stored. Reads go through Reader, whose
 * number and skip fail once a read would pass the end of its span, after which number returns 0,
 * so callers check failed() once after a group of reads. itemData joins an item's extents into one
 * buffer, and readGrid decodes the data of a grid item.
 */
#include "preview/heifboxes.h"

#include <algorithm>

namespace tavrenel::preview::heif {

namespace {

// More items, properties or references than any picture file holds refuse
// the file.
constexpr int kMaxItems = 1 << 16;
constexpr int kMaxProperties = 1 << 16;
constexpr int kMaxReferences = 1 << 16;

// A parsed box header: whole spans the header and body, payload only what follows the 8- or
// 16-byte header.
struct Box
{
    std::uint32_t type = 0;
    Span whole;
    Span payload;
};

// The boxes of a span, one after another; false when one runs past its end.
bool boxesOf(QByteArrayView bytes, Span span, std::vector<Box> &boxes)
{
    // Found boxes are appended, so those read before a failing box stay in `boxes`, which readFile
    // relies on for the top level.
    std::uint64_t at = span.offset;
    const std::uint64_t end = span.offset + span.size;
    while (at < end) {
        Reader reader(bytes, {at, end - at});
        std::uint64_t size = reader.u32();
        const std::uint32_t type = reader.u32();
        // Size 1 means a 64-bit size follows the type; size 0 means the box runs to the end of the
        // span.
        if (size == 1)
            size = reader.number(8);
        else if (size == 0)
            size = end - at;
        if (reader.failed())
            return false;
        const std::uint64_t header = reader.at() - at;
        // A size below the header length is refused, so each kept box is at least 8 bytes and the
        // loop always advances; a box at 100 with a 64-bit size of 24 gets header 16 and payload
        // {116, 8}.
        if (size < header || size > end - at)
            return false;
        boxes.push_back({type, {at, size}, {at + header, size - header}});
        at += size;
    }
    return true;
}

// Returns the first box of that type, or null.
const Box *find(const std::vector<Box> &boxes, std::uint32_t type)
{
    for (const Box &box : boxes)
        if (box.type == type)
            return &box;
    return nullptr;
}

bool readItemInfo(QByteArrayView bytes, Span payload, File &file)
{
    Reader reader(bytes, payload);
    const int version = reader.u8();
    reader.skip(3);
    // The count is only bounded; the entries read are the infe child boxes that follow, whatever
    // their number.
    const std::uint32_t count = version == 0 ? reader.u16() : reader.u32();
    if (reader.failed() || count > kMaxItems)
        return false;
    std::vector<Box> entries;
    if (!boxesOf(bytes, {reader.at(), reader.left()}, entries))
        return false;
    for (const Box &entry : entries) {
        if (entry.type != fourCc("infe"))
            continue;
        Reader infe(bytes, entry.payload);
        const int infeVersion = infe.u8();
        // Bit 0 of the flags marks a hidden item.
        const std::uint32_t flags = std::uint32_t(infe.number(3));
        if (infeVersion < 2)
            continue; // the old entries name no item type: no picture item
        Item item;
        // Version 2 stores a 16-bit item id, later versions a 32-bit one.
        item.id = infeVersion == 2 ? infe.u16() : infe.u32();
        infe.u16(); // protection index
        item.type = infe.u32();
        item.hidden = (flags & 1) != 0;
        if (infe.failed())
            return false;
        if (file.items.size() >= kMaxItems)
            return false;
        file.items.push_back(std::move(item));
    }
    return true;
}

bool readLocations(QByteArrayView bytes, Span payload, File &file)
{
    Reader reader(bytes, payload);
    const int version = reader.u8();
    reader.skip(3);
    if (version > 2)
        return false;
    // The high nibble gives the offset width and the low nibble the length width in bytes, so 0x44
    // means 4 and 4; width 0 reads nothing and yields 0.
    const int sizes = reader.u8();
    const int offsetSize = sizes >> 4;
    const int lengthSize = sizes & 15;
    const int more = reader.u8();
    const int baseOffsetSize = more >> 4;
    // Version 0 has no extent index field, whatever the low nibble holds.
    const int indexSize = version == 0 ? 0 : more & 15;
    const auto valid = [](int n) { return n == 0 || n == 4 || n == 8; };
    if (!valid(offsetSize) || !valid(lengthSize) || !valid(baseOffsetSize) || !valid(indexSize))
        return false;
    const std::uint32_t count = version < 2 ? reader.u16() : reader.u32();
    for (std::uint32_t i = 0; i < count && !reader.failed(); ++i) {
        const std::uint32_t id = version < 2 ? reader.u16() : reader.u32();
        int method = 0;
        if (version >= 1)
            method = reader.u16() & 15;
        const int dataReference = reader.u16();
        const std::uint64_t base = reader.number(baseOffsetSize);
        const int extents = reader.u16();
        std::vector<Extent> list;
        // Every extent is read even for an entry that is then skipped, so the reader stays on the
        // next entry.
        for (int e = 0; e < extents && !reader.failed(); ++e) {
            reader.number(indexSize);
            const std::uint64_t offset = reader.number(offsetSize);
            const std::uint64_t length = reader.number(lengthSize);
            list.push_back({offset, length});
        }
        if (reader.failed())
            return false;
        // Data in other files, or found through item offsets, is not read.
        if (dataReference != 0 || method > 1)
            continue;
        // Locations for an id with no stored item are dropped; only the first item with the id
        // gets them.
        for (Item &item : file.items)
            if (item.id == id) {
                item.constructionMethod = method;
                item.baseOffset = base;
                item.extents = std::move(list);
                break;
            }
    }
    return !reader.failed();
}

bool readReferences(QByteArrayView bytes, Span payload, File &file)
{
    Reader reader(bytes, payload);
    const int version = reader.u8();
    reader.skip(3);
    std::vector<Box> boxes;
    if (reader.failed() || !boxesOf(bytes, {reader.at(), reader.left()}, boxes))
        return false;
    // Version 0 uses 16-bit item ids, version 1 uses 32-bit ones.
    const int idBytes = version == 0 ? 2 : 4;
    // Each child box is one reference whose box type is the reference type; several with the same
    // source stay separate entries.
    for (const Box &box : boxes) {
        Reader entry(bytes, box.payload);
        Reference reference;
        reference.type = box.type;
        reference.from = std::uint32_t(entry.number(idBytes));
        const int count = entry.u16();
        for (int i = 0; i < count && !entry.failed(); ++i)
            reference.to.push_back(std::uint32_t(entry.number(idBytes)));
        if (entry.failed() || file.references.size() >= kMaxReferences)
            return false;
        file.references.push_back(std::move(reference));
    }
    return true;
}

bool readAssociations(QByteArrayView bytes, Span payload, File &file)
{
    Reader reader(bytes, payload);
    const int version = reader.u8();
    const std::uint32_t flags = std::uint32_t(reader.number(3));
    const std::uint32_t count = reader.u32();
    for (std::uint32_t i = 0; i < count && !reader.failed(); ++i) {
        const std::uint32_t id = version < 1 ? reader.u16() : reader.u32();
        const int associations = reader.u8();
        std::vector<int> indices;
        for (int a = 0; a < associations && !reader.failed(); ++a) {
            // Flag bit 0 selects 16-bit entries with a 15-bit index, otherwise 8-bit with a 7-bit
            // index; the top bit is dropped, so byte 0x83 gives index 3, stored as property 2.
            const int index = (flags & 1) ? reader.u16() & 0x7fff : reader.u8() & 0x7f;
            if (index > 0) // 0: no property
                indices.push_back(index - 1);
        }
        // The index check needs file.properties filled first, which readFile does before calling
        // this.
        for (int index : indices)
            if (index >= int(file.properties.size()))
                return false;
        // Every item with the id gets the indices, appended after any from an earlier ipma entry.
        for (Item &item : file.items)
            if (item.id == id)
                item.properties.insert(item.properties.end(), indices.begin(), indices.end());
    }
    return !reader.failed();
}

} // namespace

std::uint64_t Reader::number(int bytes)
{
    // Comparing against m_end - m_at avoids overflowing m_at + bytes.
    if (m_failed || std::uint64_t(bytes) > m_end - m_at) {
        m_failed = true;
        return 0;
    }
    std::uint64_t value = 0;
    // Big-endian: bytes 01 02 read with width 2 give 258.
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | std::uint8_t(m_bytes[qsizetype(m_at + std::uint64_t(i))]);
    m_at += std::uint64_t(bytes);
    return value;
}

void Reader::skip(std::uint64_t count)
{
    // Fails rather than clamping, so a later read cannot land short of the end.
    if (m_failed || count > m_end - m_at) {
        m_failed = true;
        return;
    }
    m_at += count;
}

// Returns the first item with the id, or null.
const Item *File::item(std::uint32_t id) const
{
    for (const Item &item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

const Property *File::property(const Item &item, std::uint32_t type) const
{
    // Searches the item's associations in their stored order and returns the first property of
    // that type.
    for (int index : item.properties)
        if (properties[std::size_t(index)].type == type)
            return &properties[std::size_t(index)];
    return nullptr;
}

std::vector<std::uint32_t> File::referencedBy(std::uint32_t from, std::uint32_t type) const
{
    std::vector<std::uint32_t> to;
    // Concatenates the targets of every matching reference in the order stored.
    for (const Reference &reference : references)
        if (reference.type == type && reference.from == from)
            to.insert(to.end(), reference.to.begin(), reference.to.end());
    return to;
}

std::vector<std::uint32_t> File::referencing(std::uint32_t to, std::uint32_t type) const
{
    std::vector<std::uint32_t> from;
    for (const Reference &reference : references)
        if (reference.type == type &&
            std::find(reference.to.begin(), reference.to.end(), to) != reference.to.end())
            from.push_back(reference.from);
    return from;
}

std::optional<File> readFile(QByteArrayView bytes)
{
    std::vector<Box> top;
    boxesOf(bytes, {0, std::uint64_t(bytes.size())}, top); // a cut last box is left out
    // The first box must be ftyp.
    if (top.empty() || top.front().type != fourCc("ftyp"))
        return std::nullopt;
    const Box *meta = find(top, fourCc("meta"));
    // meta is a full box: its first 4 payload bytes hold version and flags and are skipped below.
    if (!meta || meta->payload.size < 4)
        return std::nullopt;
    std::vector<Box> boxes;
    if (!boxesOf(bytes, {meta->payload.offset + 4, meta->payload.size - 4}, boxes))
        return std::nullopt;

    File file;
    const Box *handler = find(boxes, fourCc("hdlr"));
    if (!handler)
        return std::nullopt;
    Reader hdlr(bytes, handler->payload);
    hdlr.skip(8); // version, flags, pre_defined
    // Only files whose handler type is pict are read.
    if (hdlr.u32() != fourCc("pict") || hdlr.failed())
        return std::nullopt;

    const Box *pitm = find(boxes, fourCc("pitm"));
    if (!pitm)
        return std::nullopt;
    Reader primary(bytes, pitm->payload);
    const int version = primary.u8();
    primary.skip(3);
    // Version 0 stores a 16-bit primary id, later versions a 32-bit one.
    file.primary = version == 0 ? primary.u16() : primary.u32();
    if (primary.failed())
        return std::nullopt;

    const Box *iinf = find(boxes, fourCc("iinf"));
    if (!iinf || !readItemInfo(bytes, iinf->payload, file))
        return std::nullopt;
    const Box *iloc = find(boxes, fourCc("iloc"));
    if (!iloc || !readLocations(bytes, iloc->payload, file))
        return std::nullopt;
    // References and an idat box are optional; item info, locations and properties are not.
    if (const Box *iref = find(boxes, fourCc("iref")))
        if (!readReferences(bytes, iref->payload, file))
            return std::nullopt;
    if (const Box *idat = find(boxes, fourCc("idat")))
        file.idat = idat->payload;

    const Box *iprp = find(boxes, fourCc("iprp"));
    if (!iprp)
        return std::nullopt;
    std::vector<Box> container;
    if (!boxesOf(bytes, iprp->payload, container))
        return std::nullopt;
    const Box *ipco = find(container, fourCc("ipco"));
    if (!ipco)
        return std::nullopt;
    std::vector<Box> properties;
    if (!boxesOf(bytes, ipco->payload, properties) || properties.size() > kMaxProperties)
        return std::nullopt;
    for (const Box &box : properties)
        file.properties.push_back({box.type, box.whole, box.payload});
    // Every ipma box in iprp is read, each adding associations.
    for (const Box &box : container)
        if (box.type == fourCc("ipma") && !readAssociations(bytes, box.payload, file))
            return std::nullopt;

    // The primary item must be among the stored items, so a primary declared only by an infe older
    // than version 2 refuses the file.
    if (!file.item(file.primary))
        return std::nullopt;
    return file;
}

std::optional<QByteArray> itemData(QByteArrayView bytes, const File &file, const Item &item,
                                   std::uint64_t maxBytes)
{
    if (item.extents.empty())
        return std::nullopt;
    const Span source =
        item.constructionMethod == 1 ? file.idat : Span{0, std::uint64_t(bytes.size())};
    std::uint64_t total = 0;
    for (const Extent &extent : item.extents) {
        // The subtraction form keeps the sum from overflowing: with maxBytes 100 and extents of 60
        // and 50, the second finds 50 > 40 and the item is refused.
        if (extent.length > maxBytes - total)
            return std::nullopt;
        total += extent.length;
    }
    QByteArray data;
    data.reserve(qsizetype(total));
    for (const Extent &extent : item.extents) {
        const std::uint64_t start = item.baseOffset + extent.offset;
        // start < baseOffset catches a sum that wrapped past 2^64.
        if (start < item.baseOffset || start > source.size || extent.length > source.size - start)
            return std::nullopt;
        // A single extent of length 0 runs to the end of its source.
        const std::uint64_t length =
            extent.length == 0 && item.extents.size() == 1 ? source.size - start : extent.length;
        // A length-0 extent counted as 0 in the total above, so its stretched length is checked
        // here.
        if (length > maxBytes)
            return std::nullopt;
        data.append(bytes.sliced(qsizetype(source.offset + start), qsizetype(length)));
    }
    return data;
}

std::optional<Grid> readGrid(QByteArrayView data)
{
    // Reads version, flags, rows minus one and columns minus one, then the output width and
    // height; bytes after them are ignored.
    Reader reader(data, {0, std::uint64_t(data.size())});
    const int version = reader.u8();
    const int flags = reader.u8();
    Grid grid;
    // Rows and columns thus lie between 1 and 256.
    grid.rows = reader.u8() + 1;
    grid.columns = reader.u8() + 1;
    // Flag bit 0 selects 32-bit sizes: bytes 00 00 01 02 0F C0 0B D0 give 2 rows, 3 columns and
    // 4032 by 3024.
    const int fieldBytes = (flags & 1) ? 4 : 2;
    grid.width = std::uint32_t(reader.number(fieldBytes));
    grid.height = std::uint32_t(reader.number(fieldBytes));
    if (reader.failed() || version != 0 || grid.width == 0 || grid.height == 0)
        return std::nullopt;
    return grid;
}

} // namespace tavrenel::preview::heif
