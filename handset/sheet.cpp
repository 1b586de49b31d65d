#include "handset/sheet.h"

#include "base/bitmap.h"
#include "preview/builtin.h"

#include <algorithm>

namespace tavrenel::handset {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kSheetDotsPerMeter = 3780; // 96 dots per inch

// The letters a caption needs, rows of "#" (set) and "." (clear): the same
// letterforms as the artwork's own pixel font.
struct Glyph
{
    char16_t letter;
    const char *rows[kCaptionHeight];
};

constexpr Glyph kGlyphs[] = {
    {u' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {u'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {u'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {u'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {u'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {u'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {u'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {u'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {u'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"}},
    {u'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {u't', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
};

const Glyph &glyphOf(QChar c)
{
    for (const Glyph &glyph : kGlyphs)
        if (glyph.letter == c.unicode())
            return glyph;
    return kGlyphs[0]; // the captions use no other letters
}

int captionWidth(const QString &text)
{
    return text.isEmpty() ? 0
                          : int(text.size()) * kCaptionAdvance - (kCaptionAdvance - kGlyphWidth);
}

void drawCaption(QImage &sheet, QPoint origin, const QString &text)
{
    const QRgb black = qRgb(0, 0, 0);
    int left = origin.x();
    for (const QChar c : text) {
        const Glyph &glyph = glyphOf(c);
        for (int row = 0; row < kCaptionHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if (glyph.rows[row][column] == '#')
                    sheet.setPixel(left + column, origin.y() + row, black);
        left += kCaptionAdvance;
    }
}

} // namespace

QString sheetCaption(int patternIndex)
{
    return QStringLiteral("Pattern %1").arg(patternIndex + 1);
}

SheetPictures builtInSheetPictures()
{
    SheetPictures pictures;
    pictures.handset = preview::LoadJPEGFromRes(QStringLiteral("d100"));
    for (int index = 0; index < kSheetPatterns; ++index)
        pictures.overlays[std::size_t(index)] = preview::overlayPattern(index);
    return pictures;
}

QSize sheetSize()
{
    return {2 * kSheetMargin + kSheetPatterns * kHandsetBox.width() +
                (kSheetPatterns - 1) * kSheetGap,
            2 * kSheetMargin + kHandsetBox.height() + kCaptionGap + kCaptionHeight};
}

QRect sheetHandsetRect(int patternIndex)
{
    return {QPoint(kSheetMargin + patternIndex * (kHandsetBox.width() + kSheetGap), kSheetMargin),
            kHandsetBox};
}

QRect sheetScreenRect(int patternIndex)
{
    return {sheetHandsetRect(patternIndex).topLeft() + kScreenInHandset,
            QSize(preview::kScreenSize, preview::kScreenSize)};
}

QRect sheetCaptionRect(int patternIndex)
{
    const QRect box = sheetHandsetRect(patternIndex);
    const int width = captionWidth(sheetCaption(patternIndex));
    // Centred under the box, the odd pixel to the left.
    return {box.left() + (box.width() - width) / 2, box.bottom() + 1 + kCaptionGap, width,
            kCaptionHeight};
}

QImage previewSheet(const ShownScreens &screens, const SheetPictures &pictures, int zoom)
{
    QImage sheet = whiteBitmap(sheetSize());
    const QImage handset = asBitmap(pictures.handset);
    for (int index = 0; index < kSheetPatterns; ++index) {
        const QRect box = sheetHandsetRect(index);
        // Clipped to the box as the main window clips it; where the picture
        // does not reach (or a build has none) the sheet stays white.
        if (!handset.isNull())
            copyRect(sheet, box.left(), box.top(), handset, 0, 0,
                     std::min(handset.width(), box.width()),
                     std::min(handset.height(), box.height()));
        const QRect screen = sheetScreenRect(index);
        copyRect(sheet, screen.left(), screen.top(),
                 screens.shown(pictures.overlays[std::size_t(index)], true), 0, 0, screen.width(),
                 screen.height());
        drawCaption(sheet, sheetCaptionRect(index).topLeft(), sheetCaption(index));
    }
    QImage result = enlarged(sheet, std::clamp(zoom, kMinSheetZoom, kMaxSheetZoom));
    // A new QImage takes its resolution from the screens the application
    // knows of, which a command-line run has none of: fixed at 96 dpi, the
    // PNG's pHYs chunk is the same in both programs.
    result.setDotsPerMeterX(kSheetDotsPerMeter);
    result.setDotsPerMeterY(kSheetDotsPerMeter);
    return result;
}

QImage previewSheet(const ShownScreens &screens, int zoom)
{
    return previewSheet(screens, builtInSheetPictures(), zoom);
}

} // namespace tavrenel::handset
