// The program icon: a handset whose screen shows the three skin strips, with
// three slider tracks below it for the three brightness sliders.
//
// Every pixel is computed from plain geometry with 8 x 8 samples per pixel and
// no font or painter, so the output is the same on every machine.

#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct Rgba
{
    double r, g, b, a; // straight (not premultiplied), 0..1
};

Rgba hex(unsigned rgb, double alpha = 1.0)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba mix(const Rgba &a, const Rgba &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Inside test for a rectangle with rounded corners; all values in icon units (0..1).
bool inRoundedRect(double x, double y, double left, double top, double right, double bottom,
                   double radius)
{
    if (x < left || x > right || y < top || y > bottom)
        return false;
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool inCircle(double x, double y, double cx, double cy, double radius)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The colour of the topmost shape at one sample point, if any.
std::optional<Rgba> sample(double x, double y)
{
    // Screen: a square whose bands follow the handset's 128-row layout.
    constexpr double screenLeft = 0.28, screenTop = 0.15, screenSize = 0.44;
    const double sx = (x - screenLeft) / screenSize * 128.0;
    const double sy = (y - screenTop) / screenSize * 128.0;
    if (sx >= 0.0 && sx < 128.0 && sy >= 0.0 && sy < 128.0) {
        if (sy < 20.0)
            return mix(hex(0xFFB347), hex(0xF08A24), sy / 20.0);
        if (sy >= 110.0)
            return hex(0x163A4A);
        const Rgba sky = mix(hex(0x2F6FD6), hex(0x8CC8FF), (sy - 20.0) / 90.0);
        if (sy >= 44.0 && sy < 60.0 && sx >= 10.0 && sx < 118.0)
            return mix(sky, hex(0xFFFFFF), 0.8);
        if ((sy >= 70.0 && sy < 76.0) || (sy >= 86.0 && sy < 92.0))
            if (sx >= 18.0 && sx < 96.0)
                return mix(sky, hex(0xFFFFFF), 0.45);
        return sky;
    }

    // Slider knobs over their tracks, coloured after the strip each one moves.
    struct Slider
    {
        double y, knobX;
        unsigned colour;
    };
    constexpr Slider sliders[] = {
        {0.705, 0.40, 0xFFB347}, {0.795, 0.61, 0x8CC8FF}, {0.885, 0.49, 0x3FA7A0}};
    for (const Slider &s : sliders) {
        if (inCircle(x, y, s.knobX, s.y, 0.042))
            return hex(s.colour);
        if (inCircle(x, y, s.knobX, s.y, 0.055))
            return hex(0x10151A);
        if (x >= 0.30 && x <= 0.70 && std::abs(y - s.y) <= 0.012)
            return hex(0x6B7A8A);
    }

    if (inRoundedRect(x, y, screenLeft - 0.025, screenTop - 0.025, screenLeft + screenSize + 0.025,
                      screenTop + screenSize + 0.025, 0.02))
        return hex(0x0D1117);
    if (inRoundedRect(x, y, 0.42, 0.07, 0.58, 0.095, 0.0125))
        return hex(0x10151A);

    // Body: a dark rim around a graphite face that darkens towards the bottom.
    if (inRoundedRect(x, y, 0.225, 0.03, 0.775, 0.97, 0.11))
        return mix(hex(0x4A5666), hex(0x262D37), (y - 0.03) / 0.94);
    if (inRoundedRect(x, y, 0.20, 0.005, 0.80, 0.995, 0.13))
        return hex(0x151A20);
    return std::nullopt;
}

QImage drawIcon(int size)
{
    constexpr int samples = 8;
    QImage image(size, size, QImage::Format_ARGB32);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0; // premultiplied sums
            for (int j = 0; j < samples; ++j) {
                for (int i = 0; i < samples; ++i) {
                    const double x = (px + (i + 0.5) / samples) / size;
                    const double y = (py + (j + 0.5) / samples) / size;
                    if (const auto c = sample(x, y)) {
                        r += c->r * c->a;
                        g += c->g * c->a;
                        b += c->b * c->a;
                        a += c->a;
                    }
                }
            }
            constexpr double n = samples * samples;
            const auto channel = [](double v) {
                return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
            };
            QRgb out = qRgba(0, 0, 0, 0);
            if (a > 0)
                out = qRgba(channel(r / a), channel(g / a), channel(b / a), channel(a / n));
            image.setPixel(px, py, out);
        }
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int size : {32, 48, 256}) {
        const QString path = folder.filePath(QStringLiteral("tavrenel-edit-%1.png").arg(size));
        if (!drawIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "make-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
