#pragma once

#include <QString>
#include <stdexcept>

// The one kind of error the program raises: a text that says what failed, on
// which file, and why. Handlers let it reach guarded(), which shows it.
//
// An error a phone meets may also carry what its pupil reads first (PupilWords):
// what could not be done and what to do, in a child's words, over the text,
// which stays for the teacher.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &text, const QString &toPupil = QString())
        : std::runtime_error(text.toStdString()), m_text(text), m_toPupil(toPupil) {}

    const QString &text() const { return m_text; }
    // Empty when the error has no words of its own for a pupil.
    const QString &toPupil() const { return m_toPupil; }

private:
    QString m_text;
    QString m_toPupil;
};
