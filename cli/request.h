#pragma once

#include "export/pipeline.h"
#include "handset/dithering.h"
#include "handset/screenview.h"

#include "preview/placement.h"

#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

// What a command line of tavrenel-export asks for, once read.
namespace tavrenel::cli {

// Where the picture goes on the screen: --rotate, --scale, --at, --fit, --fill.
struct PlacementOptions
{
    enum class Frame { Given, Fit, Fill };

    int turn = 0;
    bool cameraTurn = false; // --rotate auto: the turn from the photo's EXIF data
    double scale = 1.0;
    QPointF at;
    Frame frame = Frame::Given;

    // The placement for a picture once its header is read.
    preview::Placement placementFor(const preview::PictureInfo &info) const;
};

// tavrenel-export PICTURE: the editor's load, cut, adjust and save.
struct ExportRequest
{
    QString picture;
    std::vector<int> patterns{0}; // zero-based pattern indices, in writing order
    exporting::Positions positions;
    QString outFolder;   // empty: the current folder
    QString previewPath; // empty: no preview
    handset::Dithering dithering = handset::Dithering::None;
    QString handsetPreviewPath; // empty: no preview in handset colours
    int zoom = 1;               // both previews enlarged this many times (handset/screenview.h)
    PlacementOptions placement;
    bool colourProfile = false; // --colour-profile: the picture read with its colour profile
    QString sheetPath;          // empty: no preview sheet (handset/sheet.h)
    int sheetZoom = 1;
    int jobs = 0; // pictures worked on at once with several; 0: one per processor
    // --project: the project file whose edit is rendered instead of a
    // PICTURE; empty for none. Its values give way to the options the
    // command line names.
    QString project;
    // The options the command line gave, by name ("pattern", "rotate"...).
    QStringList given;
};

// The bounds of --jobs.
constexpr int kMinJobs = 1;
constexpr int kMaxJobs = 256;

// tavrenel-export --out DIR PICTURE1 PICTURE2...: every picture exported with
// the same options, each into DIR/<its name>/ (pictureFolderName).
struct BatchRequest
{
    ExportRequest each; // the options; its picture and outFolder are unused
    QStringList pictures;
    QString outFolder;
};

// tavrenel-export --decode FILE.ani --png OUT.png
struct DecodeRequest
{
    QString stripFile;
    QString png;
};

struct HelpRequest
{
};

struct VersionRequest
{
};

// A command line that cannot be run, and why.
struct UsageError
{
    QString problem;
};

using CommandLine = std::variant<ExportRequest, DecodeRequest, HelpRequest, VersionRequest,
                                 UsageError, BatchRequest>;

} // namespace tavrenel::cli
