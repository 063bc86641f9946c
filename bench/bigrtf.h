#pragma once
// The generated 10 MB explanation that the reader, the viewer and the other
// programs it is compared with are all measured on.

#include "base/cp932.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tesmal::bench {

using namespace Qt::Literals::StringLiterals;

// CP932 text as a word processor writes it: every byte as \'xx.
inline void appendEscaped(QByteArray &out, const QByteArray &cp932)
{
    static const char digits[] = "0123456789abcdef";
    for (const char c : cp932) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\'";
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
}

// About 10 MB: 17 000 justified paragraphs of Japanese text with link-coloured
// words, bold runs and a little ASCII, as a long explanation would hold.
inline QByteArray makeDocument()
{
    const QString pool =
        u"三角形の内角の和は百八十度です。星形の先端にできる角の大きさを求めるには、外角の性質を使います。"
        u"平行線と錯角、同位角の関係を確かめましょう。①②③図の∠ＡＢＣ～∠ＤＥＦを比べます。"_s;
    QList<QByteArray> pieces;
    for (int i = 0; i + 5 <= pool.size(); i += 3)
        pieces << tesmal::toCp932(QStringView(pool).mid(i, 5));

    QByteArray rtf;
    rtf.reserve(11 * 1024 * 1024);
    rtf += R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;})"
           R"({\f1\fnil\fcharset128 \'82\'6c\'82\'72 \'83\'53\'83\'56\'83\'62\'83\'4e;}})"
           R"({\colortbl;\red128\green0\blue0;\red0\green0\blue255;}\f0\fs24)"
           "\r\n";
    int next = 0;
    const auto piece = [&]() -> const QByteArray & { return pieces[next++ % pieces.size()]; };
    for (int paragraph = 0; paragraph < 17000; ++paragraph) {
        rtf += "\\pard\\qj\\li0\\sa60 ";
        for (int i = 0; i < 4; ++i)
            appendEscaped(rtf, piece());
        rtf += "{\\cf1 ";
        appendEscaped(rtf, piece());
        rtf += "}";
        for (int i = 0; i < 3; ++i)
            appendEscaped(rtf, piece());
        rtf += "\\b ";
        appendEscaped(rtf, piece());
        rtf += "\\b0 ";
        for (int i = 0; i < 5; ++i)
            appendEscaped(rtf, piece());
        if (paragraph % 7 == 0) {
            rtf += "{\\f1\\cf2 ";
            appendEscaped(rtf, piece());
            rtf += "}";
        }
        rtf += " (step " + QByteArray::number(paragraph) + ")\\par\r\n";
    }
    rtf += "}";
    return rtf;
}

} // namespace tesmal::bench
