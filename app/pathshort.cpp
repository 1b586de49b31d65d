#include "app/pathshort.h"

#include <QDir>
#include <QStringList>

namespace tavrenel::app {

namespace {

struct SplitPath
{
    QString root;        // "/", "C:\" or empty for a relative path
    QStringList folders; // the rest, first to last
};

SplitPath splitPath(const QString &folder)
{
    const QChar sep = QDir::separator();
    QString path = QDir::toNativeSeparators(folder);
    SplitPath split;
    if (path.startsWith(sep)) {
        split.root = sep;
    } else {
        const qsizetype first = path.indexOf(sep);
        if (first > 0 && path.at(first - 1) == QLatin1Char(':'))
            split.root = path.left(first + 1);
    }
    path.remove(0, split.root.size());
    split.folders = path.split(sep, Qt::SkipEmptyParts);
    return split;
}

} // namespace

QString MinimizeName(const QString &folder, int maxWidth, const TextWidth &width)
{
    const QChar sep = QDir::separator();
    const QString dots = QStringLiteral("...");
    const SplitPath split = splitPath(folder);
    if (split.folders.isEmpty())
        return split.root;

    // Candidates from the full path to the bare last name; the first that
    // fits wins, and the last one is taken even when it does not fit.
    QStringList candidates{split.root + split.folders.join(sep)};
    const qsizetype count = split.folders.size();
    for (qsizetype dropped = 1; dropped < count; ++dropped)
        candidates << split.root + dots + sep + split.folders.mid(dropped).join(sep);
    if (count > 1 && !split.root.isEmpty())
        candidates << dots + sep + split.folders.last();
    candidates << split.folders.last();

    for (const QString &candidate : candidates)
        if (width(candidate) <= maxWidth)
            return candidate;
    return candidates.last();
}

} // namespace tavrenel::app
