#pragma once

#include <QByteArray>
#include <QImage>

// ICC profiles made in the test with Little CMS, and the pixels Little CMS
// itself gives when it turns a picture into its own sRGB: what a reader
// that applies a picture's profile must come within one level of.
namespace testpictures {

// Display P3: the DCI-P3 primaries with a D65 white and sRGB's curve, as
// phones and cameras embed it.
QByteArray displayP3Profile();
// A grey profile: D65 white, a gamma 2.2 curve.
QByteArray greyProfile();
// Little CMS's Lab identity profile (an abstract profile, Lab to Lab).
QByteArray labProfile();
// A profile's bytes with the colour space of its header (bytes 16 to 19)
// replaced, e.g. "CMYK".
QByteArray withColourSpace(const QByteArray &profile, const char space[4]);

// The pixels turned into sRGB (Little CMS's built-in profile) from `profile`
// (an RGB one, or a grey one for grey pixels, their red sample taken), with
// the perceptual intent and 8 bits a sample, straight through Little CMS.
QImage toSrgbByLittleCms(const QImage &pixels, const QByteArray &profile);

} // namespace testpictures
