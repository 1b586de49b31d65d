#pragma once

// preview/: the strip set, the preview composition, the built-in pictures
// and picture loading. It may use colour/, base/ and Qt Gui, never Widgets.

#include <QImage>
#include <QString>

#include <array>

namespace tavrenel::preview {

// The handset screen, 128 x 128, and its three horizontal strips.
constexpr int kScreenSize = 128;

enum class Strip { Title, Backgrnd, Soft };

struct StripGeometry
{
    Strip strip;
    int top;          // first screen row
    int height;       // rows
    const char *stem; // file name stem of the strip file
};

constexpr std::array<StripGeometry, 3> kStrips{{
    {Strip::Title, 0, 20, "title"},
    {Strip::Backgrnd, 20, 90, "backgrnd"},
    {Strip::Soft, 110, 18, "soft"},
}};

constexpr const StripGeometry &geometry(Strip strip)
{
    return kStrips[static_cast<std::size_t>(strip)];
}

// The 128 x 128 screen area taken from a picture's pixels: its top-left
// corner at 1:1, white where the picture is smaller.
QImage usedArea(const QImage &pixels);

// The six strip bitmaps: for each strip the source cut from the background
// picture and the adjusted copy that the preview shows and the save writes.
// All are created white, at their fixed sizes, and keep those sizes.
class StripSet
{
public:
    StripSet();

    // Declared in the order they are created.
    QImage BackgrndSource;
    QImage SoftSource;
    QImage TitleSource;
    QImage BackgrndAdjusted;
    QImage SoftAdjusted;
    QImage TitleAdjusted;

    QImage &source(Strip strip);
    const QImage &source(Strip strip) const;
    QImage &adjusted(Strip strip);
    const QImage &adjusted(Strip strip) const;

    // Copies the strips' rows of a 128 x 128 screen picture into the sources.
    // The adjusted bitmaps are left alone: adjust() brings each up to date.
    void cut(const QImage &screen);

    // Recomputes one adjusted bitmap from its source at a slider position.
    void adjust(Strip strip, int position);
};

} // namespace tavrenel::preview
