#include "export/wholewriter.h"

#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

namespace tavrenel::exporting {

namespace {

// A save takes a few milliseconds; a lock held longer than this belongs to a
// save that is stuck, and QLockFile removes the lock of a process that has gone.
constexpr int kLockWaitMilliseconds = 20000;
// A lock file without the holder's details (its process was killed between
// creating it and writing them) is taken for stale once it is this old.
// Age alone never takes a lock from a running save: QLockFile removes a
// stale lock only when it can take the file's own system lock, which the
// holder keeps while it runs.
constexpr int kStaleLockMilliseconds = 2000;
constexpr qint64 kCopyChunk = 64 * 1024;
// How long a chain of symbolic links from a target is followed; a longer
// one is taken for a loop, and the link named is replaced itself.
constexpr int kLinkDepth = 128;

const QLatin1String kRecordHeader("tavrenel-edit commit 1");
const QLatin1String kStateCommit("commit");
const QLatin1String kStateRollback("rollback");
const QLatin1String kNoBackup("-");

[[noreturn]] void cannotCreate(const QString &path)
{
    throw Error(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
}

[[noreturn]] void writeError()
{
    throw Error(QStringLiteral("Stream write error"));
}

QString workFileName(const char *kind, std::size_t index)
{
    return QLatin1String(kWorkFilePrefix) + QLatin1String(kind) + u'.' + QString::number(index);
}

// Where a save to `path` lands: like QSaveFile, through symbolic links to
// the file they name.
QString finalPath(const QString &path)
{
    QFileInfo info(path);
    int depth = kLinkDepth;
    while (--depth > 0 && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return QDir::cleanPath(depth > 0 ? info.absoluteFilePath()
                                     : QFileInfo(path).absoluteFilePath());
}

// What can still go wrong between a complete temporary file and its rename,
// checked for every target before the first one is replaced. Only a regular
// file is replaced: a folder, pipe or device of that name stays.
bool canReplace(const QString &path)
{
    const QFileInfo target(path);
    if (target.exists() && (!target.isFile() || !target.isWritable()))
        return false;
    const QFileInfo folder(target.absolutePath());
    return folder.isDir() && folder.isWritable();
}

enum class WriteResult { Done, CannotCreate, ShortWrite };

// Writes a file completely under a new name, flushed to the disk.
WriteResult writeComplete(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    // Unbuffered, so that a write cut short by the file system shows in
    // write()'s count here rather than in a later flush.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return WriteResult::CannotCreate;
    if (out.write(bytes) != bytes.size() || out.error() != QFileDevice::NoError)
        return WriteResult::ShortWrite;
    return out.commit() ? WriteResult::Done : WriteResult::CannotCreate;
}

// Copies a regular file byte for byte, with its permissions.
WriteResult copyComplete(const QString &from, const QString &to)
{
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return WriteResult::CannotCreate;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return WriteResult::CannotCreate;
        if (out.write(chunk) != chunk.size())
            return WriteResult::ShortWrite;
    }
    if (!out.commit())
        return WriteResult::CannotCreate;
    return QFile::setPermissions(to, QFile::permissions(from)) ? WriteResult::Done
                                                               : WriteResult::CannotCreate;
}

// One line of the commit record: a target, the complete file that replaces
// it, and the copy of what it held (none when it did not exist). All three
// are names inside the record's folder.
struct RecordEntry
{
    QString target;
    QString fresh;
    QString backup; // empty: the target did not exist
};

struct Record
{
    QString state; // kStateCommit or kStateRollback
    std::vector<RecordEntry> entries;
};

QByteArray encodeName(const QString &name)
{
    return name.toUtf8().toPercentEncoding();
}

QString decodeName(const QByteArray &field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

bool writeRecord(const QDir &folder, const Record &record)
{
    QByteArray text = QByteArray(kRecordHeader.data(), kRecordHeader.size()) + '\n' +
                      record.state.toLatin1() + '\n';
    for (const RecordEntry &entry : record.entries)
        text += encodeName(entry.target) + '\t' + encodeName(entry.fresh) + '\t' +
                (entry.backup.isEmpty() ? QByteArray("-") : encodeName(entry.backup)) + '\n';
    return writeComplete(folder.filePath(QLatin1String(kCommitFileName)), text) ==
           WriteResult::Done;
}

std::optional<Record> readRecord(const QDir &folder)
{
    QFile file(folder.filePath(QLatin1String(kCommitFileName)));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 3 || lines[0] != kRecordHeader.data() || !lines.back().isEmpty())
        return std::nullopt;
    Record record;
    record.state = QString::fromLatin1(lines[1]);
    if (record.state != kStateCommit && record.state != kStateRollback)
        return std::nullopt;
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 3)
            return std::nullopt;
        const bool none = fields[2] == kNoBackup.data();
        const RecordEntry entry{decodeName(fields[0]), decodeName(fields[1]),
                                none ? QString() : decodeName(fields[2])};
        // Only plain names inside the folder, and only the save's own work files.
        for (const QString &name : {entry.target, entry.fresh, entry.backup})
            if (name.contains(u'/') || name.contains(QDir::separator()) || name == u".." ||
                name == u".")
                return std::nullopt;
        if (!entry.fresh.startsWith(QLatin1String(kWorkFilePrefix)) ||
            (!none && !entry.backup.startsWith(QLatin1String(kWorkFilePrefix))))
            return std::nullopt;
        record.entries.push_back(entry);
    }
    return record;
}

// Undoes the replacements of a record, last first: a target with a copy gets
// it back; a target that did not exist before is removed once its new file
// has been moved there. Entries already undone are passed over.
bool rollBack(const QDir &folder, const Record &record, const ReplaceFile &replace)
{
    for (auto it = record.entries.rbegin(); it != record.entries.rend(); ++it) {
        const QString target = folder.filePath(it->target);
        if (!it->backup.isEmpty()) {
            const QString backup = folder.filePath(it->backup);
            if (QFileInfo::exists(backup) && !replace(backup, target))
                return false;
        } else if (!QFileInfo::exists(folder.filePath(it->fresh)) && QFileInfo(target).isFile() &&
                   !QFile::remove(target)) {
            return false;
        }
    }
    return true;
}

// Removes every work file of a save in the folder but the lock: the commit
// record first, so that what is left without one is never taken for a commit.
void removeWorkFiles(const QDir &folder)
{
    QFile::remove(folder.filePath(QLatin1String(kCommitFileName)));
    const QStringList names =
        folder.entryList({QLatin1String(kWorkFilePrefix) + u'*'},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names)
        if (!name.startsWith(QLatin1String(kLockFileName)))
            QFile::remove(folder.filePath(name));
}

// Brings the folder to a whole set before a new save: a commit that a killed
// save left is finished (or, where that fails, undone) and its work files
// are removed. False when the folder cannot be brought back to one set.
bool recover(const QDir &folder, const ReplaceFile &replace)
{
    if (std::optional<Record> record = readRecord(folder)) {
        if (record->state == kStateCommit) {
            bool finished = true;
            for (const RecordEntry &entry : record->entries) {
                const QString fresh = folder.filePath(entry.fresh);
                if (QFileInfo::exists(fresh) && !replace(fresh, folder.filePath(entry.target))) {
                    finished = false;
                    break;
                }
            }
            if (!finished) {
                record->state = kStateRollback;
                writeRecord(folder, *record);
            }
        }
        if (record->state == kStateRollback && !rollBack(folder, *record, replace))
            return false;
    }
    removeWorkFiles(folder);
    return true;
}

// One target of the save.
struct Target
{
    QString shown;  // the path as given, for messages
    QString path;   // where the bytes land
    QString fresh;  // the complete new file beside it
    QString backup; // the copy of what it held, empty when it did not exist
};

struct Folder
{
    QDir dir;
    std::vector<std::size_t> targets; // indices, in writing order
    std::unique_ptr<QLockFile> lock;
};

class Commit
{
public:
    Commit(const std::vector<OutputFile> &files, const ReplaceFile &replace);
    ~Commit();

