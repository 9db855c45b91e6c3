#pragma once

#include <QString>

// The content title of a study page, by the page names in its address; empty
// when the address names none of the study pages.
QString studyTitleFor(const QString &url);
