#include "support/cases.h"
#include "support/process.h"
// cmake --install into a temporary prefix, then both programs started from
// there as a user would start them. With TAVRENEL_PACKAGE set to a .deb built
// for the prefix /usr, the same tests run on that package unpacked instead.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Relative to the prefix.
const QString kEditorDir = QStringLiteral(TAVRENEL_INSTALL_EDITOR_DIR);
const QString kDataDir = QStringLiteral(TAVRENEL_INSTALL_DATA_DIR);
const QString kDocDir = QStringLiteral(TAVRENEL_INSTALL_DOC_DIR);
const QString kManDir = QStringLiteral(TAVRENEL_INSTALL_MAN_DIR);

using tavrenel::testing::ProcessResult;

ProcessResult run(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return tavrenel::testing::runProgram(program, arguments, {}, environment);
}

// A temporary folder and the prefix inside it the programs are installed under.
struct Installation
{
    QTemporaryDir folder;
    QString prefix;
};

// Installs the build into a new temporary prefix, or unpacks the package
// named by TAVRENEL_PACKAGE; empty on failure.
std::unique_ptr<Installation> install()
{
    auto installed = std::make_unique<Installation>();
    if (!installed->folder.isValid())
        return {};
    const QString package = qEnvironmentVariable("TAVRENEL_PACKAGE");
    if (!package.isEmpty()) {
        const ProcessResult r = run("dpkg-deb", {"-x", package, installed->folder.path()});
        if (r.status != 0) {
            ADD_FAILURE() << "dpkg-deb -x failed: " << r.err.toStdString();
            return {};
        }
        installed->prefix = installed->folder.path() + "/usr";
        return installed;
    }
    installed->prefix = installed->folder.path();
    const ProcessResult r = run(QStringLiteral(TAVRENEL_CMAKE),
                                {"--install", TAVRENEL_BUILD_DIR, "--prefix", installed->prefix});
    if (r.status != 0) {
        ADD_FAILURE() << "cmake --install failed: " << r.out.toStdString() << r.err.toStdString();
        return {};
    }
    return installed;
}

// An editor, run offscreen with the start probe preloaded.
ProcessResult startProgram(const QString &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LD_PRELOAD", TAVRENEL_START_PROBE);
    // Under AddressSanitizer the probe comes before its runtime in the
    // preload list, which it would otherwise refuse.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS",
                       (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
    return run(program, {}, environment);
}

// The installed editor, started through the launcher on the PATH.
ProcessResult startEditor(const QString &prefix)
{
    return startProgram(prefix + "/bin/tavrenel-edit");
}

class Installed : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { installed = install().release(); }
    static void TearDownTestSuite()
    {
        delete installed;
        installed = nullptr;
    }
    void SetUp() override { ASSERT_NE(installed, nullptr); }

    static QString path(const QString &relative) { return installed->prefix + "/" + relative; }

    static Installation *installed;
};

Installation *Installed::installed = nullptr;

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
        LayoutCase{"editor_in_its_folder", kEditorDir + "/tavrenel-edit", true},
        LayoutCase{"default_background_beside_the_editor", kEditorDir + "/Images/xp_blue.jpg",
                   false},
        LayoutCase{"help_beside_the_editor", kEditorDir + "/Help.txt", false},
        LayoutCase{"russian_help_beside_the_editor", kEditorDir + "/Help_ru.txt", false},
        LayoutCase{"default_background_in_the_data", kDataDir + "/Images/xp_blue.jpg", false},
        LayoutCase{"help_in_the_documentation", kDocDir + "/Help.txt", false},
        LayoutCase{"russian_help_in_the_documentation", kDocDir + "/Help_ru.txt", false},
        LayoutCase{"licence", kDocDir + "/copyright", false},
        LayoutCase{"changelog", kDocDir + "/changelog.gz", false},
        LayoutCase{"editor_manual_page", kManDir + "/man1/tavrenel-edit.1.gz", false},
        LayoutCase{"export_manual_page", kManDir + "/man1/tavrenel-export.1.gz", false},
        LayoutCase{"desktop_entry", "share/applications/tavrenel-edit.desktop", false},
        LayoutCase{"software_centre_entry",
                   "share/metainfo/com.example.quorvane.tavrenel_edit.metainfo.xml", false},
        LayoutCase{"menu_icon", "share/icons/hicolor/48x48/apps/tavrenel-edit.png", false}),
    tavrenel::testing::caseName);

// The editor's folder reaches its files through relative links, which hold
// under any prefix and in the package.
struct LinkCase
{
    const char *desc;
    QString link;   // relative to the prefix
    QString target; // what it must lead to, relative to the prefix
};

class InstalledLinks : public Installed, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(InstalledLinks, RelativeLinkToTheFile)
{
    const LinkCase &c = GetParam();
    const std::filesystem::path link = path(c.link).toStdString();
    ASSERT_TRUE(std::filesystem::is_symlink(link)) << link;
    EXPECT_TRUE(std::filesystem::read_symlink(link).is_relative()) << link;
    EXPECT_EQ(std::filesystem::canonical(link),
              std::filesystem::canonical(path(c.target).toStdString()));
}

INSTANTIATE_TEST_SUITE_P(
    EditorFolder, InstalledLinks,
    ::testing::Values(LinkCase{"images", kEditorDir + "/Images", kDataDir + "/Images"},
                      LinkCase{"help", kEditorDir + "/Help.txt", kDocDir + "/Help.txt"},
                      LinkCase{"russian_help", kEditorDir + "/Help_ru.txt",
                               kDocDir + "/Help_ru.txt"}),
    tavrenel::testing::caseName);

TEST_F(Installed, ExportRunsFromThePath)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const ProcessResult r =
        run(path("bin/tavrenel-export"),
            {"--pattern", "all", "--out", out.path(), path(kDataDir + "/Images/xp_blue.jpg")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 12);
}

TEST_F(Installed, EditorStartsWithItsPictures)
{
    const ProcessResult r = startEditor(installed->prefix);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // No error box before the window: the default background was found.
    EXPECT_EQ(r.out, QStringLiteral("window: Tavrenel Edit v1.1\n")) << r.err.toStdString();
}

// The editor as built, before any install: copies of its files lie beside it.
TEST(BuildFolder, EditorFindsItsFiles)
{
    const QString folder = QFileInfo(QStringLiteral(TAVRENEL_BUILT_EDITOR)).path();
    for (const char *file : {"Images/xp_blue.jpg", "Help.txt", "Help_ru.txt"})
        EXPECT_TRUE(QFileInfo(folder + "/" + file).isFile()) << file;
    const ProcessResult r = startProgram(QStringLiteral(TAVRENEL_BUILT_EDITOR));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("window: Tavrenel Edit v1.1\n")) << r.err.toStdString();
}

// The probe does see error boxes, and the editor looks for its pictures
// beside itself, not in the folder it is started from.
TEST(InstalledWithoutImages, EditorReportsTheMissingBackground)
{
    const std::unique_ptr<Installation> installed = install();
    ASSERT_NE(installed, nullptr);
    const QString images = installed->prefix + "/" + kEditorDir + "/Images";
    ASSERT_TRUE(QFile::remove(images)) << "the link to the pictures";

    const ProcessResult r = startEditor(installed->prefix);

    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "box: Cannot open file " + images + "/xp_blue.jpg.\n" +
                         "window: Tavrenel Edit v1.1\n");
}

} // namespace
