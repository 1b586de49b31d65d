#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

// The item structure of a HEIF file, read from its boxes: enough to find the
// primary picture, the tiles of a grid, its alpha plane and thumbnail, and
// the properties that say how its pixels are to be shown. libheif decodes
// whole top-level pictures only; the tiles of a grid are reached from here.
namespace tavrenel::preview::heif {

constexpr std::uint32_t fourCc(const char (&c)[5])
{
    return std::uint32_t(std::uint8_t(c[0])) << 24 | std::uint32_t(std::uint8_t(c[1])) << 16 |
           std::uint32_t(std::uint8_t(c[2])) << 8 | std::uint32_t(std::uint8_t(c[3]));
}

// A box's payload: where it lies in the file, after its header.
struct Span
{
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// One property of the item property container, with its payload.
struct Property
{
    std::uint32_t type = 0;
    Span box;     // the whole box, header included (hvcC is copied as is)
    Span payload; // after the box header (a full box's version and flags included)
};

struct Extent
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct Item
{
    std::uint32_t id = 0;
    std::uint32_t type = 0; // 'hvc1', 'grid', 'Exif', …
    bool hidden = false;
    int constructionMethod = 0; // 0: in the file, 1: in the idat box
    std::uint64_t baseOffset = 0;
    std::vector<Extent> extents;
    std::vector<int> properties; // 0-based indices into File::properties, in order
};

struct Reference
{
    std::uint32_t type = 0; // 'dimg', 'auxl', 'thmb', …
    std::uint32_t from = 0;
    std::vector<std::uint32_t> to;
};

struct File
{
    std::uint32_t primary = 0;
    std::vector<Item> items;
    std::vector<Reference> references;
    std::vector<Property> properties;
    Span idat;

    const Item *item(std::uint32_t id) const;
    // The first property of `type` the item has, or nullptr.
    const Property *property(const Item &item, std::uint32_t type) const;
    // The items a reference of `type` leads to from `from`, in order.
    std::vector<std::uint32_t> referencedBy(std::uint32_t from, std::uint32_t type) const;
    // The items whose reference of `type` leads to `to`.
    std::vector<std::uint32_t> referencing(std::uint32_t to, std::uint32_t type) const;
};

// Reads the boxes of `bytes`; nullopt when they do not make a HEIF picture
// file (no meta box, no primary item, a box running past the end, …).
std::optional<File> readFile(QByteArrayView bytes);

// The bytes of an item, its extents joined; nullopt when they do not lie in
// the file or pass `maxBytes`.
std::optional<QByteArray> itemData(QByteArrayView bytes, const File &file, const Item &item,
                                   std::uint64_t maxBytes);

// The grid an item of type 'grid' describes.
struct Grid
{
    int rows = 0;
    int columns = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
std::optional<Grid> readGrid(QByteArrayView data);

// Reads big-endian numbers of a payload; reading past its end sets `failed`
// and gives 0.
class Reader
{
public:
    Reader(QByteArrayView bytes, Span span)
        : m_bytes(bytes), m_at(span.offset), m_end(span.offset + span.size)
    {
    }

    std::uint64_t number(int bytes);
    std::uint8_t u8() { return std::uint8_t(number(1)); }
    std::uint16_t u16() { return std::uint16_t(number(2)); }
    std::uint32_t u32() { return std::uint32_t(number(4)); }
    void skip(std::uint64_t count);
    std::uint64_t at() const { return m_at; }
    std::uint64_t left() const { return m_failed ? 0 : m_end - m_at; }
    bool failed() const { return m_failed; }

private:
    QByteArrayView m_bytes;
    std::uint64_t m_at;
    std::uint64_t m_end;
    bool m_failed = false;
};

} // namespace tavrenel::preview::heif
