/*
 * Builds ICC profiles with Little CMS and serialises them to bytes, and converts pixels to Little
 * CMS's built-in sRGB as a reference for a profile-applying reader. Each profile maker creates a
 * profile handle and passes it to saved, which writes it out and closes it. Any failing Little CMS
 * call aborts the process.
 */
#include "pictures/colour_maker.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <lcms2.h>

namespace testpictures {

namespace {

// Ends the process at once on a failed call, so no later step runs on a null handle.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Takes ownership of the profile: measures the serialised size with a null buffer, fills a buffer
// of that size, then closes the handle.
QByteArray saved(cmsHPROFILE profile)
{
    check(profile != nullptr);
    cmsUInt32Number size = 0;
    check(cmsSaveProfileToMem(profile, nullptr, &size) != 0);
    QByteArray bytes(qsizetype(size), '\0');
    check(cmsSaveProfileToMem(profile, bytes.data(), &size) != 0);
    cmsCloseProfile(profile);
    return bytes;
}

// A type-4 parametric curve (a power segment above a threshold and a linear segment below it),
// with the parameters in the order Little CMS expects for that type.
cmsToneCurve *srgbCurve()
{
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    check(curve != nullptr);
    return curve;
}

} // namespace

QByteArray displayP3Profile()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    cmsToneCurve *curve = srgbCurve();
    cmsToneCurve *curves[3] = {curve, curve, curve};
    // The profile keeps its own copy of the curve, so the caller frees the single shared curve
    // right after.
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return saved(profile);
}

QByteArray greyProfile()
{
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 2.2);
    check(curve != nullptr);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return saved(profile);
}

QByteArray labProfile()
{
    return saved(cmsCreateLab4Profile(nullptr));
}

QByteArray withColourSpace(const QByteArray &profile, const char space[4])
{
    QByteArray changed = profile;
    // Overwrites four bytes at offset 16 with no size check, so the profile must be at least 20
    // bytes long.
    std::memcpy(changed.data() + 16, space, 4);
    return changed;
}

QImage toSrgbByLittleCms(const QImage &pixels, const QByteArray &profile)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    check(in != nullptr);
    const bool grey = cmsGetColorSpace(in) == cmsSigGrayData;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // A grey profile takes one 8-bit sample per pixel, which is the first byte of rgb, the red
    // sample. RGB profiles take all three.
    cmsHTRANSFORM transform = cmsCreateTransform(in, grey ? TYPE_GRAY_8 : TYPE_RGB_8, srgb,
                                                 TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    check(transform != nullptr);
    QImage result(pixels.size(), QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb p = pixels.pixel(x, y);
            const std::uint8_t rgb[3] = {std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)),
                                         std::uint8_t(qBlue(p))};
            std::uint8_t out[3] = {};
            cmsDoTransform(transform, rgb, out, 1);
            result.setPixel(x, y, qRgb(out[0], out[1], out[2]));
        }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(in);
    return result;
}

} // namespace testpictures
