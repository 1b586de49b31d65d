/*
 * Reads, checks, writes and loads project files. ProjectReader keeps the project's path and turns
 * each fault into one tavrenel::Error naming the file and the dotted key, and parseProject walks
 * the JSON from the top, stopping at the first bad value, to fill a Project. readProject caps the
 * bytes read before parsing; projectText and saveProject build the same keys back, storing the
 * picture relative to the project's folder only when it lies below it. loadProjectPicture places
 * the picture and rewords only placement errors so they name the project file.
 */
#include "export/project.h"

#include "base/error.h"
#include "export/wholewriter.h"
#include "handset/skin.h"
#include "preview/limits.h"
#include "preview/openfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace tavrenel::exporting {

namespace {

// Paths in messages use the platform's separators, while Project keeps "/".
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Reads the values of one project text, refusing the first fault it finds
// with a message naming the file and the key.
class ProjectReader
{
public:
    explicit ProjectReader(const QString &projectPath) : m_path(projectPath) {}

    // Picks the arg() call whose argument count matches the highest placeholder in the form, so
    // every placeholder is filled and none is left over; %1 is always the project path.
    [[noreturn]] void fail(const QString &form, const QString &key, const QString &detail = {},
                           const QString &last = {}) const
    {
        // One pass of arg(), so that a name holding "%2" stays as it is.
        if (form.contains(QLatin1String("%4")))
            throw Error(form.arg(shown(m_path), key, detail, last));
        if (form.contains(QLatin1String("%3")))
            throw Error(form.arg(shown(m_path), key, detail));
        if (form.contains(QLatin1String("%2")))
            throw Error(form.arg(shown(m_path), key));
        throw Error(form.arg(shown(m_path)));
    }

    // Only an absent key fails here; null or a wrong type is left to the caller's own check. A
    // nested key is reported as "parent.name".
    QJsonValue required(const QJsonObject &object, const QString &parent, const char *name) const
    {
        const QString key =
            parent.isEmpty() ? QLatin1String(name) : parent + u'.' + QLatin1String(name);
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined())
            fail(QStringLiteral("Project file %1: \"%2\" is missing"), key);
        return value;
    }

    // Used for top-level keys only, so the reported key is the bare name.
    QJsonObject object(const QJsonObject &in, const char *name) const
    {
        const QJsonValue value = required(in, {}, name);
        if (!value.isObject())
            fail(QStringLiteral("Project file %1: \"%2\" must be an object"), QLatin1String(name));
        return value.toObject();
    }

    int wholeNumber(const QJsonObject &in, const QString &parent, const char *name, int min,
                    int max) const
    {
        const QJsonValue value = required(in, parent, name);
        const double number = value.toDouble();
        if (!value.isDouble() || number != std::floor(number) || number < min || number > max)
            fail(QStringLiteral("Project file %1: \"%2\" must be a whole number from %3 to %4"),
                 keyOf(parent, name), QString::number(min), QString::number(max));
        return int(number);
    }

    static QString keyOf(const QString &parent, const char *name)
    {
        return parent.isEmpty() ? QString::fromLatin1(name) : parent + u'.' + QLatin1String(name);
    }

private:
    // The project path as the caller gave it, shown in every message.
    QString m_path;
};

// Listed in the message for a bad turn or dithering value.
constexpr const char *kTurnWords = "0, 90, 180, 270";
constexpr const char *kDitheringWords = "\"none\", \"ordered\", \"diffusion\"";

QString oneOf()
{
    return QStringLiteral("Project file %1: \"%2\" must be one of %3");
}

} // namespace

