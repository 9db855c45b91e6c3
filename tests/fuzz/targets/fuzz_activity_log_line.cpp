// An activity-log line as a PC may leave it: cut into its fields, which lie
// in the line and give it back when joined by their commas.

#include "FuzzInput.h"

#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"

namespace {

bool liesIn(QByteArrayView field, QByteArrayView line)
{
    return field.isEmpty() || (field.data() >= line.data() && field.data() + field.size() <= line.data() + line.size());
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView line = bytesOf(data, size);
    const std::optional<ActivityLogLine::StoredFields> fields = ActivityLogLine::cut(line);
    require(fields.has_value() == line.contains(','), "a line is a record when it holds a comma");
    if (!fields)
        return 0;
    const QList<QByteArrayView> all{fields->computerName, fields->address, fields->dateTime, fields->title,
                                    fields->detail};
    for (const QByteArrayView field : all)
        require(liesIn(field, line), "every field lies in the line");

    // The fields a line of so many commas has, in their order.
    const qsizetype commas = line.count(',');
    QList<QByteArrayView> present{fields->computerName, fields->address};
    if (commas >= 2)
        present.append(fields->dateTime);
    if (commas >= 4)
        present.append(fields->title);
    if (commas >= 3)
        present.append(fields->detail);
    QByteArray joined = present.first().toByteArray();
    for (const QByteArrayView field : present.sliced(1))
        joined += ',' + field.toByteArray();
    require(joined == line, "the fields joined by commas are the line");
    if (commas < 4)
        require(fields->title.isEmpty(), "a line short of its fourth comma has no title");

    // The typed text the teacher's overview reads of it: never longer than
    // its bytes, a character taking one byte or two, an escape two.
    for (const QByteArrayView field : {fields->title, fields->detail})
        require(OneLineText::decode(Cp932::toUnicode(field)).size() <= field.size(), "a decoded field is no longer than its bytes");
    return 0;
}
