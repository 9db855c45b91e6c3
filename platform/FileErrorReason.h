#pragma once

#include <QString>

// Why a file operation failed, in the words a user of the room reads: the
// system's error number told in Japanese, the rare ones in the system's words.
QString fileErrorReason(int error);
