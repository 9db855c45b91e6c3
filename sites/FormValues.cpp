/*
 * Keeps a page without a form apart from a form without controls: field() throws for the first,
 * while lengths() gives an empty list for both.
 */
#include "sites/FormValues.h"

#include "platform/AppError.h"

FormValues FormValues::fromScriptResult(const QVariant &result)
{
    if (!result.isValid() || result.isNull())
        return {};
    return FormValues(result.toStringList());
}

QString FormValues::field(int index) const
{
    if (!m_values)
        throw AppError(QStringLiteral("表示中のページにフォームがありません"));
    if (index < 0 || index >= m_values->size())
        throw AppError(QStringLiteral("表示中のページのフォームに %1 番目の項目がありません").arg(index + 1));
    return m_values->at(index);
}

QList<int> FormValues::lengths() const
{
    QList<int> lengths;
    if (!m_values)
        return lengths;
    // Counted in code points, so 𠮷, two UTF-16 units, has length 1.
    for (const QString &value : *m_values)
        lengths.append(int(value.toUcs4().size()));
    return lengths;
}
