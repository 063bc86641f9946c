#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace tesmal {

// What a program says about itself on its command line.
struct CommandLineProgram
{
    QString name;        // as typed: "peskar"
    QString version;     // "1.1.84"
    QString description; // one paragraph for --help
};

// The outcome of reading a command line before anything else is made.
struct CommandLineAnswer
{
    std::optional<int> exitStatus; // set: print nothing more, end with it
    QString out;                   // for standard output
    QString err;                   // for standard error
};

// Reads --help (-h) and --version (-v) for a program that takes nothing else
// of its own. Qt's own window-system options (-platform, -display, ...) are
// let through to the application; anything else is refused with status 2.
// Needs no display and no application object.
CommandLineAnswer readProgramCommandLine(const QStringList &arguments, const CommandLineProgram &program);

// Writes the answer's texts and, when the program should end, gives the
// status; for main() before its QApplication.
std::optional<int> answerCommandLine(int argc, char *argv[], const CommandLineProgram &program);

// The help and version lines of a parser that has help and version options,
// for tools with options of their own.
QString helpText(const QCommandLineParser &parser, const CommandLineProgram &program);
QString versionText(const CommandLineProgram &program);

} // namespace tesmal
