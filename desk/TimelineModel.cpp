/*
 * Presents log records as a read-only table of time, title and detail for the timeline tab. The
 * rows come from ListTableModel; data() picks a record by row and a field by column, and
 * mailText() replaces the detail of records that carry a mail.
 */
#include "desk/TimelineModel.h"

#include "platform/LogTitles.h"

using namespace Qt::StringLiterals;

namespace {

// A mail record's mail as the teacher reads it: who it went to or came from.
QString mailText(const LogRecord &record)
{
    // Any title other than MailSent counts as received mail. The caller makes sure that
    // record.mail is set.
    const QString party = record.title == QString::fromUtf16(LogTitles::MailSent) ? u"宛先"_s : u"差出人"_s;
    return u"%1: %2　件名: %3"_s.arg(party, record.mail->party, record.mail->subject);
}

}

TimelineModel::TimelineModel(QObject *parent)
    : ListTableModel(parent)
{
}

int TimelineModel::columnCount(const QModelIndex &parent) const
{
    // Rows of a table have no children, so a valid parent has no columns.
    return parent.isValid() ? 0 : TimelineColumnCount;
}

QVariant TimelineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const LogRecord &record = rows().at(index.row());
    switch (TimelineColumn(index.column())) {
    case TimelineColumn::DateTime: return record.dateTime;
    case TimelineColumn::Title: return LogTitles::shownTitle(record.title);
    case TimelineColumn::Detail: return record.mail ? mailText(record) : record.detail;
    }
    // Reached only by a column outside the three above.
    return {};
}

QVariant TimelineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return ListTableModel::headerData(section, orientation, role);
    switch (TimelineColumn(section)) {
    case TimelineColumn::DateTime: return u"日時"_s;
    case TimelineColumn::Title: return u"内容"_s;
    case TimelineColumn::Detail: return u"入力・詳細"_s;
    }
    return {};
}
