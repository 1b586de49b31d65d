/*
 * Keeps one table, kFormats, in which each row ties a picture kind to its extensions, its
 * open-dialog filter entries and its reader. pictureFormat and pictureKind map a path's extension
 * to a row. pictureFilter builds the dialog filter string from the same rows. decodePicture runs a
 * kind's reader over bytes held in memory.
 */
#include "preview/formats.h"

#include "preview/avif.h"
#include "preview/bmp.h"
#include "preview/gif.h"
#include "preview/heif.h"
#include "preview/jpeg.h"
#include "preview/jxl.h"
#include "preview/png.h"
#include "preview/tiff.h"
#include "preview/webp.h"

#include <QBuffer>
#include <QFileInfo>
#include <QStringList>

namespace tavrenel::preview {

namespace {

// The filter's names are the editor's texts: they are translated in the
// context of its main window.
constexpr const char *kJpegExtensions[] = {"jpg", "jpeg", "jpe", "jfif"};
// The JPEG entries name only *.jpg and *.jpeg, so "jpe" and "jfif" files appear only under "All",
// which picks them up from the extension lists in pictureFilter.
constexpr FilterEntry kJpegFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "JPEG Image File"), "*.jpg"},
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "JPEG Image File"), "*.jpeg"}};
constexpr const char *kBitmapExtensions[] = {"bmp", "dib"};
constexpr FilterEntry kBitmapFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "Bitmaps"), "*.bmp"}};
constexpr const char *kPngExtensions[] = {"png"};
constexpr FilterEntry kPngFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "PNG Image File"), "*.png"}};
constexpr const char *kGifExtensions[] = {"gif"};
constexpr FilterEntry kGifFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "GIF Image File"), "*.gif"}};
constexpr const char *kWebpExtensions[] = {"webp"};
constexpr FilterEntry kWebpFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "WebP Image File"), "*.webp"}};
constexpr const char *kTiffExtensions[] = {"tif", "tiff"};
constexpr FilterEntry kTiffFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "TIFF Image File"), "*.tif;*.tiff"}};
constexpr const char *kHeifExtensions[] = {"heic", "heif", "hif"};
constexpr FilterEntry kHeifFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "HEIF Image File"), "*.heic;*.heif;*.hif"}};
constexpr const char *kAvifExtensions[] = {"avif"};
constexpr FilterEntry kAvifFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "AVIF Image File"), "*.avif"}};
constexpr const char *kJxlExtensions[] = {"jxl"};
constexpr FilterEntry kJxlFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "JPEG XL Image File"), "*.jxl"}};

// The row order sets the order of the dialog's entries. It also sets lookup order, since
// pictureFormat returns the first row whose extensions match.
constexpr PictureFormat kFormats[] = {
    {PictureKind::Jpeg, kJpegExtensions, kJpegFilter, readJpeg},
    {PictureKind::Bitmap, kBitmapExtensions, kBitmapFilter, readBitmap},
    {PictureKind::Png, kPngExtensions, kPngFilter, readPng},
    {PictureKind::Gif, kGifExtensions, kGifFilter, readGif},
    {PictureKind::Webp, kWebpExtensions, kWebpFilter, readWebp},
    {PictureKind::Tiff, kTiffExtensions, kTiffFilter, readTiff},
    {PictureKind::Heif, kHeifExtensions, kHeifFilter, readHeif},
    {PictureKind::Avif, kAvifExtensions, kAvifFilter, readAvif},
    {PictureKind::Jxl, kJxlExtensions, kJxlFilter, readJxl},
};

} // namespace

std::span<const PictureFormat> pictureFormats()
{
    return kFormats;
}

QString pictureExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The dot is searched in the file name only, so a dot in a directory name is ignored. For
    // example, "archive.tar.gz" gives "gz", ".png" gives "png" and "README" gives an empty string.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

const PictureFormat *pictureFormat(const QString &path)
{
    const QString extension = pictureExtension(path);
    for (const PictureFormat &format : kFormats)
        for (const char *name : format.extensions)
            if (extension.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
                return &format;
    return nullptr;
}

PictureKind pictureKind(const QString &path)
{
    const PictureFormat *format = pictureFormat(path);
    return format ? format->kind : PictureKind::Unknown;
}

QString pictureFilter(const std::function<QString(const char *)> &shownName,
                      std::span<const FilterEntry> extra)
{
    // `all` gathers the patterns for "All". `entries` gathers pairs of pipe-separated fields: the
    // shown text "name (patterns)" followed by the bare patterns.
    QStringList all;
    QStringList entries;
    for (const PictureFormat &format : kFormats)
        for (const FilterEntry &entry : format.filter) {
            // The entries' patterns go in as listed, without a duplicate check. The loop below
            // then adds only the extensions that no entry names, so "*.jpe" and "*.jfif" land
            // after every entry's patterns.
            all << QString::fromLatin1(entry.patterns).split(u';');
            const QString patterns = QString::fromLatin1(entry.patterns);
            entries << shownName(entry.name) + QStringLiteral(" (") + patterns + u')' << patterns;
        }
    for (const PictureFormat &format : kFormats)
        for (const char *name : format.extensions) {
            const QString pattern = QStringLiteral("*.") + QLatin1StringView(name);
            if (!all.contains(pattern))
                all << pattern;
        }
    // Extra patterns join "All" only when they are new. Their entries still follow all the
    // formats' own entries.
    for (const FilterEntry &entry : extra) {
        const QString patterns = QString::fromLatin1(entry.patterns);
        for (const QString &pattern : patterns.split(u';'))
            if (!all.contains(pattern))
                all << pattern;
        entries << shownName(entry.name) + QStringLiteral(" (") + patterns + u')' << patterns;
    }
    // The joined list is used twice: once inside the shown "All (…)" text and once as its pattern
    // field. This gives "All (*.jpg;…)|*.jpg;…|JPEG Image File (*.jpg)|*.jpg|…".
    const QString joined = all.join(u';');
    return shownName(QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "All")) + QStringLiteral(" (") +
           joined + QStringLiteral(")|") + joined + u'|' + entries.join(u'|');
}

PictureRegion decodePicture(PictureKind kind, QByteArrayView bytes, const AreaChooser &choose)
{
    for (const PictureFormat &format : kFormats)
        if (format.kind == kind) {
            // fromRawData does not copy, so `held` points into `bytes`. Those bytes must stay
            // alive until the reader returns. The device is opened read-only.
            QByteArray held = QByteArray::fromRawData(bytes.data(), bytes.size());
            QBuffer device(&held);
            device.open(QIODevice::ReadOnly);
            return format.read(device, choose);
        }
    // This is reached only when no row has the kind, for example PictureKind::Unknown.
    throw Error(QStringLiteral("Unknown picture file extension ()"));
}

} // namespace tavrenel::preview
