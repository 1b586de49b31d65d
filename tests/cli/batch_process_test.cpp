// tavrenel-export over several pictures in one run, run as a separate
// process: the same files as one run per picture, each picture's set whole
// or not at all on its own, failures on a line each, and progress only on a
// terminal.
#include "pictures/jpeg_maker.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace {

using tavrenel::testing::entries;
using tavrenel::testing::readFile;
using tavrenel::testing::writeFile;

const QString kProgram = QStringLiteral(TAVRENEL_EXPORT);
const QString kSkin = QStringLiteral(TAVRENEL_TEST_DATA "/skin.bmp");

using tavrenel::testing::ProcessResult;

ProcessResult run(const QStringList &arguments)
{
    return tavrenel::testing::runProgram(kProgram, arguments);
}

// A JPEG photo of its own content for each number, of the given size.
QByteArray photo(int number, int width, int height)
{
    testpictures::JpegForm form;
    form.width = width;
    form.height = height;
    return testpictures::encodeJpeg(
        form, testpictures::samplePicture(width + number, height).copy(number, 0, width, height));
}

// Every file below the folder, with its folder: "a/title0.ani".
QStringList tree(const QString &folder)
{
    QStringList files;
    for (const QString &name : entries(folder)) {
        if (QFileInfo(folder + "/" + name).isDir()) {
            for (const QString &inner : entries(folder + "/" + name))
                files << name + "/" + inner;
        } else {
            files << name;
        }
    }
    return files;
}

class SeveralPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("single"));
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The picture written into the test's folder; its path.
    QString picture(const QString &name, const QByteArray &bytes) const
    {
        writeFile(path("in/" + name), bytes);
        return path("in/" + name);
    }

    // One run per picture, into single/<name>, as a script would do it.
    void runSingly(const QStringList &options, const QStringList &pictures) const
    {
        for (const QString &picture : pictures) {
            const QString folder = path("single/" + QFileInfo(picture).completeBaseName());
            ASSERT_TRUE(QDir().mkpath(folder));
            const ProcessResult r = run(options + QStringList{"--out", folder, picture});
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
        }
    }

    // out/ holds exactly what single/ holds, byte for byte.
    void expectSameAsSingly() const
    {
        const QStringList files = tree(path("single"));
        ASSERT_FALSE(files.isEmpty());
        EXPECT_EQ(tree(path("out")).join(' '), files.join(' '));
        for (const QString &file : files)
            EXPECT_TRUE(readFile(path("out/" + file)) == readFile(path("single/" + file)))
                << file.toStdString();
    }

    QTemporaryDir dir;
};

struct SameFilesCase
{
    const char *desc;
    QStringList options;
    const char *firstFolder; // what out/a holds
};

class SeveralLikeSingle : public SeveralPictures,
                          public ::testing::WithParamInterface<SameFilesCase>
{
};

// Larger and smaller than the screen, JPEG and bitmap, a name with two dots.
TEST_P(SeveralLikeSingle, WriteWhatOneRunPerPictureWrites)
{
    const SameFilesCase &c = GetParam();
    const QStringList pictures{
        picture("a.jpg", photo(1, 300, 200)), picture("b.c.jpg", photo(2, 90, 60)),
        picture("skin.bmp", readFile(kSkin)), picture("d.jpeg", photo(3, 129, 400))};
    runSingly(c.options, pictures);
    const ProcessResult r = run(c.options + QStringList{"--out", path("out")} + pictures);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(entries(path("out")).join(' '), QStringLiteral("a b.c d skin"));
    EXPECT_EQ(entries(path("out/a")).join(' '), QString::fromLatin1(c.firstFolder));
    expectSameAsSingly();
}

