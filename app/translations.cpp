/*
 * Translates the English failure messages of the lower layers after the fact, and picks and
 * installs the UI language. translatedMessage turns each known source form into an anchored
 * regular expression, captures the parts that stand for %N and puts them into the translated form.
 * preferredLanguages builds the language list from the environment, and installTranslations loads
 * the first language that has an editor translation.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <array>
#include <memory>

namespace tavrenel::app {

namespace {

// The messages of the layers below the windows that can reach the editor's
// error box or status line, and those of failureMessage; %1 stands for a file name, a number
// or a library's own words.
constexpr const char *kMessageContext = "tavrenel::Error";
constexpr std::array kMessageForms{
    QT_TRANSLATE_NOOP("tavrenel::Error", "Cannot open file %1"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Cannot create file %1"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Stream write error"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Stream read error"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Unknown picture file extension (.%1)"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Bitmap image is not valid"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "PNG image is not valid"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "GIF image is not valid"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "WebP image is not valid"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "TIFF image is not valid"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "HEIF image is not valid"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "AVIF image is not valid"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "JPEG XL image is not valid"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "JPEG error #%1"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Resource %1 not found"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Out of memory"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Unexpected error: %1"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Unexpected error"),
    // The status line's notes on a picture's colour profile
    // (preview::colourNoteMessage).
    QT_TRANSLATE_NOOP("tavrenel::Error", "Colour profile damaged: not used"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Colour profile unsuitable: not used"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Strip file %1 is not %2 bytes long"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1 is more than %2 bytes long"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1 is not valid JSON (at byte %2)"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1 does not hold a JSON object"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1: \"%2\" is missing"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1: \"%2\" must be one of %3"),
    QT_TRANSLATE_NOOP("tavrenel::Error",
                      "Project file %1: \"%2\" must be a whole number from %3 to %4"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1: \"%2\" must be a number from %3 to %4"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1: \"%2\" must be two numbers [x, y]"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1: \"%2\" must be an object"),
    QT_TRANSLATE_NOOP("tavrenel::Error", "Project file %1: \"%2\" must be a file name"),
    QT_TRANSLATE_NOOP("tavrenel::Error",
                      "Project file %1: \"%2\" is %3, newer than this program reads"),
    QT_TRANSLATE_NOOP("tavrenel::Error",
                      "Project file %1: \"placement\" does not suit the picture: %2"),
};

// "ru_RU.UTF-8@latin" -> "ru_RU"
QString withoutEncoding(QString locale)
{
    // Cuts at the first '.' or '@', so "sr_RS@latin" gives "sr_RS".
    const qsizetype cut = locale.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        locale.truncate(cut);
    return locale.trimmed();
}

bool isPlainC(const QString &locale)
{
    // An empty name counts as C, so an unset messages locale asks for English.
    return locale.isEmpty() || locale == u"C" || locale == u"POSIX";
}

} // namespace

QString translatedMessage(const QString &message)
{
    // Forms are tried in array order, and the first one whose pattern matches the whole message
    // wins.
    for (const char *form : kMessageForms) {
        const QString source = QString::fromLatin1(form);
        const QString translated = QCoreApplication::translate(kMessageContext, form);
        // Untranslated forms are skipped, so with no translator installed every message comes back
        // unchanged.
        if (translated == source)
            continue;
        // Each %N of the form (in order, each once) becomes a group.
        static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
        QString pattern;
        QStringList numbers;
        qsizetype from = 0;
        // "Cannot open file %1" gives the pattern "Cannot open file (.*)" and numbers ["%1"]; the
        // literal text between placeholders is escaped.
        for (const QRegularExpressionMatch &found : placeholder.globalMatch(source)) {
            pattern += QRegularExpression::escape(source.mid(from, found.capturedStart() - from)) +
                       QStringLiteral("(.*)");
            numbers << found.captured(0);
            from = found.capturedEnd();
        }
        pattern += QRegularExpression::escape(source.mid(from));
        // Anchored so that only the whole message matches; DotMatchesEverything lets a captured
        // name contain line breaks.
        const QRegularExpression regex(QRegularExpression::anchoredPattern(pattern),
                                       QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = regex.match(message);
        if (!match.hasMatch())
            continue;
        // Filled in one pass, so a name that holds "%2" stays as it is.
        QString result;
        qsizetype at = 0;
        for (const QRegularExpressionMatch &found : placeholder.globalMatch(translated)) {
            result += translated.mid(at, found.capturedStart() - at);
            // The groups are found by placeholder number, not position, so a translation may
            // reorder them: a source "%1 ... %2" translated as "%2 ... %1" gets the second capture
            // first.
            const qsizetype index = numbers.indexOf(found.captured(0));
            // A %N that the source form does not have stays literally in the result.
            result += index >= 0 ? match.captured(int(index) + 1) : found.captured(0);
            at = found.capturedEnd();
        }
        return result + translated.mid(at);
    }
    return message;
}

QStringList preferredLanguages(const QProcessEnvironment &environment)
{
    QString messages;
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG is the messages locale.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = environment.value(QString::fromLatin1(name));
        if (!messages.isEmpty())
            break;
    }
    messages = withoutEncoding(messages);
    // A C or POSIX messages locale gives an empty list, so LANGUAGE is never read in that case.
    if (isPlainC(messages))
        return {};

    QStringList languages;
    const QStringList listed =
        environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    // LANGUAGE entries lose their encodings; C and POSIX entries and duplicates are dropped.
    for (const QString &language : listed) {
        const QString name = withoutEncoding(language);
        if (!isPlainC(name) && !languages.contains(name))
            languages.push_back(name);
    }
    // The messages locale comes last unless it was already listed: LANGUAGE "de:fr" with LANG
    // "ru_RU.UTF-8" gives ["de", "fr", "ru_RU"].
    if (!languages.contains(messages))
        languages.push_back(messages);
    return languages;
}

QString installTranslations(QCoreApplication &application, const QStringList &languages)
{
    for (const QString &language : languages) {
        const QLocale locale(language);
        // A name Qt does not recognise gives the C locale and is skipped.
        if (locale.language() == QLocale::C)
            continue;
        // If the load fails, the unique_ptr deletes the translator on continue; once released, the
        // application parent owns it.
        auto editor = std::make_unique<QTranslator>(&application);
        if (!editor->load(locale, QStringLiteral("tavrenel-edit"), QStringLiteral("_"),
                          QStringLiteral(":/i18n")))
            continue;
        // The qtbase translation is optional: without it, Qt's own buttons and dialogs stay in
        // English while the editor is translated.
        auto qt = std::make_unique<QTranslator>(&application);
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QStringLiteral(":/i18n")))
            QCoreApplication::installTranslator(qt.release());
        // Installed after qtbase; Qt searches the most recently installed translator first.
        QCoreApplication::installTranslator(editor.release());
        // Returns Qt's name for the locale, such as "ru_RU", rather than the string from the
        // environment.
        return locale.name();
    }
    return {};
}

} // namespace tavrenel::app
