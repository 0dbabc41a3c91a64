#pragma once
// The dress-up studio and the photo viewer as the field opens them. The
// studio is not built yet: it ends at once, saving no photo unless
// DressUpStudio_SetStandInResult asked for one for its next run (then
// photo 0 is marked taken). The viewer ends at once.
//
// Sources: dress_up_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct DressUpData;

struct DressUpStudioArgs {
    DressUpData *dressUp;
    void *creature;
    u32 photo;
    u32 mode;
    u32 savedPhoto; // 1 when the studio saved the photo
};

enum PhotoViewerKind : u32 {
    PHOTO_VIEWER_DRESS_UP = 0,
    PHOTO_VIEWER_CONTEST = 1,
};

struct PhotoViewerArgs {
    DressUpData *dressUp;
    u32 photo;
    u32 kind;
};

extern const ProcessTemplate DressUpStudio_ProcessTemplate;
extern const ProcessTemplate PhotoViewer_ProcessTemplate;
void DressUpStudio_SetStandInResult(bool saved);
