#pragma once

#include <QString>

// The script that reads the first form of the page being left: every
// control's value in order, or null for a page without a form. One text for
// every browser that shows the room's pages, so that a site reads a form the
// same way on the desktop and on a browser seat.
namespace FirstFormScript {

QString text();

}
