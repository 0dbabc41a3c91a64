#pragma once
// A saved photo drawn again outside the studio: the creature with its
// accessories at their stored places and depths, optionally on its
// backdrop (main layer 2, palette 13), moved, rotated, scaled and tinted as
// one figure. The record is read once, at creation, and checked there: a
// photo of another magic gives an empty figure, accessory ids of 100 and
// more are skipped, a backdrop above 17 shows none, a species outside
// 1-493 gives a figure without its creature. Main thread only.
//
// Sources: dress_up_display.cpp.
#include "game/dress_up/clip_graphics.h"
#include "game/dress_up/dress_up_stage.h"
#include "zul/types.h"

struct BgConfig;
struct ContestPhoto;
struct CreatureRecord;
struct DressUpPhoto;

struct DressUpDisplayTemplate {
    BgConfig *bg; // not read for a figure
    s32 x;        // where the photo's stage origin goes
    s32 y;
    u32 heapId;
};

struct DressUpDisplay {
    ClipGraphics graphics;
    DressUpNodePool *nodes;
    ClipObjectPool *clips;
    DressUpStage stage;
    BgPanelAnimation backdropAnimation;
    CreatureRecord *creature;
    u32 heapId;
    s32 originX;
    s32 originY;
    s32 pivotOffsetX;
    s32 pivotOffsetY;
    u16 angle;
    s32 scaleX; // 20.12
    s32 scaleY;
    s32 scaleZ;
    u16 colour;
    s32 hasBackdrop;
    s32 visible;
    s32 paused; // the backdrop's animation held (made animating)
};

DressUpDisplay *DressUpDisplay_NewFromPhoto(const DressUpDisplayTemplate *t, const DressUpPhoto *photo);
DressUpDisplay *DressUpDisplay_NewFromContestPhoto(const DressUpDisplayTemplate *t, const ContestPhoto *photo);
DressUpDisplay *DressUpDisplay_NewFigureFromContestPhoto(const DressUpDisplayTemplate *t, const ContestPhoto *photo);
// Between the caller's geometry reset and its swap request.
void DressUpDisplay_Update(DressUpDisplay *display);
// From the caller's V-blank callback.
void DressUpDisplay_UploadToVram(DressUpDisplay *display);
void DressUpDisplay_Delete(DressUpDisplay *display);
void DressUpDisplay_SetVisible(DressUpDisplay *display, s32 visible);
// 0 holds the backdrop's animation where it is; the figure is still drawn.
void DressUpDisplay_SetAnimating(DressUpDisplay *display, s32 animating);
void DressUpDisplay_SetClipsVisible(DressUpDisplay *display, s32 visible);
// The creature picture's centre goes to (x, y), which becomes the pivot.
void DressUpDisplay_SetPosition(DressUpDisplay *display, s32 x, s32 y);
// (x, y) is where the creature's feet stand at the current vertical scale.
void DressUpDisplay_SetFeetPosition(DressUpDisplay *display, s32 x, s32 y, s32 pictureOffset);
void DressUpDisplay_SetScale(DressUpDisplay *display, s32 x, s32 y, s32 z);
void DressUpDisplay_SetRotation(DressUpDisplay *display, u16 angle);
void DressUpDisplay_SetColor(DressUpDisplay *display, u16 colour);
void DressUpDisplay_AddDepth(DressUpDisplay *display, s32 d);
