#pragma once

#include <QIODevice>
#include <QString>

class QFile;

namespace tavrenel::preview {

// Opens a picture or strip file for reading, as every reader of the program
// does. Only a regular file, or a link to one, is opened: a folder, pipe or
// device is refused at once, before it is opened (opening a pipe would wait
// for a writer), and the opened file is checked again, so that one put in its
// place in between is refused too. Throws tavrenel::Error "Cannot open file
// <path>".
void openRegularFile(QFile &file, const QString &path,
                     QIODevice::OpenMode mode = QIODevice::ReadOnly);

} // namespace tavrenel::preview
