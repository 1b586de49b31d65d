#include "base/bitmap.h"
#include "base/error.h"
#include "export/save.h"
#include "preview/strips.h"

#include "support/cases.h"
#include "support/files.h"
#include "support/golden_picture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrenel;
using exporting::saveStripFiles;

namespace {

using tavrenel::testing::readFile;

QByteArray golden(const char *name)
{
    return readFile(QStringLiteral(TAVRENEL_TEST_DATA "/") + QLatin1String(name));
}

// Every entry under a folder, by relative path: a file's bytes, or a marker
// for a folder. Hidden entries count too, so a left-over temporary shows.
using Snapshot = std::map<QString, QByteArray>;

Snapshot snapshot(const QString &root)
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

std::vector<QString> names(const Snapshot &entries)
{
    std::vector<QString> result;
    for (const auto &[name, bytes] : entries)
        result.push_back(name);
    return result;
}

// A flat green set, to tell files of an earlier save from the golden ones.
preview::StripSet earlierStrips()
{
    QImage flat(128, 128, kBitmapFormat);
    flat.fill(qRgb(10, 200, 30));
    preview::StripSet set;
    set.cut(flat);
    for (const preview::StripGeometry &g : preview::kStrips)
        set.adjust(g.strip, 0);
    return set;
}

// The message of the save, or nothing when it succeeds. With a file size
// limit the save runs in a child process, so the limit binds only there.
std::optional<QString> trySave(const QString &folder, rlim_t fileSizeLimit = 0)
{
    const preview::StripSet strips = golden::strips();
    if (fileSizeLimit == 0) {
        try {
            saveStripFiles(folder, strips, golden::kPattern);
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
            saveStripFiles(folder, strips, golden::kPattern);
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

struct NameCase
{
    const char *desc;
    int pattern;
    const char *title, *backgrnd, *soft;
};

class StripFileNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(StripFileNames, CountFromZero)
{
    const NameCase &c = GetParam();
    const auto files =
        exporting::stripFiles(QStringLiteral("/skins"), preview::StripSet(), c.pattern);
    ASSERT_EQ(files.size(), 3u);
    // Always title, background, soft-key, whatever order the texts name them in.
    EXPECT_EQ(files[0].path, QString::fromLatin1(c.title));
    EXPECT_EQ(files[1].path, QString::fromLatin1(c.backgrnd));
    EXPECT_EQ(files[2].path, QString::fromLatin1(c.soft));
}

INSTANTIATE_TEST_SUITE_P(Patterns, StripFileNames,
                         ::testing::Values(NameCase{"pattern_1_is_0", 0, "/skins/title0.ani",
                                                    "/skins/backgrnd0.ani", "/skins/soft0.ani"},
                                           NameCase{"pattern_2_is_1", 1, "/skins/title1.ani",
                                                    "/skins/backgrnd1.ani", "/skins/soft1.ani"},
                                           NameCase{"pattern_4_is_3", 3, "/skins/title3.ani",
                                                    "/skins/backgrnd3.ani", "/skins/soft3.ani"}),
                         tavrenel::testing::caseName);

struct JoinCase
{
    const char *desc;
    const char *folder;
    const char *expected;
};

class PathInFolder : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(PathInFolder, OneSeparatorBetween)
{
    const JoinCase &c = GetParam();
    EXPECT_EQ(exporting::pathInFolder(QString::fromLatin1(c.folder), QStringLiteral("soft2.ani")),
              QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Folders, PathInFolder,
                         ::testing::Values(JoinCase{"ordinary_folder", "/home/ann/skins",
                                                    "/home/ann/skins/soft2.ani"},
                                           JoinCase{"root_not_doubled", "/", "/soft2.ani"},
                                           JoinCase{"trailing_separator_not_doubled", "/home/ann/",
                                                    "/home/ann/soft2.ani"}),
                         tavrenel::testing::caseName);

// The committed golden files themselves, against colours worked out by hand
// from the adjustment and packing rules: title at +50, background at -50,
// soft-key at 0.
struct GoldenPixelCase
{
    const char *desc;
    const char *file;
    int x, y;
    unsigned char low, high;
};

class GoldenSet : public ::testing::TestWithParam<GoldenPixelCase>
{
};

TEST_P(GoldenSet, HoldsHandComputedColours)
{
    const GoldenPixelCase &c = GetParam();
    const QByteArray bytes = golden(c.file);
    const qsizetype at = (qsizetype(c.y) * 128 + c.x) * 2;
    ASSERT_GT(bytes.size(), at + 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at]), c.low);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), c.high);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, GoldenSet,
    ::testing::Values(
        // (255,0,0) at +50 -> (255,108,107) -> 0xFB6D
        GoldenPixelCase{"title_red_brightened", "title1.ani", 0, 0, 0x6D, 0xFB},
        GoldenPixelCase{"title_red_last_row", "title1.ani", 15, 19, 0x6D, 0xFB},
        // (0,0,0) at +50 -> (53,53,53) -> 0x31A6
        GoldenPixelCase{"title_black_brightened", "title1.ani", 16, 0, 0xA6, 0x31},
        // (255,255,255) at -50 -> (202,202,202) -> 0xCE59
        GoldenPixelCase{"backgrnd_white_darkened", "backgrnd1.ani", 0, 0, 0x59, 0xCE},
        GoldenPixelCase{"backgrnd_white_last_row", "backgrnd1.ani", 15, 89, 0x59, 0xCE},
        // (255,0,0) at -50 -> (150,0,0) -> 0x9000
        GoldenPixelCase{"backgrnd_red_darkened", "backgrnd1.ani", 31, 45, 0x00, 0x90},
        // (128,128,128) at 0 -> (129,129,129) -> 0x8410
        GoldenPixelCase{"soft_grey_round_trip", "soft1.ani", 0, 0, 0x10, 0x84},
        // (88,184,240) at 0 -> (90,184,240) -> 0x5DDE
        GoldenPixelCase{"soft_blue_round_trip", "soft1.ani", 16, 17, 0xDE, 0x5D}),
    tavrenel::testing::caseName);

class SaveStrips : public ::testing::Test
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

TEST_F(SaveStrips, Pattern2WritesTheGoldenSet)
{
    saveStripFiles(dir.path(), golden::strips(), golden::kPattern);

    const Snapshot files = snapshot(dir.path());
    const std::vector<QString> expected{"backgrnd1.ani", "soft1.ani", "title1.ani"};
    EXPECT_EQ(names(files), expected);
    EXPECT_EQ(files.at("title1.ani").size(), 5120);
    EXPECT_EQ(files.at("backgrnd1.ani").size(), 23040);
    EXPECT_EQ(files.at("soft1.ani").size(), 4608);
    EXPECT_TRUE(files.at("title1.ani") == golden("title1.ani"));
    EXPECT_TRUE(files.at("backgrnd1.ani") == golden("backgrnd1.ani"));
    EXPECT_TRUE(files.at("soft1.ani") == golden("soft1.ani"));
}

TEST_F(SaveStrips, SavingTwiceReplaces)
{
    saveStripFiles(dir.path(), earlierStrips(), golden::kPattern);
    ASSERT_FALSE(readFile(path("title1.ani")) == golden("title1.ani"));

    saveStripFiles(dir.path(), golden::strips(), golden::kPattern);

    const Snapshot files = snapshot(dir.path());
    const std::vector<QString> expected{"backgrnd1.ani", "soft1.ani", "title1.ani"};
    EXPECT_EQ(names(files), expected);
    EXPECT_TRUE(files.at("title1.ani") == golden("title1.ani"));
    EXPECT_TRUE(files.at("backgrnd1.ani") == golden("backgrnd1.ani"));
    EXPECT_TRUE(files.at("soft1.ani") == golden("soft1.ani"));
}

TEST_F(SaveStrips, PatternsSitSideBySide)
{
    const preview::StripSet earlier = earlierStrips();
    saveStripFiles(dir.path(), earlier, 3);
    saveStripFiles(dir.path(), golden::strips(), golden::kPattern);

    const Snapshot files = snapshot(dir.path());
    const std::vector<QString> expected{"backgrnd1.ani", "backgrnd3.ani", "soft1.ani",
                                        "soft3.ani",     "title1.ani",    "title3.ani"};
    EXPECT_EQ(names(files), expected);
    EXPECT_TRUE(files.at("backgrnd1.ani") == golden("backgrnd1.ani"));
    // The flat green (10,200,30) packs to 0x0E43; its HLS round trip moves
    // no channel across a packing step.
    const QByteArray green = files.at("backgrnd3.ani");
    ASSERT_EQ(green.size(), 23040);
    EXPECT_EQ(static_cast<unsigned char>(green[0]), 0x43);
    EXPECT_EQ(static_cast<unsigned char>(green[1]), 0x0E);
    EXPECT_EQ(green.count(green.left(2)), 11520);
}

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

class SaveFailure : public SaveStrips, public ::testing::WithParamInterface<FailureCase>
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
    saveStripFiles(path("skins"), earlierStrips(), golden::kPattern);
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
        if (bytes == golden(name))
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

class SaveRenameFailure : public SaveStrips, public ::testing::WithParamInterface<RenameFailureCase>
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
        saveStripFiles(folder, earlierStrips(), golden::kPattern);
    {
        QFile notes(path("skins/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("keep me\n");
    }
    const Snapshot before = snapshot(dir.path());

    QString message = QStringLiteral("(saved)");
    try {
        saveStripFiles(folder, golden::strips(), golden::kPattern, exporting::Dithering::None,
                       FailingRenames(c.failingCalls));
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
TEST_F(SaveStrips, UndoThatFailedIsFinishedByTheNextSave)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    const QString folder = path("skins");
    saveStripFiles(folder, earlierStrips(), golden::kPattern);

    // Rename 3 (soft) fails, and so does rename 4: putting back the background.
    EXPECT_THROW(saveStripFiles(folder, golden::strips(), golden::kPattern,
                                exporting::Dithering::None, FailingRenames({3, 4})),
                 Error);
    ASSERT_TRUE(QFileInfo::exists(folder + "/" + exporting::kCommitFileName));

    saveStripFiles(folder, earlierStrips(), 3);

    EXPECT_EQ(setIn(folder), SetState::Earlier);
    const QStringList expected{"backgrnd1.ani", "backgrnd3.ani", "soft1.ani",
                               "soft3.ani",     "title1.ani",    "title3.ani"};
    EXPECT_EQ(visibleAndHidden(folder), expected);
}

// What a killed save leaves before its commit record, however it looks, is
// thrown away by the next save; the earlier set stays.
TEST_F(SaveStrips, LeftoversWithoutARecordAreRemoved)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    const QString folder = path("skins");
    saveStripFiles(folder, earlierStrips(), golden::kPattern);
    for (const char *name : {".tavrenel-edit.new.0", ".tavrenel-edit.old.1",
                             ".tavrenel-edit.new.2.Xy12Ab", ".tavrenel-edit.commit.Qr34St"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }

    saveStripFiles(folder, earlierStrips(), 3);

    EXPECT_EQ(setIn(folder), SetState::Earlier);
    EXPECT_EQ(visibleAndHidden(folder).size(), 6);
}

class KilledSave : public SaveStrips, public ::testing::WithParamInterface<int>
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
    saveStripFiles(folder, earlierStrips(), golden::kPattern);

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
            saveStripFiles(folder, golden::strips(), golden::kPattern, exporting::Dithering::None,
                           stopAfterK);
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
    saveStripFiles(folder, earlierStrips(), 3);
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
TEST_F(SaveStrips, ConcurrentSavesLeaveOneWholeSet)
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
                        saveStripFiles(dir.path(), flatStrips(colour), 0,
                                       exporting::Dithering::None, slowRename);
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

} // namespace
