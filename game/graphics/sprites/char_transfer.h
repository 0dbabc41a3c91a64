#pragma once
// The object character VRAM manager: one process-wide pool of character
// registrations keyed by the caller's resource id, giving each image room
// in the OBJ character VRAM of the main and sub screens (VRAM-type masks 1,
// 2, 3; main first) and loading it through an image proxy. Each screen's
// memory is a linear region [0, linear end), handed out in order until the
// next reset, followed by a block region handed out and given back in
// units of the mapping mode. Data made for per-frame transfer gets an area
// only when a sprite asks for one, and every further sprite gets a copy
// registration with an area of its own.
//
// Failures (no free task, no room, unknown id) call Debug_AssertFailed and
// return false or null with the manager as before. Re-sent data is cut to
// the registered area so that it cannot reach a neighbour. Main thread only.
#include "g2d_resource/g2d_records.h"
#include "image_proxy/image_proxy.h"
#include "zul/types.h"

struct CharTransferTemplate {
    s32 taskCount;
    u32 mainBlockBytes;
    u32 subBlockBytes;
    u32 heapId;
};

struct CharTransferRequest {
    const CharacterData *data;
    s32 vramType;
    s32 id;
    s32 region;  // 0 linear, 1 block
};

enum CharTransferRegion : s32 {
    CHAR_TRANSFER_LINEAR = 0,
    CHAR_TRANSFER_BLOCK = 1,
};

struct CharTransferRange {
    s32 size;
    s32 offset;
    s32 screens;
    u8 freeable;
};

void CharTransfer_Init(const CharTransferTemplate *charTemplate, u32 mainMode, u32 subMode);
void CharTransfer_InitWithCurrentModes(const CharTransferTemplate *charTemplate);
void CharTransfer_ResetAll();
void CharTransfer_Free();
bool CharTransfer_Exists();
struct CharTransferManager;
CharTransferManager *CharTransfer_Detach();
void CharTransfer_Attach(CharTransferManager *manager);

bool CharTransfer_Add(const CharTransferRequest *request);
bool CharTransfer_AddWithCurrentMapping(const CharTransferRequest *request);
bool CharTransfer_IsIdRegistered(s32 id);
void CharTransfer_ReplaceData(s32 id, const CharacterData *data);
void CharTransfer_Remove(s32 id);
ImageProxy *CharTransfer_GetImageProxy(s32 id);
ImageProxy *CharTransfer_GetVramTransferProxy(s32 id, u32 size);
ImageProxy *CharTransfer_CopyVramTransferProxy(const ImageProxy *proxy);
void CharTransfer_ReleaseProxy(const ImageProxy *proxy);
void CharTransfer_ReserveRange(s32 offset, s32 size, s32 screen);
int CharTransfer_AllocSpace(s32 size, bool freeable, s32 screens, CharTransferRange *range);
void CharTransfer_FreeSpace(const CharTransferRange *range);
void SpriteRenderer_ReserveObjCharTail(s32 screen, u32 mode);

// For tests and tools: a screen's (1 main, else sub) linear cursor and end,
// its block unit size in bytes, and whether a block unit is taken.
s32 CharTransfer_GetLinearCursor(s32 screen);
s32 CharTransfer_GetLinearEnd(s32 screen);
s32 CharTransfer_GetUnitSize(s32 screen);
bool CharTransfer_IsUnitTaken(s32 screen, s32 unit);
