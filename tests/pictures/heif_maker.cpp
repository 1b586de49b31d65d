/*
 * Builds HEIF files box by box. libheif codes each picture, tile or thumbnail as a one-picture
 * file, and code lifts that file's hvcC box and mdat payload. encodeHeif then assembles its own
 * ftyp, meta (handler, primary item, locations, item infos, references, properties, item data) and
 * mdat around them, covering grids, a repeated tile, rotation, mirroring, colour, a clean aperture
 * and a thumbnail. libheif errors become std::runtime_error, and writeHeifPhoto turns them into
 * false.
 */
#include "pictures/heif_maker.h"

#include "pictures/photo_maker.h"

#include <libheif/heif.h>

#include <QByteArrayView>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testpictures {

namespace {

// Throws with libheif's own message. encodeHeif does not catch it, so callers such as
// writeHeifPhoto must.
void check(heif_error e)
{
    if (e.code != heif_error_Ok)
        throw std::runtime_error(e.message);
}

// Big-endian 32-bit value, as ISO box headers store sizes.
std::uint32_t read32(QByteArrayView b, qsizetype at)
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

// The first box of `type` inside [from, to), looked for in nested boxes
// too (those named in `containers`, full boxes with 4 more header bytes).
QByteArrayView findBox(QByteArrayView b, qsizetype from, qsizetype to, const char *type)
{
    // Stops at a size under 8, which also rejects the size-0 and size-1 header forms, and at a box
    // overrunning the range. Returns an empty view when nothing matches.
    while (from + 8 <= to) {
        const qsizetype size = qsizetype(read32(b, from));
        if (size < 8 || from + size > to)
            break;
        const QByteArrayView name = b.sliced(from + 4, 4);
        if (name == QByteArrayView(type))
            return b.sliced(from, size);
        int skip = -1;
        // meta is a full box, so its children start after 8 header bytes plus 4 bytes of version
        // and flags.
        if (name == "meta")
            skip = 12;
        else if (name == "iprp" || name == "ipco")
            skip = 8;
        if (skip > 0) {
            const QByteArrayView inner = findBox(b, from + skip, from + size, type);
            if (!inner.isEmpty())
                return inner;
        }
        from += size;
    }
    return {};
}

struct Coded
{
    QByteArray hvcC; // the whole box
    QByteArray data; // the coded picture
};

// The libheif writer callback appends each chunk to the QByteArray passed as userdata.
heif_error collect(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

// Codes `picture` (x, y, w, h of it, edges repeated) with libheif, and takes
// its decoder configuration and data out of the one-picture file it writes.
Coded code(const QImage &picture, int x0, int y0, int w, int h, const HeifForm &form)
{
    heif_image *image = nullptr;
    check(heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image));
    check(heif_image_add_plane(image, heif_channel_interleaved, w, h, 8));
    int stride = 0;
    std::uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Coordinates past the picture are clamped to its last row or column. For example, a
            // 1000-wide picture's tile at x0 512 with w 512 repeats column 999 for x0 + x from
            // 1000 to 1023.
            const QRgb p = picture.pixel(std::min(x0 + x, picture.width() - 1),
                                         std::min(y0 + y, picture.height() - 1));
            std::uint8_t *s = plane + y * stride + x * 3;
            s[0] = std::uint8_t(qRed(p));
            s[1] = std::uint8_t(qGreen(p));
            s[2] = std::uint8_t(qBlue(p));
        }
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder));
    // Lossless coding also asks for 4:4:4 chroma. Lossy coding uses only the quality.
    if (form.lossless) {
        check(heif_encoder_set_lossless(encoder, 1));
        check(heif_encoder_set_parameter_string(encoder, "chroma", "444"));
    } else {
        check(heif_encoder_set_lossy_quality(encoder, form.quality));
    }
    if (form.preset)
        check(heif_encoder_set_parameter_string(encoder, "preset", form.preset));
    heif_encoding_options *options = heif_encoding_options_alloc();
    options->save_alpha_channel = 0;
    check(heif_context_encode_image(context, image, encoder, options, nullptr));
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_image_release(image);
    QByteArray file;
    heif_writer writer{1, collect};
    check(heif_context_write(context, &writer, &file));
    heif_context_free(context);

    Coded coded;
    // The first hvcC found in the file (inside ipco), and the whole mdat payload after its 8-byte
    // header. This relies on the file holding one picture.
    coded.hvcC = findBox(file, 0, file.size(), "hvcC").toByteArray();
    const QByteArrayView mdat = findBox(file, 0, file.size(), "mdat");
    if (coded.hvcC.isEmpty() || mdat.size() < 8)
        throw std::runtime_error("libheif wrote no hvcC or mdat");
    coded.data = mdat.sliced(8).toByteArray();
    return coded;
}

