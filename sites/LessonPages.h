#pragma once

#include <QList>
#include <QString>

#include <optional>

// The pages of the lesson scenarios, which lie in the data folder's "lesson"
// folder like every other page: where they are, which of them record what
// the pupil did, and how such a record reads in the activity log.
namespace LessonPages {

// "lesson": the data folder's folder of the scenarios' pages.
QString folderName();

// The lesson page an address shows, relative to the data folder with
// slashes ("lesson/oneclick/prize.html"): the path after the last "/data/"
// that goes on with the lesson folder, without query or fragment. None for
// an address outside the lesson folder, and none for a page the phone made
// itself (isGeneratedPage).
std::optional<QString> lessonPageOf(const QString &url);

// A record page: a page of the lesson folder whose name ends in
// "_record.html". The phone answers it with a page of its own that shows the
// time and this PC's address "recorded", as the risk sites do, and logs that
// the pupil reached it and what the form being left held, as lengths only.
bool isRecordPage(const QString &lessonPage);

// The page a PC makes of a record page: "tmp<PC name>lesson.html" in the
// record page's own folder, so that its links and pictures stay valid.
QString generatedPage(const QString &recordPage, const QString &computerName);
// Whether a file name is that of a page a PC made (tmp*lesson.html).
bool isGeneratedPage(const QString &fileName);
// Every PC's made page of a lesson folder, as a QDir name filter.
QString generatedPageFilter();

// What a record page logs: the page and the length of each control of the
// form being left, in order (no form: none). A typed text itself is never
// logged: a pupil may have typed a real password.
struct Record
{
    QString page;
    QList<int> fieldLengths;

    friend bool operator==(const Record &, const Record &) = default;
};

// The log's detail of a record, e.g.
// "lesson/phishing/login_record.html（入力 8文字・10文字・0文字）"; the page
// alone when the page being left had no form.
QString recordDetail(const Record &record);
// The record a detail holds; none for a detail of another form.
std::optional<Record> readRecordDetail(const QString &detail);

}
