#include "preview/colourprofile.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include <lcms2.h>

namespace tavrenel::preview {

namespace {

// Little CMS's objects, each released however the conversion ends. Every
// call goes through a context of its own, whose error handler says nothing:
// a damaged profile is reported once, as a note, not as the library's text.
struct ContextDeleter
{
    void operator()(cmsContext context) const { cmsDeleteContext(context); }
};
struct ProfileCloser
{
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter
{
    void operator()(void *transform) const { cmsDeleteTransform(transform); }
};
struct CurveDeleter
{
    void operator()(cmsToneCurve *curve) const { cmsFreeToneCurve(curve); }
};
using Context = std::unique_ptr<std::remove_pointer_t<cmsContext>, ContextDeleter>;
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;
using Curve = std::unique_ptr<cmsToneCurve, CurveDeleter>;

void quiet(cmsContext, cmsUInt32Number, const char *) {}

Context quietContext()
{
    Context context(cmsCreateContext(nullptr, nullptr));
    if (context)
        cmsSetLogErrorHandlerTHR(context.get(), quiet);
    return context;
}

// The first bytes of every ICC profile, its size among them.
constexpr qsizetype kIccHeaderBytes = 128;

// The profile's own size from its header (big-endian, the first 4 bytes).
qint64 declaredSize(const QByteArray &profile)
{
    const auto *b = reinterpret_cast<const std::uint8_t *>(profile.constData());
    return qint64(b[0]) << 24 | qint64(b[1]) << 16 | qint64(b[2]) << 8 | qint64(b[3]);
}

// A profile's bytes as stored: its header's size must fit in them (a file
// may pad a profile, never cut it short, which is how a lost piece of one
// stored in pieces shows).
Profile openProfile(cmsContext context, const QByteArray &bytes)
{
    if (bytes.size() < kIccHeaderBytes)
        return nullptr;
    const qint64 size = declaredSize(bytes);
    if (size < kIccHeaderBytes || size > bytes.size())
        return nullptr;
    return Profile(cmsOpenProfileFromMemTHR(context, bytes.constData(), cmsUInt32Number(size)));
}

// H.273 colour primaries as chromaticities: red, green, blue and white.
struct Primaries
{
    cmsCIExyYTRIPLE rgb;
    cmsCIExyY white;
};

constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};

std::optional<Primaries> primariesFor(int code)
{
    switch (code) {
    case 1:
    case 2: // unspecified: taken as sRGB's
        return Primaries{{{0.640, 0.330, 1.0}, {0.300, 0.600, 1.0}, {0.150, 0.060, 1.0}}, kD65};
    case 9: // BT.2020
        return Primaries{{{0.708, 0.292, 1.0}, {0.170, 0.797, 1.0}, {0.131, 0.046, 1.0}}, kD65};
    case 11: // DCI-P3, with the theatre's white
        return Primaries{{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}},
                         {0.314, 0.351, 1.0}};
    case 12: // Display P3: the same primaries, D65 white
        return Primaries{{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}}, kD65};
    default:
        return std::nullopt;
    }
}

// The curve that turns stored samples into linear light for an H.273
// transfer characteristic. Little CMS's type 4 curve:
// Y = (aX + b)^g for X >= d, Y = cX below.
Curve curveFor(cmsContext context, int code)
{
    switch (code) {
    case 2:    // unspecified: taken as sRGB's
    case 13: { // sRGB
        const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        return Curve(cmsBuildParametricToneCurve(context, 4, srgb));
    }
    case 1:
    case 6:
    case 14:
    case 15: { // BT.709 and those that share its curve: the inverse of its camera curve
        const cmsFloat64Number bt709[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        return Curve(cmsBuildParametricToneCurve(context, 4, bt709));
    }
    case 8:
        return Curve(cmsBuildGamma(context, 1.0));
    case 4:
        return Curve(cmsBuildGamma(context, 2.2));
    case 5:
        return Curve(cmsBuildGamma(context, 2.8));
    default:
        return nullptr;
    }
}

bool isSrgb(int primaries, int transfer)
{
    return (primaries == 1 || primaries == 2) && (transfer == 13 || transfer == 2);
}

Profile profileForCodePoints(cmsContext context, int primaries, int transfer)
{
    const std::optional<Primaries> p = primariesFor(primaries);
    const Curve curve = curveFor(context, transfer);
    if (!p || !curve)
        return nullptr;
    cmsToneCurve *curves[3] = {curve.get(), curve.get(), curve.get()};
    return Profile(cmsCreateRGBProfileTHR(context, &p->white, &p->rgb, curves));
}

bool allGrey(const QImage &pixels)
{
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x]))
                return false;
    }
    return true;
}