INSTANTIATE_TEST_SUITE_P(
    Options, SeveralLikeSingle,
    ::testing::Values(
        SameFilesCase{"defaults_one_job", {"--jobs", "1"}, "backgrnd0.ani soft0.ani title0.ani"},
        SameFilesCase{"all_patterns_positions_three_jobs",
                      {"--pattern", "all", "--title", "40", "--backgrnd", "-30", "--soft", "200",
                       "--jobs", "3"},
                      "backgrnd0.ani backgrnd1.ani backgrnd2.ani backgrnd3.ani soft0.ani "
                      "soft1.ani soft2.ani soft3.ani title0.ani title1.ani title2.ani title3.ani"},
        SameFilesCase{
            "placed_and_dithered_default_jobs",
            {"--pattern", "3", "--scale", "0.5", "--at", "-10,5", "--dither", "diffusion"},
            "backgrnd2.ani soft2.ani title2.ani"},
        SameFilesCase{"fit_turned_more_jobs_than_pictures",
                      {"--fit", "--rotate", "90", "--dither", "ordered", "--jobs", "8"},
                      "backgrnd0.ani soft0.ani title0.ani"}),
    tavrenel::testing::caseName);

// Forty pictures, the seventeenth damaged: it is reported on a line of its
// own, the status is 1, and the other 39 sets are written as single runs
// write them.
TEST_F(SeveralPictures, DamagedPictureAmongFortyIsReportedAndTheOthersWritten)
{
    QStringList pictures;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        pictures << picture(name,
                            i == 16 ? QByteArray("not a picture at all") : photo(i, 140 + i, 130));
    }
    QStringList good = pictures;
    good.removeAt(16);
    runSingly({"--pattern", "2", "--title", "25"}, good);
    const ProcessResult r =
        run(QStringList{"--pattern", "2", "--title", "25", "--jobs", "4", "--out", path("out")} +
            pictures);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrenel-export: " + pictures[16] + ": JPEG error #53.\n");
    EXPECT_EQ(entries(path("out")).size(), 39);
    EXPECT_FALSE(QFileInfo::exists(path("out/p16")));
    expectSameAsSingly();
}

// A placement that misses one picture fails that picture alone.
TEST_F(SeveralPictures, PlacementThatMissesOnePictureFailsThatOne)
{
    const QStringList pictures{picture("wide.jpg", photo(1, 300, 100)),
                               picture("small.jpg", photo(2, 100, 60))};
    const ProcessResult r = run(QStringList{"--at", "200,0", "--out", path("out")} + pictures);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrenel-export: " + pictures[1] +
                         ": the point 200,0 puts the 100 x 60 picture wholly off the screen.\n");
    EXPECT_EQ(tree(path("out")).join(' '),
              QStringLiteral("wide/backgrnd0.ani wide/soft0.ani wide/title0.ani"));
}

// An existing folder is used: its set is replaced whole and the rest of it
// stays; the folder of a picture that fails keeps what it held.
TEST_F(SeveralPictures, ExistingFoldersAreUsed)
{
    writeFile(path("out/a/title0.ani"), "old");
    writeFile(path("out/a/notes.txt"), "mine");
    writeFile(path("out/bad/title0.ani"), "old bad");
    const QStringList pictures{picture("a.jpg", photo(1, 200, 200)), picture("bad.jpg", "broken")};
    runSingly({}, {pictures[0]});
    const ProcessResult r = run(QStringList{"--out", path("out")} + pictures);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrenel-export: " + pictures[1] + ": JPEG error #53.\n");
    EXPECT_EQ(tree(path("out")).join(' '),
              QStringLiteral("a/backgrnd0.ani a/notes.txt a/soft0.ani a/title0.ani "
                             "bad/title0.ani"));
    EXPECT_EQ(readFile(path("out/a/notes.txt")), QByteArray("mine"));
    EXPECT_EQ(readFile(path("out/bad/title0.ani")), QByteArray("old bad"));
    for (const char *name : {"title0.ani", "backgrnd0.ani", "soft0.ani"})
        EXPECT_TRUE(readFile(path("out/a/") + name) == readFile(path("single/a/") + name)) << name;
}

