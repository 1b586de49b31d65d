#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tavrenel::app {

// The first of `families` that this machine has, else the first one named
// (Qt then substitutes its closest match).
QString installedFamily(const QStringList &families);

// The windows' font: an 11-pixel (8 point at 96 dpi) "MS Sans Serif", or the
// closest sans-serif the machine has.
QFont windowFont();

} // namespace tavrenel::app