    void run(const std::vector<OutputFile> &files);

private:
    void lockAndRecover();
    void prepare(const std::vector<OutputFile> &files);
    void writeRecords(const QString &state);
    void replaceAll();

    const ReplaceFile &m_replace;
    std::vector<Target> m_targets;
    std::map<QString, Folder> m_folders; // by absolute path: locked in this order
    bool m_leaveRecords = false;
};

Commit::Commit(const std::vector<OutputFile> &files, const ReplaceFile &replace)
    : m_replace(replace)
{
    for (std::size_t i = 0; i < files.size(); ++i) {
        Target target;
        target.shown = files[i].path;
        target.path = finalPath(files[i].path);
        const QString folder = QFileInfo(target.path).absolutePath();
        Folder &entry = m_folders[folder];
        entry.dir = QDir(folder);
        target.fresh = entry.dir.filePath(workFileName("new", entry.targets.size()));
        entry.targets.push_back(i);
        m_targets.push_back(target);
    }
}

Commit::~Commit()
{
    // Whatever happened, the work files go; an undo that failed half-way
    // keeps its record, for the next save to finish.
    for (auto &[path, folder] : m_folders)
        if (folder.lock && folder.lock->isLocked() && !m_leaveRecords)
            removeWorkFiles(folder.dir);
}

void Commit::lockAndRecover()
{
    for (auto &[path, folder] : m_folders) {
        const QString first = m_targets[folder.targets.front()].shown;
        if (!folder.dir.exists())
            cannotCreate(first);
        const QString lockPath = folder.dir.filePath(QLatin1String(kLockFileName));
        auto lock = std::make_unique<QLockFile>(lockPath);
        lock->setStaleLockTime(kStaleLockMilliseconds);
        if (!lock->tryLock(kLockWaitMilliseconds)) {
            if (lock->error() == QLockFile::LockFailedError)
                cannotCreate(lockPath);
            cannotCreate(first);
        }
        folder.lock = std::move(lock);
        if (!recover(folder.dir, m_replace)) {
            m_leaveRecords = true;
            cannotCreate(first);
        }
    }
}

void Commit::prepare(const std::vector<OutputFile> &files)
{
    for (std::size_t i = 0; i < files.size(); ++i) {
        switch (writeComplete(m_targets[i].fresh, files[i].bytes)) {
        case WriteResult::Done:
            break;
        case WriteResult::CannotCreate:
            cannotCreate(m_targets[i].shown);
        case WriteResult::ShortWrite:
            writeError();
        }
    }

    for (const Target &target : m_targets)
        if (!canReplace(target.path))
            cannotCreate(target.shown);

    // The new file keeps the permissions of the one it replaces; the copy of
    // that file is what a failed or killed save puts back.
    for (auto &[path, folder] : m_folders) {
        for (std::size_t n = 0; n < folder.targets.size(); ++n) {
            Target &target = m_targets[folder.targets[n]];
            if (!QFileInfo(target.path).isFile())
                continue;
            target.backup = folder.dir.filePath(workFileName("old", n));
            switch (copyComplete(target.path, target.backup)) {
            case WriteResult::Done:
                break;
            case WriteResult::CannotCreate:
                cannotCreate(target.shown);
            case WriteResult::ShortWrite:
                writeError();
            }
            if (!QFile::setPermissions(target.fresh, QFile::permissions(target.path)))
                cannotCreate(target.shown);
        }
    }
}

void Commit::writeRecords(const QString &state)
{
    for (auto &[path, folder] : m_folders) {
        Record record{state, {}};
        for (std::size_t index : folder.targets) {
            const Target &target = m_targets[index];
            record.entries.push_back(
                {QFileInfo(target.path).fileName(), QFileInfo(target.fresh).fileName(),
                 target.backup.isEmpty() ? QString() : QFileInfo(target.backup).fileName()});
        }
        if (!writeRecord(folder.dir, record) && state == kStateCommit)
            cannotCreate(m_targets[folder.targets.front()].shown);
    }
}

void Commit::replaceAll()
{
    std::size_t done = 0;
    for (; done < m_targets.size(); ++done)
        if (!m_replace(m_targets[done].fresh, m_targets[done].path))
            break;
    if (done == m_targets.size())
        return;

    // Put back what was replaced, last first, before saying anything. A save
    // killed during this finds "rollback" in the record and goes on with it.
    writeRecords(kStateRollback);
    for (std::size_t i = done; i-- > 0;) {
        const Target &target = m_targets[i];
        const bool undone = target.backup.isEmpty() ? QFile::remove(target.path)
                                                    : m_replace(target.backup, target.path);
        if (!undone)
            m_leaveRecords = true;
    }
    cannotCreate(m_targets[done].shown);
}

void Commit::run(const std::vector<OutputFile> &files)
{
    lockAndRecover();
    prepare(files);
    writeRecords(kStateCommit);
    replaceAll();
}

} // namespace

bool replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFileInfo(from).filesystemAbsoluteFilePath(),
                            QFileInfo(to).filesystemAbsoluteFilePath(), error);
    return !error;
}

void writeWholeOrNothing(const std::vector<OutputFile> &files, const ReplaceFile &replace)
{
    Commit commit(files, replace);
    commit.run(files);
}

} // namespace tavrenel::exporting
