#pragma once

#include "sites/Site.h"

#include <QString>
#include <optional>

// The site that takes over a navigation to this address, tested in a fixed
// order so that an address naming two sites goes to the earlier one; a
// lesson's record page comes after them all.
std::optional<Site> siteFor(const QString &url);

struct GeneratedPage;
struct RoomPc;
class FormValues;
enum class BoardVisit;

// Runs the site on what the pupil left behind: the address asked for and the
// form of the page being left. Reads and appends the files the site works
// with; writes neither the page nor the log line.
GeneratedPage makeSitePage(Site site, const QString &url, const FormValues &form, BoardVisit boardVisit,
                           const RoomPc &pc);
