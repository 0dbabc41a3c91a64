#pragma once
// The photo viewer: the overworld's child application that shows one
// saved studio or contest photo in a frame on the upper screen with its
// caption until A or B is pressed. It reads the photo only while building
// its figure and writes nothing to the save. The main engine drives the
// upper screen while it runs; the setting is restored at exit. Heaps 13 and
// 14 are made from heap 3. A damaged photo still shows its frame and
// caption; missing graphics leave parts undrawn.
//
// Sources: photo_viewer.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct DressUpData;

enum PhotoViewerKind : u32 {
    PHOTO_VIEWER_DRESS_UP = 0,
    PHOTO_VIEWER_CONTEST = 1,
};

struct PhotoViewerArgs {
    DressUpData *dressUp;
    u32 photo; // 0-10 studio, 0-4 contest
    u32 kind;
};

extern const ProcessTemplate PhotoViewer_ProcessTemplate;

// What the running viewer shows, for tests and the debug view.
struct PhotoViewerState {
    u32 state;
    u32 frameMember;
    u32 framePalette;
    u32 emblemAnimation;
    u32 emblemShown; // 1 when the emblem sprite was made
    u32 rankEntry; // bank 204 entries of a contest caption, else 0
    u32 typeEntry;
    struct DressUpDisplay *display;
};
// Null when no viewer runs.
const PhotoViewerState *PhotoViewer_GetRunning();

// photo_viewer_emblem.cpp: the emblem sprite at (x, y) of the main engine;
// null without its four members of archive 25.
struct PhotoViewerEmblem;
PhotoViewerEmblem *PhotoViewerEmblem_New(u32 animation, s16 x, s16 y, u32 heapId);
void PhotoViewerEmblem_Update(PhotoViewerEmblem *emblem);
void PhotoViewerEmblem_Transfer(PhotoViewerEmblem *emblem);
void PhotoViewerEmblem_Free(PhotoViewerEmblem *emblem);
