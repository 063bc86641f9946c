#pragma once

#include "shell/frmusname.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

namespace tesmal {

// For tests and benchmarks: while it lives, answers the learner-number
// window whenever it shows: types `number` and presses OK, or Cancel, or
// closes it by its close box.
class LearnerNumberAnswer
{
public:
    enum How { Ok, Cancel, CloseBox };
    explicit LearnerNumberAnswer(QString number, How how = Ok)
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [number, how] {
            auto *window = qobject_cast<frmUsName *>(QApplication::activeModalWidget());
            if (!window)
                return;
            auto *text = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
            text->setText(number);
            if (how == Ok)
                QTest::keyClick(text, Qt::Key_Return);
            else if (how == Cancel)
                window->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
            else
                window->close();
        });
        poll_.start(5);
    }

private:
    QTimer poll_;
};

} // namespace tesmal
