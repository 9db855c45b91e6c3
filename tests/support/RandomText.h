#pragma once

#include <QRandomGenerator>
#include <QString>

// Random typed texts for round-trip properties: mostly the characters that
// the line formats treat specially ("#c#", line breaks, ESC, ","), mixed with
// plain and Japanese ones, all of which code page 932 holds.
class RandomText
{
public:
    explicit RandomText(quint32 seed) : m_random(seed) {}

    QString next()
    {
        static const QString Alphabet = QStringLiteral("#c#cC\r\n\x1b\x1bnr,, a\\あ漢ｱ");
        QString text;
        const int length = m_random.bounded(12);
        for (int i = 0; i < length; ++i)
            text += Alphabet.at(m_random.bounded(int(Alphabet.size())));
        return text;
    }

private:
    QRandomGenerator m_random;
};
