// The whole-or-nothing writer: every file or none, a failed or killed write
// undone or finished, writes into one folder taking turns. Most cases write
// one pattern's strip files, whose bytes tell the golden set from an earlier
// one.
#include "base/error.h"
#include "export/save.h"
#include "export/wholewriter.h"
#include "preview/strips.h"

#include "savefolder.h"
#include "support/cases.h"
#include "support/golden_picture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrenel;

namespace {

using tavrenel::testing::earlierStrips;
using tavrenel::testing::goldenFile;
using tavrenel::testing::readFile;
using tavrenel::testing::Snapshot;
using tavrenel::testing::snapshot;

// Writes the strip files of one pattern of a strip set, whole or not at all.
void writeSet(const QString &folder, const preview::StripSet &strips, int pattern,
              const exporting::ReplaceFile &replace = exporting::replaceFile)
{
    exporting::writeWholeOrNothing(exporting::stripFiles(folder, strips, pattern), replace);
}

// The message of the save, or nothing when it succeeds. With a file size
// limit the save runs in a child process, so the limit binds only there.
std::optional<QString> trySave(const QString &folder, rlim_t fileSizeLimit = 0)
{
    const preview::StripSet strips = golden::strips();
    if (fileSizeLimit == 0) {
        try {
            writeSet(folder, strips, golden::kPattern);
        } catch (const Error &e) {
            return e.message();
        }
        return std::nullopt;
    }

    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("<pipe failed>");
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // A write past the limit then fails with EFBIG instead of killing us.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        QByteArray answer = "<saved>";
        try {
            writeSet(folder, strips, golden::kPattern);
        } catch (const Error &e) {
            answer = e.message().toUtf8();
        }
        const bool sent = write(fds[1], answer.constData(), size_t(answer.size())) == answer.size();
        _exit(sent ? 0 : 3);
    }
    close(fds[1]);
    QByteArray answer;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, qsizetype(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<child failed>");
    if (answer == "<saved>")
        return std::nullopt;
    return QString::fromUtf8(answer);
}

class WholeWriter : public tavrenel::testing::SaveFolder
{
};

// Each failure, made real in a folder that already holds an earlier save of
// the same pattern and an unrelated file. The save must report the failure
// and leave everything exactly as it was.
struct FailureCase
{
    const char *desc;
    // Changes the folder "skins" under root; returns the folder to save into.
    std::function<QString(const QString &root)> arrange;
    // The message, with "{root}" standing for the temporary folder.
    const char *message;
    rlim_t fileSizeLimit = 0;
    bool permissionBased = false;
};

class SaveFailure : public WholeWriter, public ::testing::WithParamInterface<FailureCase>
{
};

QString replaceWithFolder(const QString &root, const char *name)
{
    const QString skins = root + "/skins";
    QFile::remove(skins + "/" + name);
    QDir(skins).mkdir(QString::fromLatin1(name));
    return skins;
}

TEST_P(SaveFailure, ReportsAndChangesNothing)
{
    const FailureCase &c = GetParam();
    if (c.permissionBased && geteuid() == 0)
        GTEST_SKIP() << "running as root, which writes through read-only permissions";

    ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    writeSet(path("skins"), earlierStrips(), golden::kPattern);
    {
        QFile notes(path("skins/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("keep me\n");
    }
    const QString folder = c.arrange(dir.path());
    const Snapshot before = snapshot(dir.path());

    const std::optional<QString> message = trySave(folder, c.fileSizeLimit);

    ASSERT_TRUE(message.has_value()) << "the save succeeded";
    EXPECT_EQ(*message, QString::fromLatin1(c.message).replace("{root}", dir.path()));
    EXPECT_TRUE(snapshot(dir.path()) == before) << "the folder changed";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SaveFailure,
    ::testing::Values(
        FailureCase{"folder_named_like_the_title_file",
                    [](const QString &root) { return replaceWithFolder(root, "title1.ani"); },
                    "Cannot create file {root}/skins/title1.ani"},
        // The title is complete by then; it must not replace the earlier one.
        FailureCase{"folder_named_like_the_soft_file",
                    [](const QString &root) { return replaceWithFolder(root, "soft1.ani"); },
                    "Cannot create file {root}/skins/soft1.ani"},
        // Files go title, background, soft-key: the title is the one named.
        FailureCase{"title_reported_before_backgrnd",
                    [](const QString &root) {
                        replaceWithFolder(root, "backgrnd1.ani");
                        return replaceWithFolder(root, "title1.ani");
                    },
                    "Cannot create file {root}/skins/title1.ani"},
        FailureCase{"chosen_folder_removed", [](const QString &root) { return root + "/gone"; },
                    "Cannot create file {root}/gone/title1.ani"},
        FailureCase{"chosen_folder_is_a_file",
                    [](const QString &root) { return root + "/skins/notes.txt"; },
                    "Cannot create file {root}/skins/notes.txt/title1.ani"},
        // 5120 bytes of title fit under the limit; the background stops short.
        FailureCase{"file_size_limit_stops_the_background",
                    [](const QString &root) { return root + "/skins"; }, "Stream write error",
                    10000},
        FailureCase{"file_size_limit_stops_the_title",
                    [](const QString &root) { return root + "/skins"; }, "Stream write error",
                    4096},
        FailureCase{"read_only_folder",
                    [](const QString &root) {
                        QFile::setPermissions(root + "/skins", QFile::ReadOwner | QFile::ExeOwner);
                        return root + "/skins";
                    },
                    "Cannot create file {root}/skins/title1.ani", 0, true},
        FailureCase{"read_only_backgrnd_file",
                    [](const QString &root) {
                        QFile::setPermissions(root + "/skins/backgrnd1.ani", QFile::ReadOwner);
                        return root + "/skins";
                    },
                    "Cannot create file {root}/skins/backgrnd1.ani", 0, true}),
    tavrenel::testing::caseName);

// A set of strip files in the folder, told apart by its contents.
enum class SetState { Golden, Earlier, Mixed };

std::ostream &operator<<(std::ostream &os, SetState state)
{
    return os << (state == SetState::Golden    ? "golden"
                  : state == SetState::Earlier ? "earlier"
                                               : "mixed");
}

// The earlier set is flat green (10,200,30), packed 0x0E43 (see
// PatternsSitSideBySide); the golden set is the committed files.
SetState setIn(const QString &folder)
{
    int goldenFiles = 0, earlierFiles = 0;
    for (const char *name : {"title1.ani", "backgrnd1.ani", "soft1.ani"}) {
        const QByteArray bytes = readFile(folder + "/" + name);
        if (bytes == goldenFile(name))
            ++goldenFiles;
        else if (!bytes.isEmpty() && bytes.size() % 256 == 0 &&
                 bytes.count(QByteArray("\x43\x0e", 2)) == bytes.size() / 2)
            ++earlierFiles;
    }
    return goldenFiles == 3    ? SetState::Golden
           : earlierFiles == 3 ? SetState::Earlier
                               : SetState::Mixed;
}

// The entries a save may leave in the folder: the strip files and the
// user's own; no lock, commit record or copy.
QStringList visibleAndHidden(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The real rename, failing at the chosen calls instead (counted from 1).
class FailingRenames
{
public:
    explicit FailingRenames(std::vector<int> failing) : m_failing(std::move(failing)) {}

    bool operator()(const QString &from, const QString &to)
    {
        ++m_calls;
        if (std::find(m_failing.begin(), m_failing.end(), m_calls) != m_failing.end())
            return false;
        return exporting::replaceFile(from, to);
    }

private:
    std::vector<int> m_failing;
    int m_calls = 0;
};

struct RenameFailureCase
{
    const char *desc;
    std::vector<int> failingCalls;
    bool earlierSave; // the folder already holds a set of the pattern
    const char *reported;
};

class SaveRenameFailure : public WholeWriter,
                          public ::testing::WithParamInterface<RenameFailureCase>
{
};

// A rename that fails after others succeeded: the targets replaced so far
// get their earlier bytes back before the error is reported, and the folder
// is exactly as before, hidden entries included.
TEST_P(SaveRenameFailure, PutsBackWhatWasReplaced)
{
    const RenameFailureCase &c = GetParam();
    ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    const QString folder = path("skins");
    if (c.earlierSave)
        writeSet(folder, earlierStrips(), golden::kPattern);
    {
        QFile notes(path("skins/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("keep me\n");
    }
    const Snapshot before = snapshot(dir.path());

    QString message = QStringLiteral("(saved)");
    try {
        writeSet(folder, golden::strips(), golden::kPattern, FailingRenames(c.failingCalls));
    } catch (const Error &e) {
        message = e.message();
    }

    EXPECT_EQ(message,
              QStringLiteral("Cannot create file %1/skins/%2").arg(dir.path(), c.reported));
    EXPECT_TRUE(snapshot(dir.path()) == before) << "the folder changed";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SaveRenameFailure,
    ::testing::Values(
        RenameFailureCase{"first_rename_over_earlier_set", {1}, true, "title1.ani"},
        RenameFailureCase{"second_rename_over_earlier_set", {2}, true, "backgrnd1.ani"},
        RenameFailureCase{"third_rename_over_earlier_set", {3}, true, "soft1.ani"},
        RenameFailureCase{"first_rename_into_empty_folder", {1}, false, "title1.ani"},
        RenameFailureCase{"second_rename_into_empty_folder", {2}, false, "backgrnd1.ani"},
        RenameFailureCase{"third_rename_into_empty_folder", {3}, false, "soft1.ani"}),
    tavrenel::testing::caseName);

// When putting back fails too, the commit record stays; the next save into
// the folder (of another pattern here) finishes putting back first.
TEST_F(WholeWriter, UndoThatFailedIsFinishedByTheNextSave)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    const QString folder = path("skins");
    writeSet(folder, earlierStrips(), golden::kPattern);

    // Rename 3 (soft) fails, and so does rename 4: putting back the background.
    EXPECT_THROW(writeSet(folder, golden::strips(), golden::kPattern, FailingRenames({3, 4})),
                 Error);
    ASSERT_TRUE(QFileInfo::exists(folder + "/" + exporting::kCommitFileName));

    writeSet(folder, earlierStrips(), 3);

    EXPECT_EQ(setIn(folder), SetState::Earlier);
    const QStringList expected{"backgrnd1.ani", "backgrnd3.ani", "soft1.ani",
                               "soft3.ani",     "title1.ani",    "title3.ani"};
    EXPECT_EQ(visibleAndHidden(folder), expected);
}

// What a killed save leaves before its commit record, however it looks, is
// thrown away by the next save; the earlier set stays.
TEST_F(WholeWriter, LeftoversWithoutARecordAreRemoved)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    const QString folder = path("skins");
    writeSet(folder, earlierStrips(), golden::kPattern);
    for (const char *name : {".tavrenel-edit.new.0", ".tavrenel-edit.old.1",
                             ".tavrenel-edit.new.2.Xy12Ab", ".tavrenel-edit.commit.Qr34St"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }

    writeSet(folder, earlierStrips(), 3);

    EXPECT_EQ(setIn(folder), SetState::Earlier);
    EXPECT_EQ(visibleAndHidden(folder).size(), 6);
}

class KilledSave : public WholeWriter, public ::testing::WithParamInterface<int>
{
};

// A save stopped dead after k of its three renames (k = 0: after its commit
// record, before the first), with its lock still on the folder. Until the
// next save the folder may hold a mixed set; the next save into the folder,
// here of another pattern, first finishes the killed one: one whole set,
// the new one, and nothing of the killed save left.
TEST_P(KilledSave, NextSaveFinishesIt)
{
    const int k = GetParam();
    ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    const QString folder = path("skins");
    writeSet(folder, earlierStrips(), golden::kPattern);

    const pid_t child = fork();
    if (child == 0) {
        int done = 0;
        const auto stopAfterK = [&done, k](const QString &from, const QString &to) {
            if (done == k)
                std::raise(SIGKILL);
            const bool ok = exporting::replaceFile(from, to);
            if (++done == k)
                std::raise(SIGKILL);
            return ok;
        };
        try {
            writeSet(folder, golden::strips(), golden::kPattern, stopAfterK);
        } catch (...) {
        }
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(QFileInfo::exists(folder + "/" + exporting::kCommitFileName));
    if (k == 1 || k == 2) {
        EXPECT_EQ(setIn(folder), SetState::Mixed) << "the kill came too early or too late";
    }

    const auto start = std::chrono::steady_clock::now();
    writeSet(folder, earlierStrips(), 3);
    // The killed process's lock is taken over at once, not after its 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    EXPECT_EQ(setIn(folder), SetState::Golden);
    const QStringList expected{"backgrnd1.ani", "backgrnd3.ani", "soft1.ani",
                               "soft3.ani",     "title1.ani",    "title3.ani"};
    EXPECT_EQ(visibleAndHidden(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(Renames, KilledSave, ::testing::Values(0, 1, 2, 3),
                         [](const auto &p) { return "after_" + std::to_string(p.param); });

// A flat picture of one colour: all three strip files then hold one 16-bit
// value, the same in each.
preview::StripSet flatStrips(QRgb colour)
{
    QImage flat(128, 128, kBitmapFormat);
    flat.fill(colour);
    preview::StripSet set;
    set.cut(flat);
    for (const preview::StripGeometry &g : preview::kStrips)
        set.adjust(g.strip, 0);
    return set;
}

// The 16-bit value all three strip files hold, or -1 when they differ or a
// file is not uniform: a set from one save of a flat picture, or not.
int wholeSetValue(const QString &folder, int pattern)
{
    int value = -1;
    for (const char *stem : {"title", "backgrnd", "soft"}) {
        const QByteArray bytes = readFile(
            QStringLiteral("%1/%2%3.ani").arg(folder).arg(QLatin1String(stem)).arg(pattern));
        if (bytes.size() < 2 || bytes.count(bytes.left(2)) != bytes.size() / 2)
            return -1;
        const int v = uchar(bytes[0]) | uchar(bytes[1]) << 8;
        if (value >= 0 && v != value)
            return -1;
        value = v;
    }
    return value;
}

// Several processes saving into one folder at once take turns: after every
// round the folder holds the set of one of them. Each rename is slowed down,
// so that saves that did not take turns would mix their files at once.
TEST_F(WholeWriter, ConcurrentSavesLeaveOneWholeSet)
{
    const QRgb colours[] = {qRgb(200, 10, 10), qRgb(10, 200, 30), qRgb(10, 30, 200)};
    const auto slowRename = [](const QString &from, const QString &to) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        return exporting::replaceFile(from, to);
    };
    for (int round = 0; round < 4; ++round) {
        std::vector<pid_t> children;
        for (const QRgb colour : colours) {
            const pid_t child = fork();
            if (child == 0) {
                int status = 0;
                try {
                    for (int i = 0; i < 2; ++i)
                        writeSet(dir.path(), flatStrips(colour), 0, slowRename);
                } catch (...) {
                    status = 1;
                }
                _exit(status);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
        }
        EXPECT_GE(wholeSetValue(dir.path(), 0), 0) << "mixed set after round " << round;
        EXPECT_EQ(visibleAndHidden(dir.path()).size(), 3) << "round " << round;
    }
}

// Any files, not only strip files: each lands with exactly its bytes, in
// folders of its own, and nothing else is left; one that cannot be written
// leaves every folder as it was.
struct FilesCase
{
    const char *desc;
    std::vector<std::pair<const char *, QByteArray>> files; // under the temporary folder
    const char *message; // nullptr: written; "{root}" stands for the temporary folder
    std::vector<QString> after;
};

class WholeWriterFiles : public WholeWriter, public ::testing::WithParamInterface<FilesCase>
{
};

TEST_P(WholeWriterFiles, EveryFileOrNone)
{
    const FilesCase &c = GetParam();
    ASSERT_TRUE(QDir(dir.path()).mkdir("a"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("b"));
    std::vector<exporting::OutputFile> files;
    for (const auto &[name, bytes] : c.files)
        files.push_back({path(QString::fromLatin1(name)), bytes});

    std::optional<QString> message;
    try {
        exporting::writeWholeOrNothing(files);
    } catch (const Error &e) {
        message = e.message();
    }

    if (c.message)
        EXPECT_EQ(message, QString::fromLatin1(c.message).replace("{root}", dir.path()));
    else
        EXPECT_EQ(message, std::nullopt);
    const Snapshot entries = snapshot(dir.path());
    EXPECT_EQ(tavrenel::testing::names(entries), c.after);
    if (c.message)
        return;
    for (const auto &[name, bytes] : c.files)
        EXPECT_TRUE(entries.at(QString::fromLatin1(name)) == bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, WholeWriterFiles,
    ::testing::Values(
        FilesCase{"two_folders",
                  {{"a/one.bin", QByteArray("one")},
                   {"b/two.bin", QByteArray(70000, '\x7f')},
                   {"a/three.bin", QByteArray("3")}},
                  nullptr,
                  {"a", "a/one.bin", "a/three.bin", "b", "b/two.bin"}},
        FilesCase{
            "an_empty_file", {{"a/empty.bin", QByteArray()}}, nullptr, {"a", "a/empty.bin", "b"}},
        FilesCase{"no_files", {}, nullptr, {"a", "b"}},
        FilesCase{"a_folder_that_is_not_there",
                  {{"a/one.bin", QByteArray("one")}, {"gone/two.bin", QByteArray("two")}},
                  "Cannot create file {root}/gone/two.bin",
                  {"a", "b"}}),
    tavrenel::testing::caseName);

} // namespace
