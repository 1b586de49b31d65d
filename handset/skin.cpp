/*
 * Opens a skin, the three strip files of one pattern, as one screen-sized picture, and otherwise
 * hands a path to the preview picture readers. skinPattern decides by the file name alone which
 * road a path takes. skinMembers derives the three sibling paths from it, readSkin reads each with
 * readMember and stacks their rows into one screen, and loadPictureRegion cuts the chosen area
 * from that screen. Both loadPlaced overloads and loadOverview end in this loadPictureRegion, so a
 * skin opens wherever a picture does.
 */
#include "handset/skin.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "handset/stripfile.h"
#include "preview/openfile.h"
#include "preview/placement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <new>

namespace tavrenel::handset {

namespace {

// The filter's name is the editor's text, translated in its main window's
// context like the picture formats' names.
constexpr preview::FilterEntry kSkinFilter[] = {
    {QT_TRANSLATE_NOOP("tavrenel::app::TForm1", "Skins"), "*.ani"}};

// Reads one member: its size must be exactly its strip's.
QImage readMember(const QString &path, preview::Strip strip)
{
    // The length a member must have: its strip's height in rows of kStripFileRowBytes each, so it
    // depends only on the strip's height.
    const int bytes = preview::geometry(strip).height * kStripFileRowBytes;
    QFile file;
    preview::openRegularFile(file, path);
    // One byte more than the strip tells a longer file without reading it all.
    const QByteArray held = file.read(bytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Stream read error"));
    // A short file and one that reached the extra byte both stop here, so stripFileToBitmap only
    // ever sees exactly the strip's length.
    if (held.size() != bytes)
        throw Error(QStringLiteral("Strip file %1 is not %2 bytes long")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(bytes));
    return stripFileToBitmap(held, path);
}

} // namespace

std::optional<int> skinPattern(const QString &path)
{
    // Static, so the pattern is compiled once. Only the file name is matched, so a folder named
    // like a skin does not count. For example Title2.ANI gives 2, while soft4.ani gives nothing
    // because the digit is limited to 0-3.
    static const QRegularExpression name(QStringLiteral("^(?:title|backgrnd|soft)([0-3])\\.ani$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = name.match(QFileInfo(path).fileName());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

std::array<QString, 3> skinMembers(const QString &path)
{
    // A path that is not a skin's strip file falls back to pattern 0, so its members are the
    // title0, backgrnd0 and soft0 files of its folder.
    const int pattern = skinPattern(path).value_or(0);
    // The folder as the path gives it: a bare name stays in the current folder.
    const QString folder = QFileInfo(path).path();
    std::array<QString, 3> members;
    for (const preview::StripGeometry &g : preview::kStrips)
        members[std::size_t(g.strip)] = folder + u'/' + stripFileName(g.strip, pattern);
    return members;
}

QImage readSkin(const QString &path)
{
    const std::array<QString, 3> members = skinMembers(path);
    // The screen is allocated before any file is read, so a failed allocation reports as out of
    // memory rather than as a file error.
    QImage screen(preview::kScreenSize, preview::kScreenSize, kBitmapFormat);
    if (screen.isNull())
        throw std::bad_alloc();
    // Every member is read before the screen is put together: one that is
    // missing or of the wrong size refuses the whole set.
    std::array<QImage, 3> strips;
    for (const preview::StripGeometry &g : preview::kStrips)
        strips[std::size_t(g.strip)] = readMember(members[std::size_t(g.strip)], g.strip);
    // Each strip's rows go to the screen from its own top row. The copy takes kScreenSize pixels
    // per row, which is the width stripFileToBitmap gives every strip.
    for (const preview::StripGeometry &g : preview::kStrips) {
        const QImage &strip = strips[std::size_t(g.strip)];
        for (int y = 0; y < g.height; ++y)
            std::copy_n(reinterpret_cast<const QRgb *>(strip.constScanLine(y)),
                        preview::kScreenSize, reinterpret_cast<QRgb *>(screen.scanLine(g.top + y)));
    }
    return screen;
}

bool opensAsPicture(const QString &path)
{
    return preview::pictureKind(path) != preview::PictureKind::Unknown ||
           skinPattern(path).has_value();
}

QString openFilter(const std::function<QString(const char *)> &shownName)
{
    return preview::pictureFilter(shownName, kSkinFilter);
}

preview::PictureRegion loadPictureRegion(const QString &path, const preview::AreaChooser &choose,
                                         preview::ProfileUse profiles, preview::ColourNote *note)
{
    if (!skinPattern(path))
        return preview::loadPictureRegion(path, choose, profiles, note);
    // A skin has no colour profile to apply, so the note reports none whatever `profiles` asks.
    if (note)
        *note = preview::ColourNote::None;
    const QImage screen = readSkin(path);
    // Rotation 0: a skin carries no orientation, so the chosen area is cut straight from the
    // screen as stored.
    const preview::PictureInfo info{screen.size(), 0};
    return preview::regionOf(screen, info, choose(info));
}

preview::PlacedPicture loadPlaced(const QString &path, const preview::PlacementChooser &choose,
                                  preview::ProfileUse profiles)
{
    return preview::loadPlaced(path, choose, profiles, handset::loadPictureRegion);
}

preview::PlacedPicture loadPlaced(const QString &path, const preview::Placement &placement,
                                  preview::ProfileUse profiles)
{
    // The fixed placement is wrapped in a chooser that ignores the picture's information and
    // returns it for any file.
    return handset::loadPlaced(
        path, [&](const preview::PictureInfo &) { return placement; }, profiles);
}

preview::PictureRegion loadOverview(const QString &path, QSize bounds, preview::ProfileUse profiles)
{
    return handset::loadPictureRegion(
        path,
        [&](const preview::PictureInfo &info) { return preview::overviewArea(info.size, bounds); },
        profiles);
}

} // namespace tavrenel::handset
