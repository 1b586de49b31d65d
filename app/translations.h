#pragma once

#include <QProcessEnvironment>
#include <QStringList>

class QCoreApplication;

namespace tavrenel::app {

// The languages the user asks for, best first, read from the environment the
// way gettext reads it: LANGUAGE (a colon-separated list), then the messages
// locale (LC_ALL, else LC_MESSAGES, else LANG). A C or POSIX messages locale,
// or none at all, asks for the program's own English and nothing else, even
// when LANGUAGE is set. Encodings and modifiers are dropped: "ru_RU.UTF-8"
// gives "ru_RU".
QStringList preferredLanguages(const QProcessEnvironment &environment);

// Installs the editor's translation for the first of the languages it has
// one for, with Qt's own translation of its standard buttons and dialogs in
// the same language, both compiled into the program. Returns the language
// installed, or an empty string when the editor stays in English (nothing is
// installed then, so every text is the one in the source).
QString installTranslations(QCoreApplication &application, const QStringList &languages);

// A failure message from the layers below the windows, which stay English
// (tavrenel-export prints them for scripts), in the user's language: a
// message of one of the known forms ("Cannot open file %1", ...) is
// translated with its file name or number kept; any other message, and every
// message while no translation is installed, is returned as it is.
QString translatedMessage(const QString &message);

} // namespace tavrenel::app
