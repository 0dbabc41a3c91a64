#pragma once
// The photo viewer as the field opens it. It is not built yet and ends at
// once.
//
// Sources: dress_up_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct DressUpData;

enum PhotoViewerKind : u32 {
    PHOTO_VIEWER_DRESS_UP = 0,
    PHOTO_VIEWER_CONTEST = 1,
};

struct PhotoViewerArgs {
    DressUpData *dressUp;
    u32 photo;
    u32 kind;
};

extern const ProcessTemplate PhotoViewer_ProcessTemplate;
