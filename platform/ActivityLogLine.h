#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// One line of a PC's activity log, without its line end, in code page 932:
// PC name, address, time stamp, title and detail joined by ",". Nothing is
// quoted: the detail is everything after the fourth ",", commas included.
// Title and detail keep typed line breaks and the characters code page 932
// lacks in the one-line form (OneLineText::encode), so that a record is
// always one line and holds what was typed; a text without any of them and
// without ESC is written as it is.
namespace ActivityLogLine {

// The lines of one PC at one moment. Their head (name, address and time) is
// converted once, however many lines follow it.
class Composer
{
public:
    Composer(const QString &computerName, const QString &localIp, const QString &dateTime);

    QByteArray line(const QString &title, const QString &detail) const;

private:
    QByteArray m_head;
};

// The fields of a stored line as they stand in its bytes (code page 932, the
// detail in its one-line form).
struct StoredFields
{
    QByteArrayView computerName;
    QByteArrayView address;
    QByteArrayView dateTime;
    QByteArrayView title;
    QByteArrayView detail;
};

// The fields of a stored line, cut in its bytes: a trail byte of code page
// 932 is never ',', so every ',' is a separator. A line without "," is no
// record. Name, address and time each end at the next "," or at the line's
// end; the title runs from the third "," to the fourth, and the detail is
// everything after that. A line cut short has empty fields for what it
// lacks; without a fourth "," its title is empty and the rest after the
// third "," is its detail.
std::optional<StoredFields> cut(QByteArrayView line);

}
