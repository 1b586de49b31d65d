#include "preview/openfile.h"

#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrenel::preview {

void openRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    const auto refuse = [&path]() {
        return Error(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path));
    };
    // QFileInfo follows links: isFile() is true only for a regular file.
    if (!QFileInfo(path).isFile())
        throw refuse();
    file.setFileName(path);
    if (!file.open(mode))
        throw refuse();
    // Qt takes the opened file for sequential when it is not a regular file
    // (from the open handle itself, not from the name).
    if (file.isSequential()) {
        file.close();
        throw refuse();
    }
}

} // namespace tavrenel::preview
