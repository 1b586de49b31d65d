#pragma once

#include "app/opendialog.h"
#include "app/unit1.h"
#include "support/fakedialogs.h"
#include "support/files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tavrenel::app::testing {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kYellow = 0xffffff00;

// Picture files for the tests, written with Qt's own encoders.
inline void writePicture(const QString &path, const QImage &image, const char *format)
{
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, format);
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(image)) << path.toStdString();
}

using tavrenel::testing::writeFile;

// Waits until the picture a window decodes off its thread has arrived (or
// failed) and has been taken, as it was at once when the window decoded on
// its own thread.
inline void waitForPicture(const TForm1 &form)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.loading(); }, 20000));
}

// The same for the open dialog's picture pane.
inline void waitForPane(const PicturePreviewPane &pane)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.isLoading(); }, 20000));
}

inline QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture whose used area shows each strip in its own colour (title red,
// background black, soft-key blue) and whose pixels beyond the used area are
// green to the right and yellow below: any scaling, centring or wrong crop
// shows up as a wrong colour.
inline QImage bandsPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QRgb c = y < 20 ? kRed : y < 110 ? kBlack : kBlue;
            if (y >= 128)
                c = kYellow;
            if (x >= 128)
                c = kGreen;
            image.setPixel(x, y, c);
        }
    }
    return image;
}

// The main window on a fake dialog seam, with its program folder in a
// temporary folder that holds a plain white default background.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        placeDefaultBackground();
        createForm();
    }

    virtual void placeDefaultBackground()
    {
        writePicture(path("Images/xp_blue.jpg"), filled({128, 128}, kWhite), "jpg");
    }

    void createForm() { form = std::make_unique<TForm1>(dialogs, folder.path() + u'/'); }

    QString path(const QString &name) const { return folder.filePath(name); }

    void showAndActivate()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QRgb preview(QPoint at) const { return form->Imag->picture().pixel(at); }
    QRgb preview(int x, int y) const { return preview(QPoint(x, y)); }

    // Chooses a file through "..." as the user would.
    void choose(const QString &file)
    {
        dialogs.pictureAnswers.push_back(file);
        form->Button1->click();
        waitForPicture(*form);
    }

    QTemporaryDir folder;
    FakeDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

} // namespace tavrenel::app::testing
