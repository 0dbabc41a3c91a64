#pragma once
// The link corners scripts open from the union room: the drawing board
// (drawing/drawing_board.h) and record mixing. Record mixing is not built
// yet: it ends at once and exchanges nothing.
//
// Sources: link_apps.cpp, drawing/drawing_board.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;
struct UnionRoomVisitors;

// The script's block: it frees it once the board has ended.
struct DrawingBoardArgs {
    UnionRoomVisitors *visitors;
    void *journalPage;
    void *options;
};

struct RecordMixingArgs {
    SaveData *save;
    void *unionRoomState;
    void *options;
    void *gameRecords;
    void *journalPage;
};

extern const ProcessTemplate DrawingBoard_ProcessTemplate;
extern const ProcessTemplate RecordMixing_ProcessTemplate;