// Checks run in the order format, version, picture, placement, positions, pattern, dithering, so
// the first bad key in that order is the one reported.
Project parseProject(const QByteArray &text, const QString &projectPath)
{
    const ProjectReader reader(projectPath);
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        reader.fail(QStringLiteral("Project file %1 is not valid JSON (at byte %2)"),
                    QString::number(parsed.offset));
    // A valid array or scalar is still refused here; the placeholder count makes the message carry
    // only the path.
    if (!document.isObject())
        reader.fail(QStringLiteral("Project file %1 does not hold a JSON object"), {});
    const QJsonObject top = document.object();

    const QJsonValue format = reader.required(top, {}, "format");
    // A missing-typed format (number, null) reads as an empty string and so fails the same
    // comparison.
    if (format.toString() != QLatin1String(kProjectFormat))
        reader.fail(oneOf(), QStringLiteral("format"), u'"' + QLatin1String(kProjectFormat) + u'"');
    const QJsonValue version = reader.required(top, {}, "version");
    const double versionNumber = version.toDouble();
    // A whole version above kProjectVersion gets its own message: version 2 reports "newer than
    // this program reads", while 1.5, 0 or the string "1" fall to the next test and report "must
    // be one of 1".
    if (version.isDouble() && versionNumber == std::floor(versionNumber) &&
        versionNumber > kProjectVersion)
        reader.fail(QStringLiteral("Project file %1: \"%2\" is %3, newer than this program reads"),
                    QStringLiteral("version"), QString::number(versionNumber, 'g', 17));
    if (!version.isDouble() || versionNumber != kProjectVersion)
        reader.fail(oneOf(), QStringLiteral("version"), QString::number(kProjectVersion));

    Project project;
    const QJsonValue picture = reader.required(top, {}, "picture");
    if (!picture.isString() || picture.toString().isEmpty())
        reader.fail(QStringLiteral("Project file %1: \"%2\" must be a file name"),
                    QStringLiteral("picture"));
    // A relative picture lies below the project file's folder, or beside it
    // through "..".
    const QString named = QDir::fromNativeSeparators(picture.toString());
    // Example: project /work/p.tavrenel with "../pics/a.jpg" gives /work/../pics/a.jpg, cleaned to
    // /pics/a.jpg; backslashes in the text are turned to "/" first.
    project.picture =
        QDir::cleanPath(QFileInfo(named).isAbsolute()
                            ? named
                            : QFileInfo(projectPath).absoluteDir().absoluteFilePath(named));

    const QJsonObject placement = reader.object(top, "placement");
    const QString placementKey = QStringLiteral("placement");
    const QJsonValue turn = reader.required(placement, placementKey, "turn");
    // The size test comes before the int cast so a huge whole number cannot overflow it; isTurn
    // then decides among the whole values from -270 to 270.
    if (!turn.isDouble() || turn.toDouble() != std::floor(turn.toDouble()) ||
        std::abs(turn.toDouble()) > 270 || !preview::isTurn(int(turn.toDouble())))
        reader.fail(oneOf(), QStringLiteral("placement.turn"), QLatin1String(kTurnWords));
    project.placement.turn = int(turn.toDouble());
    const QJsonValue scale = reader.required(placement, placementKey, "scale");
    // The negated comparisons make any value not inside the range fail, NaN included.
    if (!scale.isDouble() || !(scale.toDouble() >= preview::kMinScale) ||
        !(scale.toDouble() <= preview::kMaxScale))
        reader.fail(QStringLiteral("Project file %1: \"%2\" must be a number from %3 to %4"),
                    QStringLiteral("placement.scale"), QString::number(preview::kMinScale, 'g', 17),
                    QString::number(preview::kMaxScale, 'g', 17));
    project.placement.scale = scale.toDouble();
    const QJsonValue at = reader.required(placement, placementKey, "at");
    // toArray() of a non-array is empty, so point can be built before the type check; the indexed
    // reads happen only after size 2 is confirmed.
    const QJsonArray point = at.toArray();
    if (!at.isArray() || point.size() != 2 || !point[0].isDouble() || !point[1].isDouble() ||
        !std::isfinite(point[0].toDouble()) || !std::isfinite(point[1].toDouble()))
        reader.fail(QStringLiteral("Project file %1: \"%2\" must be two numbers [x, y]"),
                    QStringLiteral("placement.at"));
    project.placement.at = QPointF(point[0].toDouble(), point[1].toDouble());

    const QJsonObject positions = reader.object(top, "positions");
    const QString positionsKey = QStringLiteral("positions");
    project.positions.title = reader.wholeNumber(positions, positionsKey, "title", -200, 200);
    project.positions.backgrnd = reader.wholeNumber(positions, positionsKey, "backgrnd", -200, 200);
    project.positions.soft = reader.wholeNumber(positions, positionsKey, "soft", -200, 200);

    // The file counts patterns from 1; Project stores 0 to 3.
    project.pattern = reader.wholeNumber(top, {}, "pattern", 1, 4) - 1;

    const QJsonValue dithering = reader.required(top, {}, "dithering");
    // A non-string reads as an empty name here, and isString() refuses it whatever
    // ditheringFromName returns.
    const auto chosen = handset::ditheringFromName(dithering.toString());
    if (!dithering.isString() || !chosen)
        reader.fail(oneOf(), QStringLiteral("dithering"), QLatin1String(kDitheringWords));
    // Safe to dereference: fail never returns.
    project.dithering = *chosen;
    return project;
}

