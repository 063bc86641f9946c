// qelcheck: checks a course tree for its authors, as both programs read it.
//
//   qelcheck [--content DIR] PROGRAM_FOLDER   every problem, one a line
//   qelcheck --text DOCUMENT.rtf              the document as plain text
//   qelcheck --help | --version
//
// Exits 0 when the course is clean, 1 when something is wrong, 2 on misuse.

#include "base/commandline.h"
#include "tools/qelcheck/coursecheck.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the text as raw UTF-8 bytes with no newline added, so the Japanese messages come out the
// same whatever the locale.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// The name, version and description shared by --help, --version and the parser's description.
const tesmal::CommandLineProgram kAbout{
    u"qelcheck"_s, QStringLiteral(TESMAL_PACKAGE_VERSION),
    u"Checks a course as Peskar and Nolva read it and lists every problem with its file and line; "
    "exits 0 when the course is clean, 1 when something is wrong, 2 on misuse.\n"
    "With --text, shows one explanation document as plain text."_s};

// Prints the reason and a short usage to stderr, and returns 2, the misuse exit code.
int usage(const QString &why)
{
    print(stderr, u"qelcheck: "_s + why + u"\n使い方: qelcheck [--content フォルダー] プログラムのフォルダー\n"
                  u"        qelcheck --text 文書.rtf\nTry 'qelcheck --help'.\n"_s);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The arguments are parsed before any application exists, so --help, --version and bad options
    // are answered without setting up a GUI platform.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(kAbout.description);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help and end."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"Show the version and end."_s);
    const QCommandLineOption content(u"content"_s, u"The course disc (or a copy of it) to read beside the program folder."_s,
                                     u"folder"_s);
    const QCommandLineOption text(u"text"_s, u"Print the document as plain text and end."_s, u"document"_s);
    parser.addOptions({help, version, content, text});
    parser.addPositionalArgument(u"program-folder"_s, u"The folder of the programs and their course, e.g. /usr/lib/tesmal."_s);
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

    // Documents are laid out with fonts, which needs a GUI application; no
    // screen is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made only after help and version have been handled, and with the platform chosen just above.
    QGuiApplication app(argc, argv);
    const QStringList args = parser.positionalArguments();

    if (parser.isSet(text)) {
        // --text may not be combined with a program folder or with --content.
        if (!args.isEmpty() || parser.isSet(content))
            return usage(u"--text takes one document and nothing else"_s);
        const QString document = parser.value(text);
        // Checked first so that a missing file is reported as missing rather than as unreadable
        // RTF; both cases exit 1.
        if (!QFileInfo::exists(document)) {
            print(stderr, document + u": ファイルがありません\n"_s);
            return 1;
        }
        const auto plain = tesmal::documentAsText(document);
        if (!plain) {
            print(stderr, document + u": RTF の文書として読めません\n"_s);
            return 1;
        }
        print(stdout, *plain);
        return 0;
    }

    tesmal::CourseCheckOptions options;
    // When --content is absent, contentRoot stays empty and the media configuration decides.
    if (parser.isSet(content))
        options.contentRoot = parser.value(content);
    if (args.size() != 1)
        return usage(args.isEmpty() ? u"no program folder given"_s : u"one program folder only"_s);
    options.programFolder = args[0];

    const QList<tesmal::CourseProblem> problems = tesmal::checkCourse(options);
    for (const tesmal::CourseProblem &problem : problems) {
        // Paths inside the course are shown as the author named the folder.
        QString where = QDir::isRelativePath(problem.file) ? QDir(options.programFolder).filePath(problem.file)
                                                          : problem.file;
        if (problem.line > 0)
            where += u':' + QString::number(problem.line);
        print(stdout, where + u": "_s + problem.message + u'\n');
    }
    // Exits 0 only when there are no problems; otherwise the count is printed and the exit code is
    // 1.
    if (problems.isEmpty()) {
        print(stdout, u"問題はありません。\n"_s);
        return 0;
    }
    print(stdout, u"問題が %1 件あります。\n"_s.arg(problems.size()));
    return 1;
}
