/*
 * Shows a modal QMessageBox for each ask call and turns its result into a DialogAnswer. The text's
 * line breaks are normalised and it is shown as plain text. The icon and the buttons come from the
 * two enums, and a box closed without one of its listed buttons gets the cautious answer of its
 * set.
 */
#include "base/qtdialogs.h"

#include <QMessageBox>

namespace tesmal {

QtDialogs::QtDialogs(QString programTitle, QWidget *parent)
    : programTitle_(std::move(programTitle)), parent_(parent)
{
}

DialogAnswer QtDialogs::ask(const QString &text, DialogButtons buttons, DialogIcon icon,
                            const QString &title)
{
    QMessageBox box(parent_);
    // An empty title falls back to the program title given at construction.
    box.setWindowTitle(title.isEmpty() ? programTitle_ : title);
    // Our texts keep CR LF line breaks; the label wants bare line feeds.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Order matters: CR LF pairs go first so each becomes one line feed, not two; any lone CR left
    // then becomes a line feed.
    shown.replace(u'\r', u'\n');
    box.setText(shown);
    // Plain text keeps characters such as < from being read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case DialogIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    // Exclamation and Warning share the warning icon.
    case DialogIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case DialogIcon::Question: box.setIcon(QMessageBox::Question); break;
    case DialogIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    }
    switch (buttons) {
    case DialogButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case DialogButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // The first button is the default, so Return answers Yes, or Retry below.
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case DialogButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Retry);
        break;
    }
    const int result = box.exec();
    switch (result) {
    case QMessageBox::Yes: return DialogAnswer::Yes;
    case QMessageBox::No: return DialogAnswer::No;
    case QMessageBox::Retry: return DialogAnswer::Retry;
    case QMessageBox::Cancel: return DialogAnswer::Cancel;
    default: break;
    }
    // A closed box counts as the safe answer of its button set.
    switch (buttons) {
    case DialogButtons::Ok: return DialogAnswer::Ok;
    case DialogButtons::YesNo: return DialogAnswer::No;
    case DialogButtons::RetryCancel: return DialogAnswer::Cancel;
    }
    // Reached only when buttons holds a value outside the enum.
    return DialogAnswer::Ok;
}

} // namespace tesmal
