#pragma once

#include "platform/RoomPc.h"
#include "sites/GeneratedPage.h"

// The usage bill: what this PC's logged use of the phone would have cost.
// Looking at the bill is not itself logged.
GeneratedPage billPage(const RoomPc &pc);