void put32(QByteArray &out, std::uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void put16(QByteArray &out, std::uint16_t v)
{
    const char b[2] = {char(v >> 8), char(v)};
    out.append(b, 2);
}

QByteArray box(const char *type, const QByteArray &payload)
{
    QByteArray out;
    // The size field counts the 8-byte header as well as the payload.
    put32(out, std::uint32_t(8 + payload.size()));
    out.append(type, 4);
    return out + payload;
}

QByteArray fullBox(const char *type, int version, std::uint32_t flags, const QByteArray &payload)
{
    QByteArray body;
    // Version in the top byte, flags in the low 24 bits.
    put32(body, std::uint32_t(version) << 24 | flags);
    return box(type, body + payload);
}

QByteArray ispe(int w, int h)
{
    QByteArray p;
    put32(p, std::uint32_t(w));
    put32(p, std::uint32_t(h));
    return fullBox("ispe", 0, 0, p);
}

// One item of the assembled file: its id, type, whether it is hidden, its bytes, whether they go
// in idat or mdat, and its property indices.
struct ItemEntry
{
    std::uint16_t id;
    const char *type;
    bool hidden;
    QByteArray data;
    bool inIdat;
    std::vector<int> properties; // 1-based; negative: essential
};

} // namespace

QByteArray encodeHeif(const QImage &picture, const HeifForm &form)
{
    // repeated makes a grid of form.repeated's size from one tile; a tile size makes a grid of
    // that tile's pieces; otherwise there is one picture. A declared size overrides the picture's
    // size, but only when not repeated.
    const bool repeated = !form.repeated.isEmpty();
    const bool gridded = !form.tile.isEmpty() || repeated;
    const int tw = repeated ? picture.width() : gridded ? form.tile.width() : picture.width();
    const int th = repeated ? picture.height() : gridded ? form.tile.height() : picture.height();
    const QSize size = repeated                  ? form.repeated
                       : form.declared.isEmpty() ? picture.size()
                                                 : form.declared;
    // Columns and rows are rounded up. For example, a width of 1000 with 512-wide tiles gives 2
    // columns.
    const int columns = (size.width() + tw - 1) / tw;
    const int rows = (size.height() + th - 1) / th;

    // Properties, numbered from 1 in the order they are added: 1 ispe of the
    // picture, 2 ispe of a tile, 3 irot, 4 imir, 5 colr, 6 clap, then the tiles'
    // decoder configurations (one for equal ones) and the thumbnail's size.
    QByteArray ipco;
    int count = 0;
    const auto add = [&](const QByteArray &property) {
        ipco += property;
        return ++count;
    };
    add(ispe(size.width(), size.height()));
    add(ispe(tw, th));
    // Only the low two bits of turns and the low bit of mirror are stored.
    add(box("irot", QByteArray(1, char(form.turns & 3))));
    add(box("imir", QByteArray(1, char(form.mirror & 1))));
    QByteArray nclx;
    nclx.append("nclx", 4);
    // A negative value is written as 0, but the colr property is then not attached to any item.
    put16(nclx, std::uint16_t(std::max(form.primaries, 0)));
    put16(nclx, std::uint16_t(std::max(form.transfer, 0)));
    put16(nclx, 1);          // BT.709 matrix: not libheif's default (BT.601), so that it shows
    nclx.append(char(0x80)); // full range
    add(box("colr", nclx));
    // The aperture's size, and its centre's offset from the picture's, in
    // halves of a pixel.
    QByteArray clap;
    const QRect a = form.aperture;
    // Each value is a numerator and denominator pair. For example, size 100 with aperture left 10
    // and width 50 gives (20 + 50 − 100)/2 = −15: the aperture's centre at 35 sits 15 left of the
    // picture's 50.
    for (const std::int32_t v :
         {a.width(), 1, a.height(), 1, 2 * a.left() + a.width() - size.width(), 2,
          2 * a.top() + a.height() - size.height(), 2})
        put32(clap, std::uint32_t(v));
    add(box("clap", clap)); // 6
    std::vector<std::pair<QByteArray, int>> configurations;
    // Identical hvcC boxes share one property. A new one is appended and gets the next index.
    const auto configurationIndex = [&](const QByteArray &hvcC) {
        for (const auto &[bytes, index] : configurations)
            if (bytes == hvcC)
                return index;
        configurations.emplace_back(hvcC, add(hvcC));
        return configurations.back().second;
    };
    // Aperture, rotation and mirroring are marked essential and pushed in that order. mirror −1
    // adds no imir.
    const auto transforms = [&](std::vector<int> &p) {
        if (!form.aperture.isEmpty())
            p.push_back(-6);
        if (form.turns)
            p.push_back(-3);
        if (form.mirror >= 0)
            p.push_back(-4);
    };
    const auto colour = [&](std::vector<int> &p) {
        if (form.primaries >= 0)
            p.push_back(5);
    };

    std::vector<ItemEntry> items;
    std::uint16_t nextId = 1;
    std::uint16_t primary = 0;
    std::vector<std::uint16_t> tileIds;
    if (gridded) {
        QByteArray descriptor;
        // Version 0 and flags 1 (32-bit output sizes), then rows − 1 and columns − 1 in one byte
        // each.
        descriptor.append(char(0));
        descriptor.append(char(1)); // 32-bit sizes
        descriptor.append(char(rows - 1));
        descriptor.append(char(columns - 1));
        put32(descriptor, std::uint32_t(size.width()));
        put32(descriptor, std::uint32_t(size.height()));
        primary = nextId++;
        // The grid item is visible, holds its descriptor in idat, and takes the whole picture's
        // ispe (property 1).
        ItemEntry grid{primary, "grid", false, descriptor, true, {1}};
        colour(grid.properties);
        transforms(grid.properties);
        items.push_back(grid);
        if (repeated) {
            const Coded coded = code(picture, 0, 0, tw, th, form);
            const std::uint16_t id = nextId++;
            items.push_back(
                {id, "hvc1", true, coded.data, false, {-configurationIndex(coded.hvcC), 2}});
            // The single coded tile's id is listed once for every grid cell.
            tileIds.assign(std::size_t(rows) * std::size_t(columns), id);
        }
        // The loop is skipped entirely for a repeated grid.
        for (int r = 0; r < rows && !repeated; ++r)
            for (int c = 0; c < columns; ++c) {
                const Coded coded = code(picture, c * tw, r * th, tw, th, form);
                const std::uint16_t id = nextId++;
                tileIds.push_back(id);
                // Tiles are hidden; each carries its essential hvcC and the tile ispe (property
                // 2).
                items.push_back(
                    {id, "hvc1", true, coded.data, false, {-configurationIndex(coded.hvcC), 2}});
            }
    } else {
        const Coded coded = code(picture, 0, 0, tw, th, form);
        primary = nextId++;
        ItemEntry single{primary,    "hvc1", false,
                         coded.data, false,  {-configurationIndex(coded.hvcC), 1}};
        colour(single.properties);
        transforms(single.properties);
        items.push_back(single);
    }
    std::uint16_t thumbnailId = 0;
    if (!form.thumbnail.isEmpty()) {
        // The thumbnail is scaled from thumbnailPicture when one is given, or else from the
        // picture, ignoring aspect ratio. It gets the transforms but no colour property.
        const QImage small =
            (form.thumbnailPicture.isNull() ? picture : form.thumbnailPicture)
                .scaled(form.thumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        const Coded coded = code(small, 0, 0, small.width(), small.height(), form);
        const int configuration = configurationIndex(coded.hvcC);
        const int thumbnailSize = add(ispe(small.width(), small.height()));
        thumbnailId = nextId++;
        ItemEntry thumb{thumbnailId, "hvc1", false,
                        coded.data,  false,  {-configuration, thumbnailSize}};
        transforms(thumb.properties);
        items.push_back(thumb);
    }

    QByteArray ftyp;
    ftyp.append("heic", 4);
    put32(ftyp, 0);
    // Brand heic with minor version 0, then the compatible brands mif1 and heic.
    ftyp.append("mif1heic", 8);
    QByteArray hdlr;
    put32(hdlr, 0);
    hdlr.append("pict", 4);
    // Three reserved 32-bit words and an empty, null-terminated name after the handler type.
    hdlr.append(QByteArray(13, '\0'));
    QByteArray pitm;
    put16(pitm, primary);
    QByteArray iinf;
    put16(iinf, std::uint16_t(items.size()));
    for (const ItemEntry &item : items) {
        QByteArray infe;
        put16(infe, item.id);
        put16(infe, 0);
        infe.append(item.type, 4);
        infe.append('\0');
        // infe version 2: id, protection index 0, type and an empty name. Flag 1 marks the item
        // hidden.
        iinf += fullBox("infe", 2, item.hidden ? 1 : 0, infe);
    }
    QByteArray iref;
    // dimg stores its reference count in 16 bits.
    if (tileIds.size() > 0xffff)
        throw std::runtime_error("a reference lists at most 65535 items");
    if (gridded) {
        QByteArray dimg;
        // The grid refers to its tiles in row-major order, which is the order tileIds was filled.
        put16(dimg, primary);
        put16(dimg, std::uint16_t(tileIds.size()));
        for (std::uint16_t id : tileIds)
            put16(dimg, id);
        iref += box("dimg", dimg);
    }
    if (thumbnailId) {
        QByteArray thmb;
        put16(thmb, thumbnailId);
        // One reference, from the thumbnail to the primary item.
        put16(thmb, 1);
        put16(thmb, primary);
        iref += box("thmb", thmb);
    }
    QByteArray ipma;
    put32(ipma, std::uint32_t(items.size()));
    for (const ItemEntry &item : items) {
        put16(ipma, item.id);
        // Version 0 ipma with 8-bit associations: a 7-bit index, with the high bit set when
        // essential. Property indices must therefore stay below 128.
        ipma.append(char(item.properties.size()));
        for (int p : item.properties)
            ipma.append(char(p < 0 ? 0x80 | -p : p));
    }
    QByteArray idat;
    for (const ItemEntry &item : items)
        if (item.inIdat)
            idat += item.data;

    // iloc version 1 (construction methods), 4-byte offsets and lengths; the
    // file offsets of data in mdat are known once the meta box's size is.
    const auto ilocBox = [&](std::uint32_t mdatData) {
        QByteArray iloc;
        // Offset and length sizes of 4 bytes; base offset and index sizes of 0.
        iloc.append(char(0x44));
        iloc.append(char(0x00));
        put16(iloc, std::uint16_t(items.size()));
        std::uint32_t inMdat = 0;
        std::uint32_t inIdat = 0;
        for (const ItemEntry &item : items) {
            put16(iloc, item.id);
            // Construction method 1 reads from idat and 0 from the file. This is followed by data
            // reference 0 and one extent.
            put16(iloc, item.inIdat ? 1 : 0);
            put16(iloc, 0);
            put16(iloc, 1);
            if (item.inIdat) {
                put32(iloc, inIdat);
                inIdat += std::uint32_t(item.data.size());
            } else {
                // mdat items are laid out back to back in item order, starting at mdatData.
                put32(iloc, mdatData + inMdat);
                inMdat += std::uint32_t(item.data.size());
            }
            put32(iloc, std::uint32_t(item.data.size()));
        }
        return fullBox("iloc", 1, 0, iloc);
    };
    const auto metaBox = [&](std::uint32_t mdatData) {
        QByteArray meta = fullBox("hdlr", 0, 0, hdlr) + fullBox("pitm", 0, 0, pitm) +
                          ilocBox(mdatData) + fullBox("iinf", 0, 0, iinf);
        if (!iref.isEmpty())
            meta += fullBox("iref", 0, 0, iref);
        meta += box("iprp", box("ipco", ipco) + fullBox("ipma", 0, 0, ipma));
        if (!idat.isEmpty())
            meta += box("idat", idat);
        return fullBox("meta", 0, 0, meta);
    };
    const QByteArray head = box("ftyp", ftyp);
    // Every field in meta has a fixed width, so a first build with offset 0 has the final size.
    // Its size plus ftyp and mdat's 8-byte header gives where the mdat payload starts.
    const std::uint32_t mdatData = std::uint32_t(head.size() + metaBox(0).size() + 8);
    QByteArray mdat;
    for (const ItemEntry &item : items)
        if (!item.inIdat)
            mdat += item.data;
    return head + metaBox(mdatData) + box("mdat", mdat);
}

bool writeHeifPhoto(const QString &path, int width, int height)
{
    // The whole picture is held in memory. A failed allocation returns false.
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            std::uint8_t rgb[3];
            photoPixel(x, y, rgb);
            row[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    HeifForm form;
    // The photo is coded as 512-square tiles at quality 85 with the fast preset.
    form.tile = QSize(512, 512);
    form.quality = 85;
    form.preset = "fast";
    try {
        // libheif errors and the grid's reference limit arrive as exceptions and come back as
        // false, as does a failed write.
        return saveFile(path, encodeHeif(picture, form));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace testpictures
