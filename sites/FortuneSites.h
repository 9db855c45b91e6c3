#pragma once

#include "platform/RoomPc.h"
#include "sites/FormValues.h"
#include "sites/GeneratedPage.h"
#include "sites/Site.h"

// The five fortune sites: a personal "fortune" for a name, a birthday, a mail
// address, a phone number or two names, and the log line of what was typed.
// What a pupil typed is shown on the page as text, never as markup. All five
// share one generated page per PC.
GeneratedPage fortunePage(Site site, const FormValues &form, const RoomPc &pc);
