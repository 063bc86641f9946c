/*
 * Reads the command line before any QApplication exists. A QCommandLineParser is given help and
 * version, plus Qt's GUI options hidden from help so that they pass through. Any other option, and
 * any positional argument, is refused with status 2. answerCommandLine turns argv into a list,
 * prints the answer's texts and hands back the status that main() ends with. The help text
 * replaces the parser's usage line with the program's name.
 */
#include "base/commandline.h"

#include <QCommandLineParser>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// Options every Qt GUI application reads for itself; a launcher or a
// session manager may pass them, so they are not ours to refuse.
const QStringList kQtValueOptions = {
    u"platform"_s, u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s, u"qwindowgeometry"_s,
    u"qwindowicon"_s, u"qwindowtitle"_s, u"session"_s, u"display"_s, u"geometry"_s, u"style"_s,
    u"stylesheet"_s, u"name"_s, u"title"_s, u"visual"_s, u"qmljsdebugger"_s};
// These take no value; the options above each take one, so "-platform xcb" is read as a single
// option.
const QStringList kQtFlagOptions = {u"reverse"_s, u"widgetcount"_s, u"nograb"_s, u"dograb"_s, u"sync"_s};

// Flushed at once, so the text is out before main() returns the status.
void write(FILE *stream, const QString &text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

QString helpText(const QCommandLineParser &parser, const CommandLineProgram &program)
{
    // The parser's own text names the executable through the application
    // object, which is not made yet; the usage line is ours.
    QString text = parser.helpText();
    // Example: a first line "Usage: x [options]" with the name "peskar" becomes "Usage: peskar
    // [options]"; without " [" only the name stays.
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    const QString usage = text.left(firstLineEnd);
    const qsizetype optionsAt = usage.indexOf(u" ["_s);
    text = u"Usage: "_s + program.name + (optionsAt >= 0 ? usage.mid(optionsAt) : QString())
        + text.mid(firstLineEnd);
    return text;
}

QString versionText(const CommandLineProgram &program)
{
    return program.name + u' ' + program.version + u'\n';
}

CommandLineAnswer readProgramCommandLine(const QStringList &arguments, const CommandLineProgram &program)
{
    QCommandLineParser parser;
    // "-help" and "-platform" read like "--help" and "--platform", which is how Qt's own
    // single-dash options are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(program.description);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help and end."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"Show the program's version and end."_s);
    parser.addOption(help);
    parser.addOption(version);
    for (const QString &name : kQtValueOptions) {
        QCommandLineOption option(name, QString(), u"value"_s);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString &name : kQtFlagOptions) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // Left without a status when only Qt's options were given, so the start goes on.
    CommandLineAnswer answer;
    // An unknown option, or a value option with no value, fails here.
    if (!parser.parse(arguments)) {
        answer.exitStatus = 2;
        answer.err = program.name + u": "_s + parser.errorText() + u"\nTry '"_s + program.name + u" --help'.\n"_s;
        return answer;
    }
    // When both are given, help is answered and version is ignored.
    if (parser.isSet(help)) {
        answer.exitStatus = 0;
        answer.out = helpText(parser, program);
    } else if (parser.isSet(version)) {
        answer.exitStatus = 0;
        answer.out = versionText(program);
    } else if (!parser.positionalArguments().isEmpty()) {
        answer.exitStatus = 2;
        answer.err = program.name + u": takes no arguments: "_s + parser.positionalArguments().join(u' ')
            + u"\nTry '"_s + program.name + u" --help'.\n"_s;
    }
    return answer;
}

std::optional<int> answerCommandLine(int argc, char *argv[], const CommandLineProgram &program)
{
    // A plain start from the menu pays nothing.
    if (argc <= 1)
        return std::nullopt;
    QStringList arguments;
    // argv[0] is kept, because the parser takes the first entry as the program's name and never as
    // an argument.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineAnswer answer = readProgramCommandLine(arguments, program);
    write(stdout, answer.out);
    write(stderr, answer.err);
    return answer.exitStatus;
}

} // namespace tesmal
