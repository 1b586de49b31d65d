#include "app/runsettings.h"

#include <QDir>
#include <QSettings>

namespace tavrenel::app {

RunSettings::RunSettings() : m_folder(QDir::tempPath() + QStringLiteral("/tavrenel-edit-XXXXXX"))
{
    if (!m_folder.isValid())
        return;
    // On Linux the native format is the INI format; both are named so that
    // neither reaches the user's folder on any system.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, m_folder.path());
}

QString RunSettings::folder() const
{
    return m_folder.isValid() ? m_folder.path() : QString();
}

} // namespace tavrenel::app
