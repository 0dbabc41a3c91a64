#pragma once
// The link corners scripts open from the union room: the drawing board
// (drawing/drawing_board.h) and the record mixing corner
// (mixing/record_mix_corner.h, whose block is `RecordMixArgs`).
//
// Sources: drawing/drawing_board.cpp, mixing/record_mix_corner.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct UnionRoomVisitors;

// The script's block: it frees it once the board has ended.
struct DrawingBoardArgs {
    UnionRoomVisitors *visitors;
    void *journalPage;
    void *options;
};

extern const ProcessTemplate DrawingBoard_ProcessTemplate;
