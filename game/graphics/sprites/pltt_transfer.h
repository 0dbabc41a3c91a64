#pragma once
// The object palette VRAM manager: one process-wide pool of palette
// registrations keyed by resource id, giving each palette room in the OBJ
// palette memory of the main and sub screens (normal 16 x 32 bytes, or the
// extended area where a bank serves it) and loading it through a palette
// proxy. Placement is linear (in order until the next reset) or into the
// first fitting free palettes. Failures call Debug_AssertFailed and return
// false or null with the manager as before; re-sent colours are cut to the
// registered palettes. Main thread only.
#include "g2d_resource/g2d_records.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "zul/types.h"

struct PlttTransferRequest {
    PaletteBlock *data;
    s32 vramType;
    s32 paletteCount;
    s32 id;
};

void PlttTransfer_Init(s32 taskCount, u32 heapId);
void PlttTransfer_ResetAll();
void PlttTransfer_Free();
bool PlttTransfer_Exists();
bool PlttTransfer_AddLinear(const PlttTransferRequest *request);
bool PlttTransfer_AddFree(const PlttTransferRequest *request);
bool PlttTransfer_IsIdRegistered(s32 id);
void PlttTransfer_Remove(s32 id);
void PlttTransfer_ReplaceData(s32 id, PaletteBlock *data);
PaletteProxy *PlttTransfer_GetProxy(s32 id);
PaletteProxy *PlttTransfer_GetProxyForImage(s32 id, ImageProxy *imageProxy);
// -1 when the proxy has no location on the screen (1 main, 2 sub).
s32 PlttTransfer_GetPaletteIndex(const PaletteProxy *proxy, s32 screen);
void SpriteRenderer_ReservePalettes14And15(s32 screen);
// The used-palette mask of a screen (1 main, 2 sub), for tests.
u16 PlttTransfer_GetUsedMask(s32 screen);