// DIR must exist: every picture fails, and nothing is made.
TEST_F(SeveralPictures, MissingOutFolderFailsEveryPicture)
{
    const QStringList pictures{picture("a.jpg", photo(1, 200, 200)),
                               picture("b.jpg", photo(2, 200, 200))};
    const ProcessResult r = run(QStringList{"--jobs", "1", "--out", path("none")} + pictures);
    EXPECT_EQ(r.status, 1);
    const QString missing = QDir::toNativeSeparators(path("none"));
    EXPECT_EQ(r.err, "tavrenel-export: " + pictures[0] + ": Cannot create file " + missing +
                         "/a/title0.ani.\n" + "tavrenel-export: " + pictures[1] +
                         ": Cannot create file " + missing + "/b/title0.ani.\n");
    EXPECT_FALSE(QFileInfo::exists(path("none")));
}

// Standard error on a pseudo-terminal: what the program wrote there, and its
// exit status.
struct TerminalRun
{
    int status = -1;
    QByteArray written;
};

TerminalRun runOnTerminal(const QStringList &arguments)
{
    TerminalRun result;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return result;
    // Raw, so the terminal hands back the bytes exactly as written.
    termios settings{};
    tcgetattr(slave, &settings);
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);

    std::vector<QByteArray> words{QFile::encodeName(kProgram)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(slave);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the child has closed its side
        result.written.append(buffer, n);
    }
    close(master);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// The text a terminal would show at the end: every carriage return starts
// the line again, and what is written over it replaces it.
QString shownAtTheEnd(const QByteArray &written)
{
    QStringList lines;
    QString line;
    qsizetype column = 0;
    for (const QChar c : QString::fromUtf8(written)) {
        if (c == u'\n') {
            lines << line;
            line.clear();
            column = 0;
        } else if (c == u'\r') {
            column = 0;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    lines << line;
    for (QString &shown : lines)
        shown = shown.trimmed();
    return lines.join(u'\n');
}

struct ProgressCase
{
    const char *desc;
    int pictures;
    bool damaged;       // the second picture is not a picture
    const char *status; // exit status
};

class ProgressOnTerminal : public SeveralPictures,
                           public ::testing::WithParamInterface<ProgressCase>
{
};

TEST_P(ProgressOnTerminal, ShowsWhileRunningAndIsClearedAtTheEnd)
{
    const ProgressCase &c = GetParam();
    QStringList pictures;
    for (int i = 0; i < c.pictures; ++i)
        pictures << picture(QStringLiteral("p%1.jpg").arg(i),
                            c.damaged && i == 1 ? QByteArray("broken") : photo(i, 200, 150));
    const QStringList arguments = QStringList{"--jobs", "2", "--out", path("out")} + pictures;

    const TerminalRun onTerminal = runOnTerminal(arguments);
    EXPECT_EQ(QByteArray::number(onTerminal.status), QByteArray(c.status));
    const QString failure =
        c.damaged ? "tavrenel-export: " + pictures[1] + ": JPEG error #53." : QString();
    // Progress first, counted from none; at the end only the failures remain.
    if (c.pictures > 1)
        EXPECT_TRUE(onTerminal.written.startsWith(
            QStringLiteral("\r0/%1 pictures").arg(c.pictures).toUtf8()))
            << onTerminal.written.toStdString();
    else
        EXPECT_EQ(onTerminal.written, QByteArray());
    // The failure's line ends with a line feed; the line after it is empty.
    EXPECT_EQ(shownAtTheEnd(onTerminal.written).toStdString(),
              (failure.isEmpty() ? QString() : failure + "\n").toStdString())
        << onTerminal.written.toStdString();

    // Into a pipe: the failures alone.
    QDir(path("out")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(path("out")));
    const ProcessResult piped = run(arguments);
    EXPECT_EQ(QByteArray::number(piped.status), QByteArray(c.status));
    EXPECT_EQ(piped.err.toStdString(),
              (failure.isEmpty() ? QString() : failure + "\n").toStdString());
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgressOnTerminal,
                         ::testing::Values(ProgressCase{"three_pictures", 3, false, "0"},
                                           ProgressCase{"one_damaged", 4, true, "1"},
                                           ProgressCase{"one_picture_shows_none", 1, false, "0"}),
                         tavrenel::testing::caseName);

} // namespace
