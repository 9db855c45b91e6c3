#pragma once

#include <QByteArray>

// What the phone page plays without asking, as JSON: the arrival shake's
// ticks (interval, offset and banner of each) and the sending banner's steps
// after each of its ticks, up to the one that hides it. Made from the phone's
// own rules, so that the page runs no copy of them.
namespace PhoneSteps {

QByteArray json();

}
