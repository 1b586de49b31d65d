#pragma once

// What the tests of the strip-set save and of the whole-or-nothing writer
// share: the golden files, a snapshot of a folder, an earlier set to replace
// and a temporary folder for each test.

#include "base/bitmap.h"
#include "preview/strips.h"
#include "support/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tavrenel::testing {

// A committed golden strip file (tests/export/data).
inline QByteArray goldenFile(const char *name)
{
    return readFile(QStringLiteral(TAVRENEL_TEST_DATA "/") + QLatin1String(name));
}

// Every entry under a folder, by relative path: a file's bytes, or a marker
// for a folder. Hidden entries count too, so a left-over temporary shows.
using Snapshot = std::map<QString, QByteArray>;

inline Snapshot snapshot(const QString &root)
{
    Snapshot entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        entries[relative] = it.fileInfo().isDir() ? QByteArray("<folder>") : readFile(path);
    }
    return entries;
}

inline std::vector<QString> names(const Snapshot &entries)
{
    std::vector<QString> result;
    for (const auto &[name, bytes] : entries)
        result.push_back(name);
    return result;
}

// A flat green set, to tell files of an earlier save from the golden ones.
inline tavrenel::preview::StripSet earlierStrips()
{
    QImage flat(128, 128, tavrenel::kBitmapFormat);
    flat.fill(qRgb(10, 200, 30));
    tavrenel::preview::StripSet set;
    set.cut(flat);
    for (const tavrenel::preview::StripGeometry &g : tavrenel::preview::kStrips)
        set.adjust(g.strip, 0);
    return set;
}

// A temporary folder of its own for every test.
class SaveFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Folders made read-only by a case must be writable again for cleanup.
    void TearDown() override
    {
        QDirIterator it(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::setPermissions(it.next(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
};

} // namespace tavrenel::testing
