#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tavrenel::app {

// Qt's own dialogs keep their state (the file dialog's history, last folder,
// sidebar and column widths) through QSettings in the user's configuration
// folder, and read it back from there. The editor keeps no settings between
// runs: while this object lives, every QSettings of the user's scope reads
// and writes a folder of the run's own in the temporary folder instead,
// removed with this object, so the dialogs keep their state for the run and
// nothing of the user's configuration is read, created or changed. Made
// before the first dialog and dropped after the last.
class RunSettings
{
public:
    RunSettings();
    RunSettings(const RunSettings &) = delete;
    RunSettings &operator=(const RunSettings &) = delete;

    // Where the run's settings go; empty where no temporary folder could be
    // made (the settings then stay where Qt puts them).
    QString folder() const;

private:
    QTemporaryDir m_folder;
};

} // namespace tavrenel::app
