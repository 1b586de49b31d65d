#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

namespace tavrenel::artwork {

// A 5 x 9 bitmap font of our own: capitals and digits stand in rows 0-6,
// descenders use rows 7-8. Drawn pixel by pixel, never anti-aliased, so the
// artwork keeps a handful of exact colours.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 9;
constexpr int kCapHeight = 7;
constexpr int kAdvance = 6;

// Width in pixels of text at the given scale (no trailing gap).
int textWidth(const QString &text, int scale = 1);

// Draws text with its top-left cell corner at origin. Throws std::logic_error
// for a character the font lacks, so a typo never ships as a blank.
void drawText(QImage &image, QPoint origin, const QString &text, QRgb colour, int scale = 1);

// The same, with a one-pixel halo of another colour around every set pixel,
// for text that must stay legible over any background picture.
void drawHaloText(QImage &image, QPoint origin, const QString &text, QRgb colour, QRgb halo);

} // namespace tavrenel::artwork
