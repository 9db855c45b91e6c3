#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A lesson scenario as its file describes it: the lure mail the teacher sends
// and what counts, in the pupils' logs, as falling for it. Pages are relative
// to the data folder, with slashes ("lesson/oneclick/prize.html").
struct Scenario
{
    QString name;          // the scenario's folder name
    QString senderName;    // 差出人: the mail's sender as the phone shows it
    QString subject;       // 件名
    QString body;          // 本文, line breaks as typed; holds the link
    QString link;          // the body's first link (MailLink::find), under VirtualSitePrefix
    QStringList pages;     // ページ: every page the mail leads to, the link's first
    QStringList clickPages;  // クリック: arrivals that count as following the lure; the link's page when none given
    QString dataPage;      // データ: the record page whose record counts as giving data; empty for none
    QStringList dataFields;  // 入力項目: names of the data page's form controls, in order (e.g. ID, パスワード)
    QString chainText;     // チェーン: a mail sent on with this text passes the chain on; empty for none
};

// The scenario of a scenario file's bytes: UTF-8 (with or without a
// byte-order mark) or else code page 932, CR LF or LF. Key = value lines
// ("=" or "＝", blanks around either side dropped), "#" lines and blank lines
// skipped, until the line "本文 =": every line after it is the body. AppError
// naming the file and the line for an unknown key, a line without "=", a
// missing or repeated key, an empty body, a body without a link to a page of
// the data folder, a page outside the data folder, or a data page that is no
// record page. Pages are not looked for here: an archived lesson's scenario
// is read without its pages.
Scenario readScenario(const QByteArray &bytes, const QString &name, const QString &file);
