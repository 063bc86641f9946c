/*
 * Prepares the QApplication that both programs share: it installs a latency trace, maps the
 * Japanese face names the windows ask for onto installed IPA faces, and loads Qt's Japanese texts.
 */
#include "base/appsetup.h"
#include "base/latencytrace.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tesmal {

void registerJapaneseFaces()
{
    QFont::insertSubstitution(QString::fromUtf16(kFaceMincho), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QString::fromUtf16(kFacePMincho), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QString::fromUtf16(kFaceGothic), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QString::fromUtf16(kFacePGothic), QStringLiteral("IPAPGothic"));
}

void installJapaneseTranslation(QApplication &app)
{
    // Parented to the app, so a translator that loads lives with the application; one that fails
    // is deleted at once.
    auto *translator = new QTranslator(&app);
    // Tries the qtbase file for ja_JP, then for ja, in Qt's own translations folder.
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

void prepareApplication(QApplication &app)
{
    installLatencyTrace(app);
    registerJapaneseFaces();
    installJapaneseTranslation(app);
}

} // namespace tesmal
