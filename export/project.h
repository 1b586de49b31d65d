#pragma once

#include "export/pipeline.h"
#include "handset/dithering.h"
#include "preview/picture.h"
#include "preview/placement.h"

#include <QByteArray>
#include <QString>

// A project file: the whole edit (picture, placement, brightness, pattern,
// dithering) in a small JSON file that both programs read and the editor
// writes. Its text, UTF-8:
//
//   {
//       "format": "tavrenel-project",
//       "version": 1,
//       "picture": "photos/beach.jpg",
//       "placement": { "turn": 90, "scale": 0.5, "at": [12, 40.5] },
//       "positions": { "title": 20, "backgrnd": -35, "soft": 0 },
//       "pattern": 2,
//       "dithering": "ordered"
//   }
//
// Every key shown is required; keys not shown are ignored at every level, so
// a later version may add some. "picture" is relative to the project file's
// folder (it may climb with ".."), or absolute. "turn" is 0, 90, 180 or 270,
// "scale" a number from 1/256 to 16, "at" the turned picture's point at the
// screen's top-left, the positions whole numbers from -200 to 200, "pattern"
// 1 to 4 and "dithering" "none", "ordered" or "diffusion".
namespace tavrenel::exporting {

// The extension of project files, without the dot.
inline constexpr char kProjectExtension[] = "tavrenel";
inline constexpr char kProjectFormat[] = "tavrenel-project";
// The version this program writes, and the newest it reads.
inline constexpr int kProjectVersion = 1;

struct Project
{
    QString picture; // absolute, with "/" and without "." or ".."
    preview::Placement placement;
    Positions positions;
    int pattern = 0; // zero-based, 0-3: the file stores pattern + 1
    handset::Dithering dithering = handset::Dithering::None;

    bool operator==(const Project &) const = default;
};

// Reads a project from its text. projectPath names the file in messages and
// is where a relative picture path starts. Throws tavrenel::Error with one
// message that names the file and, where one is at fault, the key (nested
// keys with a dot: "positions.soft").
Project parseProject(const QByteArray &text, const QString &projectPath);

// Reads a project file: only a regular file of at most
// preview::limits::kMaxProjectFileBytes. Throws tavrenel::Error ("Cannot open
// file <path>" when it cannot be read).
Project readProject(const QString &path);

// The text of a project saved as projectPath: the picture relative to the
// file's folder when it lies below it, else absolute.
QByteArray projectText(const Project &project, const QString &projectPath);

// Writes the project file whole or not at all (writeWholeOrNothing).
void saveProject(const Project &project, const QString &path);

// The project's picture, placed as the project says. A placement that does
// not suit the picture throws tavrenel::Error naming the project file and
// "placement"; a picture that cannot be loaded throws the loader's error.
preview::PlacedPicture
loadProjectPicture(const Project &project, const QString &projectPath,
                   preview::ProfileUse profiles = preview::ProfileUse::Ignore);

} // namespace tavrenel::exporting
