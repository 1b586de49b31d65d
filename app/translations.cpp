#include "app/translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>

namespace tavrenel::app {

namespace {

// "ru_RU.UTF-8@latin" -> "ru_RU"
QString withoutEncoding(QString locale)
{
    const qsizetype cut = locale.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        locale.truncate(cut);
    return locale.trimmed();
}

bool isPlainC(const QString &locale)
{
    return locale.isEmpty() || locale == u"C" || locale == u"POSIX";
}

} // namespace

QStringList preferredLanguages(const QProcessEnvironment &environment)
{
    QString messages;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = environment.value(QString::fromLatin1(name));
        if (!messages.isEmpty())
            break;
    }
    messages = withoutEncoding(messages);
    if (isPlainC(messages))
        return {};

    QStringList languages;
    const QStringList listed =
        environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    for (const QString &language : listed) {
        const QString name = withoutEncoding(language);
        if (!isPlainC(name) && !languages.contains(name))
            languages.push_back(name);
    }
    if (!languages.contains(messages))
        languages.push_back(messages);
    return languages;
}

QString installTranslations(QCoreApplication &application, const QStringList &languages)
{
    for (const QString &language : languages) {
        const QLocale locale(language);
        if (locale.language() == QLocale::C)
            continue;
        auto editor = std::make_unique<QTranslator>(&application);
        if (!editor->load(locale, QStringLiteral("tavrenel-edit"), QStringLiteral("_"),
                          QStringLiteral(":/i18n")))
            continue;
        auto qt = std::make_unique<QTranslator>(&application);
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QStringLiteral(":/i18n")))
            QCoreApplication::installTranslator(qt.release());
        QCoreApplication::installTranslator(editor.release());
        return locale.name();
    }
    return {};
}

} // namespace tavrenel::app
