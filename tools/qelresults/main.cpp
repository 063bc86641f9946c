// qelresults: the teacher's overview of a class's results.
//
//   qelresults [--course DIR] [FOLDER...]            the window
//   qelresults [--course DIR] --csv OUT.csv FOLDER...  the table as CSV
//
// With --csv: exits 0, or 1 with "file: message" lines on standard error for
// whatever could not be read; 2 on misuse.

#include "base/appsetup.h"
#include "base/atomicfile.h"
#include "base/commandline.h"
#include "base/qtdialogs.h"
#include "problems/results.h"
#include "shell/printing.h"
#include "tools/qelresults/overview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the text as raw UTF-8 bytes and adds no newline, so the Japanese text comes out the same
// whatever the locale; each caller ends its own lines with '\n'.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// The name, version and description used by both --help and --version. The description also spells
// out the CSV exit codes that `main` returns.
const tesmal::CommandLineProgram kAbout{
    u"qelresults"_s, QStringLiteral(TESMAL_PACKAGE_VERSION),
    u"Shows a class's results in Peskar: reads the learners' stores found under the folders named (a QelSoft2 "
    "folder, or a folder where several were gathered), grades every attempt with the course's keys, and shows one "
    "row per learner. With --csv, writes the table as CSV (UTF-8 with a byte-order mark) and ends: 0 when every "
    "store was read, 1 with one \"file: message\" line for each thing that could not be, 2 on misuse. "
    "Nothing is ever written into a store."_s};

// Returns 2, the misuse code, so a caller can end with `return usage(...)`. The reason comes
// first, then the usage line and a pointer to --help.
int usage(const QString &why)
{
    print(stderr, u"qelresults: "_s + why
                      + u"\n使い方: qelresults [--course フォルダー] [--csv 出力.csv] フォルダー...\n"
                        u"Try 'qelresults --help'.\n"_s);
    return 2;
}

} // namespace

// Parses the arguments before any application object exists, so --help, --version and misuse never
// open a window. After that, --csv runs with only a `QCoreApplication`, and every other case
// builds the full `QApplication`.
int main(int argc, char **argv)
{
    // With no `QCoreApplication` yet, `arguments()` is not available, so argv is converted here
    // from the local 8-bit encoding.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(kAbout.description);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help and end."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"Show the version and end."_s);
    const QCommandLineOption csv(u"csv"_s, u"Write the table to this CSV file and end."_s, u"file"_s);
    const QCommandLineOption course(u"course"_s, u"The program folder whose course grades (default: this program's)."_s,
                                    u"folder"_s);
    parser.addOptions({help, version, csv, course});
    parser.addPositionalArgument(u"folders"_s, u"Folders that hold learners' stores, at any depth."_s);
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(help)) {
        print(stdout, tesmal::helpText(parser, kAbout));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, tesmal::versionText(kAbout));
        return 0;
    }
    const QStringList folders = parser.positionalArguments();

    if (parser.isSet(csv)) {
        if (folders.isEmpty())
            return usage(u"--csv needs at least one folder"_s);
        // Needed here so that `applicationDirPath` can find this program's own folder, the default
        // source of the keys.
        QCoreApplication app(argc, argv);
        tesmal::StorageState keysFrom;
        keysFrom.ProgramFolder = parser.isSet(course) ? parser.value(course) : QCoreApplication::applicationDirPath();
        QString missing;
        const auto keys = tesmal::readCourseKeys(keysFrom, &missing);
        // With no keys nothing can be graded, so this ends with 1 and one "file: message" line.
        // The file is the one `readCourseKeys` named as missing, under the course's data folder,
        // for example `<course>/data/<missing>` with native separators.
        if (!keys) {
            print(stderr, QDir::toNativeSeparators(QDir(keysFrom.ProgramFolder).filePath(u"data/"_s + missing))
                              + u": 講座の正解を読めません。\n"_s);
            return 1;
        }
        // Stores that cannot be read do not stop the run: each one adds a line to
        // `results.problems`, and the other learners are still graded.
        const tesmal::ClassResults results = tesmal::readClass(folders, *keys);
        QString error;
        // If the CSV cannot be written, this ends with 1 and only the write error is printed, not
        // the store problems. If it is written, any store problem still turns the exit code into 1
        // after the problems are listed.
        if (!tesmal::writeFileAtomically(parser.value(csv), tesmal::resultsCsv(results), &error)) {
            print(stderr, error + u'\n');
            return 1;
        }
        for (const QString &problem : results.problems)
            print(stderr, problem + u'\n');
        return results.problems.isEmpty() ? 0 : 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"qelresults"_s);
    QGuiApplication::setDesktopFileName(u"org.tesmal.Qelresults"_s);
    tesmal::prepareApplication(app);
    tesmal::QtDialogs dialogs(QString::fromUtf16(tesmal::kOverviewTitle));
    tesmal::StorageState keysFrom;
    keysFrom.ProgramFolder = parser.isSet(course) ? parser.value(course) : QCoreApplication::applicationDirPath();
    QString missing;
    // Unlike the CSV path, failing to get keys is not fatal here: the window opens anyway, names
    // the missing file and keeps its folder button disabled.
    auto keys = tesmal::readCourseKeys(keysFrom, &missing);

    // Declared before the window and captured by reference in `services.print`, so it lives as
    // long as the window that calls it.
    QPrinter printer(QPrinter::HighResolution);
    tesmal::ResultsOverview::Services services;
    services.dialogs = &dialogs;
    services.chooseFolder = [] {
        return QFileDialog::getExistingDirectory(nullptr, QString::fromUtf16(tesmal::kOverviewChoose),
                                                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    };
    services.chooseCsvFile = [] {
        return QFileDialog::getSaveFileName(
            nullptr, QString::fromUtf16(tesmal::kOverviewCsv),
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(u"成績表.csv"_s),
            u"CSV (*.csv)"_s);
    };
    services.print = [&printer, &dialogs](const QImage &image) {
        return tesmal::printWindowImage(image, printer, dialogs, {}, QString::fromUtf16(tesmal::kOverviewPdfStem));
    };
    // The program folder given here is what the window shows as the course, and `missing` is only
    // displayed when `keys` is empty.
    tesmal::ResultsOverview window(keysFrom.ProgramFolder, std::move(keys), missing, services);
    window.show();
    // Called after `show`, so the window is on screen before the busy pointer and the reading
    // start. `load` does nothing when there are no keys.
    if (!folders.isEmpty())
        window.load(folders);
    return app.exec();
}
