#pragma once

#include "seats/SeatStatus.h"
#include "seats/SeatTokens.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TrueTypeFont;

// The TrueType font the cards' Japanese is set in unless another is named:
// IPA Gothic, of Debian's fonts-ipafont-gothic.
QString defaultCardFontFile();

// The seat cards a teacher prints and hands out: an A4 PDF, eight cards a
// page, each with the seat's name, the address to type and a QR code of that
// address, which the camera of an iPad or a Chromebook opens directly. The
// glyphs of its Japanese text come from fontFile, embedded; AppError naming
// it and the reason when it cannot be used.
QByteArray seatCardsPdf(const QList<SeatTokens::Seat> &seats, const QString &baseUrl,
                        const QString &fontFile = defaultCardFontFile());
// The same with the font read already.
QByteArray seatCardsPdf(const QList<SeatTokens::Seat> &seats, const QString &baseUrl, const TrueTypeFont &japanese);

// The teacher's card, one card on an A4 page as the seats' are laid out: its
// heading, a caption that says it stays with the teacher, the address of the
// teacher's pages (teacherAddress) and its QR code, its Japanese in fontFile
// as the seats' cards.
QByteArray teacherCardPdf(const QString &baseUrl, const QString &secret,
                          const QString &fontFile = defaultCardFontFile());

// The seats to print cards for: those the server's status names, else the
// seats a server serves unless told otherwise.
QStringList cardSeatNames(const std::optional<SeatStatus> &status);

// AppError when url cannot be where the pupils' devices find the room's
// server: anything but an http or https address of a host other than this
// machine's loopback and the "any" addresses a server listens on.
void checkSeatCardsBase(const QString &url);

// A caption cut into lines of at most width ems of font, a line never
// starting with a closing mark (、。」) that then stays at the end of the
// line before.
QStringList captionLines(const QString &caption, double width, const TrueTypeFont &font);

// A seat's address cut into lines of at most width characters for a pupil to
// type: the token on a line of its own when it fits one.
QStringList addressLines(const QString &address, int width);
