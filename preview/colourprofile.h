#pragma once

#include "preview/region.h"

#include <QString>

// A picture's own colours turned into sRGB, the colours both programs and
// the handset take every picture to be in. The readers only describe the
// colours (PictureRegion::colour); this is where that description is used,
// through Little CMS, when the user asks for it.
namespace tavrenel::preview {

// Whether pictures are read with their own colour description. Off by
// default: every picture's samples are then taken as sRGB, as stored.
enum class ProfileUse { Ignore, Apply };

// What became of a picture's colour description when it was to be used.
enum class ColourNote {
    None,     // converted, or nothing to convert
    Damaged,  // a profile that cannot be read: the pixels are left as stored
    Unsuited, // a profile of colours other than the pixels' (CMYK, grey for a
              // colour picture, Lab, a device link): left as stored
};

// The note as both programs give it (the editor translates it): empty for
// None.
QString colourNoteMessage(ColourNote note);

// The pixels of `region` turned into sRGB from its colour description, with
// Little CMS's perceptual intent, 8 bits a sample:
//  - an ICC profile, when there is one: an RGB profile for any picture, a
//    grey one for a picture whose pixels are all grey (grey data read as RGB);
//  - else the H.273 code points: primaries 1 (BT.709, sRGB's), 9 (BT.2020),
//    11 (DCI-P3, its own white) and 12 (Display P3), transfer 13 (sRGB's), 1,
//    6, 14 and 15 (BT.709's), 8 (linear), 4 and 5 (gamma 2.2 and 2.8), an
//    unspecified one (2) taken as sRGB's; any other code point: no change;
//  - else nothing.
// A description that comes to sRGB itself changes nothing. A profile that
// cannot be used leaves the pixels as stored and says why.
ColourNote convertToSrgb(PictureRegion &region);

} // namespace tavrenel::preview
