/*
 * Converts between the edit the window works on and the project record a save writes. projectOf
 * copies the picture's path, made absolute and cleaned, along with its placement, the slider
 * positions, the pattern and the dithering. editOf rebuilds an edit from a project plus the placed
 * picture that loading produced.
 */
#include "edit/edit.h"

#include <QDir>
#include <QFileInfo>

namespace tavrenel::edit {

exporting::Positions Edit::sliderPositions() const
{
    // Listed in the same order as positions and preview::Strip, so each strip reads its own slot.
    return {position(preview::Strip::Title), position(preview::Strip::Backgrnd),
            position(preview::Strip::Soft)};
}

exporting::Project projectOf(const Edit &edit)
{
    exporting::Project project;
    // An empty path means no picture has loaded, and it stays empty rather than being resolved
    // against the current folder.
    if (!edit.picture.path.isEmpty())
        project.picture = QDir::cleanPath(QFileInfo(edit.picture.path).absoluteFilePath());
    project.placement = edit.picture.placement;
    project.positions = edit.sliderPositions();
    project.pattern = edit.pattern;
    project.dithering = edit.dithering;
    return project;
}

Edit editOf(const exporting::Project &project, const preview::PlacedPicture &picture,
            bool colourProfile)
{
    Edit edit;
    edit.picture = {project.picture, picture.placement, picture.screen, colourProfile,
                    picture.colourNote};
    edit.positions = {project.positions.title, project.positions.backgrnd, project.positions.soft};
    edit.pattern = project.pattern;
    edit.dithering = project.dithering;
    return edit;
}

} // namespace tavrenel::edit
