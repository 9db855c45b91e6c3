#pragma once

#include <QStringList>
#include <QVariant>
#include <optional>

// The values of the first form of the page being left, as the pupil left
// them, in the order of its controls. A page may have no form at all.
class FormValues
{
public:
    FormValues() = default;
    explicit FormValues(QStringList values) : m_values(std::move(values)) {}

    // What the browser's script answered: a list of texts, or null for a page
    // without a form.
    static FormValues fromScriptResult(const QVariant &result);

    // The value of the control at index; throws AppError when the page had no
    // form or the form has no such control.
    QString field(int index) const;
    // The length of each value in characters, in order; none for a page
    // without a form. What a lesson records of a form, never the values.
    QList<int> lengths() const;

private:
    std::optional<QStringList> m_values;
};