Project readProject(const QString &path)
{
    QFile file;
    preview::openRegularFile(file, path);
    // Reading one byte past the limit tells an over-long file apart from one exactly at the limit
    // without reading the rest of it.
    const QByteArray text = file.read(preview::limits::kMaxProjectFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Stream read error"));
    if (text.size() > preview::limits::kMaxProjectFileBytes)
        throw Error(QStringLiteral("Project file %1 is more than %2 bytes long")
                        .arg(shown(path))
                        .arg(preview::limits::kMaxProjectFileBytes));
    return parseProject(text, path);
}

QByteArray projectText(const Project &project, const QString &projectPath)
{
    const QDir folder = QFileInfo(projectPath).absoluteDir();
    const QString relative = folder.relativeFilePath(project.picture);
    // relativeFilePath may return an absolute path when no relative one exists, hence
    // isRelative(). Example: project /work/p.tavrenel and picture /work/photos/a.jpg store
    // "photos/a.jpg"; /pics/a.jpg gives "../pics/a.jpg" and is stored absolute. A name like "..x"
    // does not count as climbing.
    const bool below = QFileInfo(relative).isRelative() && relative != QLatin1String("..") &&
                       !relative.startsWith(QLatin1String("../"));
    QJsonObject placement{
        {QStringLiteral("turn"), project.placement.turn},
        {QStringLiteral("scale"), project.placement.scale},
        {QStringLiteral("at"), QJsonArray{project.placement.at.x(), project.placement.at.y()}},
    };
    QJsonObject positions{
        {QStringLiteral("title"), project.positions.title},
        {QStringLiteral("backgrnd"), project.positions.backgrnd},
        {QStringLiteral("soft"), project.positions.soft},
    };
    const QJsonObject top{
        {QStringLiteral("format"), QLatin1String(kProjectFormat)},
        {QStringLiteral("version"), kProjectVersion},
        {QStringLiteral("picture"), below ? relative : project.picture},
        {QStringLiteral("placement"), placement},
        {QStringLiteral("positions"), positions},
        {QStringLiteral("pattern"), project.pattern + 1},
        {QStringLiteral("dithering"), handset::ditheringName(project.dithering)},
    };
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

void saveProject(const Project &project, const QString &path)
{
    // The absolute path makes the relative picture path start at the folder the file is actually
    // written into.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    writeWholeOrNothing({{shown(absolute), projectText(project, absolute)}});
}

preview::PlacedPicture loadProjectPicture(const Project &project, const QString &projectPath,
                                          preview::ProfileUse profiles)
{
    // Only PlacementError is reworded; every other exception, including the loader's own errors,
    // passes through unchanged.
    try {
        return handset::loadPlaced(project.picture, project.placement, profiles);
    } catch (const preview::PlacementError &error) {
        throw Error(QStringLiteral("Project file %1: \"placement\" does not suit the picture: %2")
                        .arg(shown(projectPath), error.message()));
    }
}

} // namespace tavrenel::exporting
