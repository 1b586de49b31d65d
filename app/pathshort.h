#pragma once

#include <QString>

#include <functional>

namespace tavrenel::app {

// The width of a text in pixels, as drawn in some font.
using TextWidth = std::function<int(const QString &)>;

// Shortens a folder path until it is at most maxWidth pixels wide. The last
// folder name is always kept. While the text is too wide, the leading folders
// after the root are replaced one at a time by "..." (/a/b/c/name becomes
// /.../b/c/name, then /.../c/name, then /.../name), then the root is dropped
// (.../name), and last only the last folder name remains. The root is "/" or
// a drive such as "C:\"; the result uses native separators.
QString MinimizeName(const QString &folder, int maxWidth, const TextWidth &width);

} // namespace tavrenel::app
