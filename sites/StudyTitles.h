#pragma once

#include <QString>
#include <QStringList>

// The content title of a study page, by the page names in its address; empty
// when the address names none of the study pages.
QString studyTitleFor(const QString &url);

// Every study page's content title, as the activity log holds them.
QStringList studyTitles();
