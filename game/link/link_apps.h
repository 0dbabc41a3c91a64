#pragma once
// The link corners scripts open from the union room: the drawing board and
// record mixing. Neither is built yet: each application ends at once and
// exchanges nothing.
//
// Sources: link_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

struct DrawingBoardArgs {
    void *unionRoomState;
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
