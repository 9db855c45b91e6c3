#pragma once

#include "platform/RoomPc.h"
#include "sites/GeneratedPage.h"
#include "sites/Site.h"

#include <QString>

// The adult site and the dating site, which show the visitor what they
// "recorded": the time and this PC's address. The adult site logs whether the
// pupil said yes (its page adult21.html) or no.
GeneratedPage riskPage(Site site, const QString &url, const RoomPc &pc);

// The number page, which shows this PC's address; it logs nothing.
GeneratedPage numberPage(const RoomPc &pc);