// Whether an RGB transform leaves colours as they are: every colour of a
// grid of 18 levels a channel (0, 15, ... 255) comes out unchanged. A
// profile of sRGB itself does, and is then not applied at all.
bool leavesColours(cmsHTRANSFORM transform)
{
    constexpr int kLevels = 18;
    constexpr int kStep = 15;
    std::vector<std::uint8_t> in;
    in.reserve(3 * kLevels * kLevels * kLevels);
    for (int r = 0; r < kLevels; ++r)
        for (int g = 0; g < kLevels; ++g)
            for (int b = 0; b < kLevels; ++b)
                in.insert(in.end(), {std::uint8_t(r * kStep), std::uint8_t(g * kStep),
                                     std::uint8_t(b * kStep)});
    std::vector<std::uint8_t> out(in.size());
    cmsDoTransform(transform, in.data(), out.data(), cmsUInt32Number(in.size() / 3));
    return in == out;
}

// Runs the transform over every row: RGB (or grey, the red sample of each
// pixel) in, RGB out.
void applyTransform(cmsHTRANSFORM transform, QImage &pixels, bool grey)
{
    const int width = pixels.width();
    std::vector<std::uint8_t> in(std::size_t(width) * (grey ? 1 : 3));
    std::vector<std::uint8_t> out(std::size_t(width) * 3);
    for (int y = 0; y < pixels.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        std::uint8_t *to = in.data();
        for (int x = 0; x < width; ++x) {
            *to++ = std::uint8_t(qRed(row[x]));
            if (!grey) {
                *to++ = std::uint8_t(qGreen(row[x]));
                *to++ = std::uint8_t(qBlue(row[x]));
            }
        }
        cmsDoTransform(transform, in.data(), out.data(), cmsUInt32Number(width));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(out[3 * std::size_t(x)], out[3 * std::size_t(x) + 1],
                          out[3 * std::size_t(x) + 2]);
    }
}

ColourNote convertWith(cmsContext context, cmsHPROFILE profile, QImage &pixels, bool skipIdentity)
{
    const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
    if (kind == cmsSigLinkClass || kind == cmsSigAbstractClass || kind == cmsSigNamedColorClass)
        return ColourNote::Unsuited;
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
    bool grey = false;
    if (space == cmsSigGrayData) {
        // The readers give grey data as RGB, every pixel grey: a grey
        // profile suits it, not a colour picture.
        if (!allGrey(pixels))
            return ColourNote::Unsuited;
        grey = true;
    } else if (space != cmsSigRgbData) {
        // CMYK data reaches this program already turned into RGB by its
        // reader, without the profile, which cannot be applied after that.
        return ColourNote::Unsuited;
    }
    const Profile srgb(cmsCreate_sRGBProfileTHR(context));
    if (!srgb)
        return ColourNote::Damaged;
    const Transform transform(cmsCreateTransformTHR(context, profile,
                                                    grey ? TYPE_GRAY_8 : TYPE_RGB_8, srgb.get(),
                                                    TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    if (!transform)
        return ColourNote::Damaged;
    if (!grey && skipIdentity && leavesColours(transform.get()))
        return ColourNote::None;
    applyTransform(transform.get(), pixels, grey);
    return ColourNote::None;
}

} // namespace

QString colourNoteMessage(ColourNote note)
{
    switch (note) {
    case ColourNote::Damaged:
        return QStringLiteral("Colour profile damaged: not used");
    case ColourNote::Unsuited:
        return QStringLiteral("Colour profile unsuitable: not used");
    case ColourNote::None:
        break;
    }
    return {};
}

ColourNote convertToSrgb(PictureRegion &region)
{
    const PictureColour &colour = region.colour;
    const bool hasProfile = !colour.iccProfile.isEmpty();
    if (!hasProfile && isSrgb(colour.primaries, colour.transfer))
        return ColourNote::None;
    const Context context = quietContext();
    if (!context)
        return hasProfile ? ColourNote::Damaged : ColourNote::None;
    if (hasProfile) {
        const Profile profile = openProfile(context.get(), colour.iccProfile);
        if (!profile)
            return ColourNote::Damaged;
        if (region.pixels.isNull())
            return ColourNote::None;
        return convertWith(context.get(), profile.get(), region.pixels, true);
    }
    const Profile profile = profileForCodePoints(context.get(), colour.primaries, colour.transfer);
    if (!profile || region.pixels.isNull())
        return ColourNote::None;
    return convertWith(context.get(), profile.get(), region.pixels, false);
}

} // namespace tavrenel::preview
