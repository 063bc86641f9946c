// qelcheck: checks a course tree for its authors, as both programs read it.
//
//   qelcheck [--content DIR] PROGRAM_FOLDER   every problem, one a line
//   qelcheck --text DOCUMENT.rtf              the document as plain text
//
// Exits 0 when the course is clean, 1 when something is wrong, 2 on misuse.

#include "tools/qelcheck/coursecheck.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

int usage()
{
    print(stderr, u"使い方: qelcheck [--content フォルダー] プログラムのフォルダー\n"
                  u"        qelcheck --text 文書.rtf\n"_s);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Documents are laid out with fonts, which needs a GUI application; no
    // screen is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.size() == 2 && args[0] == u"--text"_s) {
        const auto text = tesmal::documentAsText(args[1]);
        if (!text) {
            print(stderr, args[1] + u": RTF の文書として読めません\n"_s);
            return 1;
        }
        print(stdout, *text);
        return 0;
    }

    tesmal::CourseCheckOptions options;
    if (args.size() == 3 && args[0] == u"--content"_s) {
        options.contentRoot = args[1];
        args = args.mid(2);
    }
    if (args.size() != 1 || args[0].startsWith(u"--"_s))
        return usage();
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
    if (problems.isEmpty()) {
        print(stdout, u"問題はありません。\n"_s);
        return 0;
    }
    print(stdout, u"問題が %1 件あります。\n"_s.arg(problems.size()));
    return 1;
}
