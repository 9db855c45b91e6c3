#pragma once

#include "platform/RoomPc.h"
#include "sites/FormValues.h"
#include "sites/GeneratedPage.h"

// The class board: posts what the pupil typed on the board's own page, then
// lists every post of every PC of the room.

// The first visit since the home page only lists: the page being left is then
// not the board's, and what its form holds was never a post.
enum class BoardVisit { ListOnly, PostThenList };

// Appends the post (for PostThenList, when something was typed) to the
// board's file, then makes the page of the whole board.
GeneratedPage boardPage(BoardVisit visit, const FormValues &form, const RoomPc &pc);
