#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace tavrenel::exporting {

// One file to be written: where it goes and every byte it must hold.
struct OutputFile
{
    QString path;
    QByteArray bytes;
};

// Puts the file `from` in the place of `to` in one step, replacing what `to`
// held; false when that fails. Both lie in the same folder.
using ReplaceFile = std::function<bool(const QString &from, const QString &to)>;

// The file system's own rename over an existing file.
bool replaceFile(const QString &from, const QString &to);

// The hidden files a save keeps in each folder it writes into. Every one of
// them starts with kWorkFilePrefix; a save removes any it finds that a killed
// save left behind.
inline constexpr char kWorkFilePrefix[] = ".tavrenel-edit.";
// Held while a save writes into the folder (QLockFile): saves of the editor
// and of tavrenel-export into one folder, in any number of processes, take
// turns.
inline constexpr char kLockFileName[] = ".tavrenel-edit.lock";
// The commit record: written, complete, before the first target is replaced
// and removed after the last one. A save that finds one finishes or undoes
// the replacements it lists before it does anything else.
inline constexpr char kCommitFileName[] = ".tavrenel-edit.commit";

// Writes every file or none of them.
//
// Within each folder, under its lock: what a killed save left is finished or
// undone and cleared away; each file is written completely beside its target,
// a copy of each existing target is kept, the commit record is written, and
// only then are the targets replaced, one rename each (`replace`). When a
// rename fails, the targets already replaced get their earlier bytes back
// before the error is reported; a save killed at any point leaves the old set
// or, once the next save has run, the new one. On failure no target changes,
// nothing of the save is left, and tavrenel::Error carries "Cannot create
// file <path>" (a file that cannot be created or replaced) or "Stream write
// error" (a write that stops short, such as a full disk).
void writeWholeOrNothing(const std::vector<OutputFile> &files,
                         const ReplaceFile &replace = replaceFile);

} // namespace tavrenel::exporting
