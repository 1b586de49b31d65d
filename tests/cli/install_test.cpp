#include "support/cases.h"
// cmake --install into a temporary prefix, then both programs started from
// there as a user would start them.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kLibDir = QStringLiteral(TAVRENEL_INSTALL_LIBDIR);

struct ProcessResult
{
    int status = -1;
    QString out, err;
};

ProcessResult run(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err =
            QStringLiteral("<did not finish> ") + QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Installs the build into a new temporary prefix; empty on failure.
std::unique_ptr<QTemporaryDir> install()
{
    auto prefix = std::make_unique<QTemporaryDir>();
    if (!prefix->isValid())
        return {};
    const ProcessResult r = run(QStringLiteral(TAVRENEL_CMAKE),
                                {"--install", TAVRENEL_BUILD_DIR, "--prefix", prefix->path()});
    if (r.status != 0) {
        ADD_FAILURE() << "cmake --install failed: " << r.out.toStdString() << r.err.toStdString();
        return {};
    }
    return prefix;
}

// The installed editor, run offscreen with the start probe preloaded.
ProcessResult startEditor(const QString &prefix)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LD_PRELOAD", TAVRENEL_START_PROBE);
    // Under AddressSanitizer the probe comes before its runtime in the
    // preload list, which it would otherwise refuse.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS",
                       (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
    return run(prefix + "/bin/tavrenel-edit", {}, environment);
}

class Installed : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prefix = install().release(); }
    static void TearDownTestSuite()
    {
        delete prefix;
        prefix = nullptr;
    }
    void SetUp() override { ASSERT_NE(prefix, nullptr); }

    static QString path(const QString &relative) { return prefix->path() + "/" + relative; }

    static QTemporaryDir *prefix;
};

QTemporaryDir *Installed::prefix = nullptr;

struct LayoutCase
{
    const char *desc;
    QString relative;
    bool executable;
};

class InstalledLayout : public Installed, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(InstalledLayout, FileInPlace)
{
    const LayoutCase &c = GetParam();
    const QFileInfo file(path(c.relative));
    EXPECT_TRUE(file.isFile()) << c.relative.toStdString();
    EXPECT_EQ(file.isExecutable(), c.executable) << c.relative.toStdString();
    EXPECT_GT(file.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InstalledLayout,
    ::testing::Values(
        LayoutCase{"launcher_on_the_path", "bin/tavrenel-edit", true},
        LayoutCase{"export_on_the_path", "bin/tavrenel-export", true},
        LayoutCase{"editor_in_its_folder", kLibDir + "/tavrenel-edit/tavrenel-edit", true},
        LayoutCase{"default_background_beside_the_editor",
                   kLibDir + "/tavrenel-edit/Images/xp_blue.jpg", false},
        LayoutCase{"help_beside_the_editor", kLibDir + "/tavrenel-edit/Help.txt", false},
        LayoutCase{"russian_help_beside_the_editor", kLibDir + "/tavrenel-edit/Help_ru.txt", false},
        LayoutCase{"desktop_entry", "share/applications/tavrenel-edit.desktop", false},
        LayoutCase{"menu_icon", "share/icons/hicolor/48x48/apps/tavrenel-edit.png", false}),
    tavrenel::testing::caseName);

TEST_F(Installed, ExportRunsFromThePath)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const ProcessResult r =
        run(path("bin/tavrenel-export"), {"--pattern", "all", "--out", out.path(),
                                          path(kLibDir + "/tavrenel-edit/Images/xp_blue.jpg")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 12);
}

TEST_F(Installed, EditorStartsWithItsPictures)
{
    const ProcessResult r = startEditor(prefix->path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // No error box before the window: the default background was found.
    EXPECT_EQ(r.out, QStringLiteral("window: Tavrenel Edit v1.1\n")) << r.err.toStdString();
}

// The probe does see error boxes, and the editor looks for its pictures
// beside itself, not in the folder it is started from.
TEST(InstalledWithoutImages, EditorReportsTheMissingBackground)
{
    const std::unique_ptr<QTemporaryDir> prefix = install();
    ASSERT_NE(prefix, nullptr);
    const QString images = prefix->path() + "/" + kLibDir + "/tavrenel-edit/Images";
    ASSERT_TRUE(QDir(images).removeRecursively());

    const ProcessResult r = startEditor(prefix->path());

    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "box: Cannot open file " + images + "/xp_blue.jpg.\n" +
                         "window: Tavrenel Edit v1.1\n");
}

} // namespace
