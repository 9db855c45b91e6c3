#pragma once

#include <QString>
#include <stdexcept>

// The one kind of error the program raises: a text that says what failed, on
// which file, and why. Handlers let it reach guarded(), which shows it.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) {}

    const QString &text() const { return m_text; }

private:
    QString m_text;
};
