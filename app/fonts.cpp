#include "app/fonts.h"

#include <QFontDatabase>

namespace tavrenel::app {

QString installedFamily(const QStringList &families)
{
    // hasFamily() also matches families that the database lists with their
    // foundry, such as "Nimbus Sans [urw]".
    for (const QString &family : families)
        if (QFontDatabase::hasFamily(family))
            return family;
    return families.first();
}

QFont windowFont()
{
    QFont font(
        installedFamily({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                         QStringLiteral("Tahoma"), QStringLiteral("Arial"),
                         QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                         QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")}));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace tavrenel::app
