#pragma once

#include "handset/screenview.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

// The preview sheet: the skin on the handset in all four patterns, side by
// side, as the main window shows each with the handset's colours on. Both
// programs make it here, so the editor's sheet and tavrenel-export's are the
// same bytes.
namespace tavrenel::handset {

constexpr int kSheetPatterns = 4;

// The handset picture's place in the main window: a box of this size, the
// picture drawn 1:1 from its top-left corner and clipped to the box, and the
// screen 1:1 at kScreenInHandset inside it.
constexpr QSize kHandsetBox{193, 450};
constexpr QPoint kScreenInHandset{34, 72};

// The sheet's whole enlargements (--sheet-zoom): every pixel a K x K square.
constexpr int kMinSheetZoom = 1;
constexpr int kMaxSheetZoom = 4;

// At zoom 1, in pixels: white around the row of handsets, between two
// handsets, and between a handset and its caption.
constexpr int kSheetMargin = 8;
constexpr int kSheetGap = 16;
constexpr int kCaptionGap = 6;
// The caption's letters: a 5 x 7 pixel font of our own on a 6-pixel advance,
// black, never smoothed, so the sheet is the same bytes on every system.
constexpr int kCaptionHeight = 7;
constexpr int kCaptionAdvance = 6;

// "Pattern 1" for the zero-based index 0; never translated.
QString sheetCaption(int patternIndex);

// The pictures a sheet is drawn with: the handset and the four overlays.
struct SheetPictures
{
    QImage handset;
    std::array<QImage, kSheetPatterns> overlays;
};

// The built-in handset picture and overlays (preview/builtin.h). Throws
// Error when an overlay is missing.
SheetPictures builtInSheetPictures();

// The size of a sheet at zoom 1, and where the handset box, its screen and
// its caption of a zero-based pattern index lie on it.
QSize sheetSize();
QRect sheetHandsetRect(int patternIndex);
QRect sheetScreenRect(int patternIndex);
QRect sheetCaptionRect(int patternIndex);

// The sheet of the screens: white, and for each pattern the handset picture
// with, on its screen, the widened 16-bit screen under that pattern's menu
// (screens.shown(overlay, true)), its caption centred below; the whole
// enlarged zoom times (kMinSheetZoom..kMaxSheetZoom).
QImage previewSheet(const ShownScreens &screens, const SheetPictures &pictures, int zoom = 1);

// The same with the built-in pictures.
QImage previewSheet(const ShownScreens &screens, int zoom = 1);

} // namespace tavrenel::handset
