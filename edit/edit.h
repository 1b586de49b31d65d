#pragma once

// edit/: the edit as a value and the editor object that keeps it together
// with the strip set and the editing history. No widget: it may use export/
// and the layers below it, and Qt Gui.

#include "export/pipeline.h"
#include "export/project.h"
#include "handset/dithering.h"
#include "handset/screenview.h"
#include "preview/colourprofile.h"
#include "preview/placement.h"
#include "preview/strips.h"

#include <QImage>
#include <QString>

#include <array>

namespace tavrenel::edit {

// The menu patterns, numbered 0-3 (the overlays S1-S4).
inline constexpr int kPatterns = 4;

// The picture in use: its file, where it lies on the screen and the
// 128 x 128 screen that placement cut from it. Before any picture has loaded
// the path is empty and the screen null (white strips).
struct Picture
{
    QString path;
    preview::Placement placement;
    QImage screen;
    // Whether the screen was read with the picture's own colour profile
    // (View > Use the picture's colour profile), which every later read of a
    // picture follows, and what became of that profile.
    bool colourProfile = false;
    preview::ColourNote colourNote = preview::ColourNote::None;

    preview::ProfileUse profileUse() const
    {
        return colourProfile ? preview::ProfileUse::Apply : preview::ProfileUse::Ignore;
    }

    bool operator==(const Picture &) const = default;
};

// The whole edit: what the save writes and what the window shows.
struct Edit
{
    Picture picture;
    // The slider positions, -200 to 200, in the order of preview::Strip.
    std::array<int, 3> positions{};
    // The menu pattern, 0-3: the overlay on the preview and the N of the
    // saved files' names.
    int pattern = 0;
    // How the save, the 16-bit view and the Zoom window pack the strips.
    handset::Dithering dithering = handset::Dithering::None;
    // Whether the preview shows the handset's 16-bit colours instead of the
    // 24-bit strips (a view flag: not in the history).
    bool handsetColours = false;

    int position(preview::Strip strip) const { return positions[std::size_t(strip)]; }
    exporting::Positions sliderPositions() const;

    bool operator==(const Edit &) const = default;
};

// The edit as a project file holds it: the picture's path absolute, with
// "/" and without "." or "..".
exporting::Project projectOf(const Edit &edit);

// The edit a project gives once its picture is placed (loadProjectPicture).
// `colourProfile` says whether the picture was read with its colour profile.
Edit editOf(const exporting::Project &project, const preview::PlacedPicture &picture,
            bool colourProfile = false);

} // namespace tavrenel::edit
