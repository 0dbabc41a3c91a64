#pragma once
// The game's RAM copy of both screens' palettes, by palette kind, with
// palette fades: for chosen kinds and palettes the output (faded) colours
// move step by step from the colours as loaded (unfaded) toward a target
// colour by a fraction in sixteenths, driven by one system task per record.
// Every V-blank, PaletteData_TransferToVram copies the kinds that changed
// into the palette images. Also the plain colour helpers: blends and tints.
//
// Colour indices count 16-bit colours (index i is at byte 2i); sizes are in
// bytes. Loads, fills and blends stay inside the kind's buffers.
#include "game/graphics/palette/palette_color.h"
#include "zul/types.h"

struct SysTask;

enum PaletteKind : u32 {
    PALETTE_KIND_MAIN_BG = 0,
    PALETTE_KIND_SUB_BG = 1,
    PALETTE_KIND_MAIN_OBJ = 2,
    PALETTE_KIND_SUB_OBJ = 3,
    PALETTE_KIND_MAIN_BG_EXT0 = 4,   // .. 7: main BG extended slots 0-3
    PALETTE_KIND_SUB_BG_EXT0 = 8,    // .. 11: sub BG extended slots 0-3
    PALETTE_KIND_MAIN_OBJ_EXT = 12,
    PALETTE_KIND_SUB_OBJ_EXT = 13,
    PALETTE_KIND_COUNT = 14,
};

inline constexpr u16 PALETTE_ALL_KINDS = (1u << PALETTE_KIND_COUNT) - 1;

enum PaletteSelector : u32 {
    PALETTE_FADED = 0,
    PALETTE_UNFADED = 1,
    PALETTE_BOTH = 2,  // fills only
};

inline constexpr u32 PALETTE_FRACTION_MAX = 16;

struct PaletteFade {
    u16 paletteMask;       // bit n: palette n of the kind fades
    u8 delay;              // frames between steps, 0-63
    u8 currentFraction;    // sixteenths, 0-16
    u8 endFraction;
    u8 decreasing;         // the start fraction was at or above the end
    u16 targetColor;       // 15-bit
    u8 step;               // fraction per advance, 1-15
    u8 delayCounter;
};

struct PaletteBuffer {
    u16 *unfaded;  // as loaded
    u16 *faded;    // what is transferred
    u32 size;      // bytes of each buffer
    PaletteFade fade;
};

struct PaletteData {
    PaletteBuffer buffers[PALETTE_KIND_COUNT];
    u8 fadeState;          // 0 idle, 1 fading
    u16 activeKinds;       // bit k: kind k is fading
    u16 transferKinds;     // bit k: kind k goes to VRAM at the next transfer
    u8 fadeTaskRunning;
    u8 transferAll;        // every kind with buffers goes at each transfer
    u8 stopRequest;        // the fade task ends at its next run when 1
    SysTask *fadeTask;
};

// A zeroed record from the heap, or null.
PaletteData *PaletteData_New(u32 heapId);
// Ends a running fade task, frees any buffers still held, then the record.
void PaletteData_Free(PaletteData *data);
// Both buffers of size bytes each, not cleared; buffers the kind already
// had are freed first. Neither is kept when one cannot be had.
void PaletteData_AllocBuffers(PaletteData *data, u32 kind, u32 size, u32 heapId);
void PaletteData_FreeBuffers(PaletteData *data, u32 kind);
// Into both buffers at the first colour.
void PaletteData_LoadBuffer(PaletteData *data, const void *source, u32 kind, u32 firstColor, u32 size);
// Size 0 = the palette from the source colour to its end.
void PaletteData_LoadPartFromArchive(PaletteData *data, u32 archiveId, u32 member, u32 heapId, u32 kind, u32 size,
    u32 destinationColor, u32 sourceColor);
void PaletteData_LoadFromArchive(PaletteData *data, u32 archiveId, u32 member, u32 heapId, u32 kind, u32 size,
    u32 destinationColor);
// Kinds 0-3 from the palette image into both buffers at the same colour.
void PaletteData_CopyFromHardware(PaletteData *data, u32 kind, u32 firstColor, u32 size);
// The caller's buffer holds size bytes (size 0: the rest of the palette
// from the source colour).
void Palette_LoadFromArchiveToBuffer(u32 archiveId, u32 member, u32 heapId, u32 size, u32 sourceColor,
    void *destination);
// From the source kind's unfaded buffer into both buffers of the
// destination kind.
void PaletteData_CopyPart(PaletteData *data, u32 sourceKind, u32 sourceColor, u32 destinationKind,
    u32 destinationColor, u32 size);
u16 *PaletteData_GetUnfadedBuffer(PaletteData *data, u32 kind);
u16 *PaletteData_GetFadedBuffer(PaletteData *data, u32 kind);

// Starts fades of the kinds of the mask that are not fading already; the
// first step is taken at once. A delay d >= 0 waits d frames between steps
// of 2; a negative d steps by 2 - d every frame. 1 when any kind started.
int PaletteData_StartFade(PaletteData *data, u16 kindMask, u16 paletteMask, s8 delay, u8 startFraction,
    u8 endFraction, u16 targetColor);
// From the V-blank callback.
void PaletteData_TransferToVram(PaletteData *data);
u16 PaletteData_GetFadingKinds(const PaletteData *data);
void PaletteData_SetTransferAll(PaletteData *data, u32 flag);
// Every kind becomes active; no task is started.
void PaletteData_ForceFadeState(PaletteData *data, u32 state);
// Colours [startColor, endColor) of one or both buffers.
void PaletteData_Fill(PaletteData *data, u32 kind, u32 which, u16 color, u32 startColor, u32 endColor);
// 0 for any other selector or a colour outside the buffer.
u16 PaletteData_GetColor(const PaletteData *data, u32 kind, u32 which, u32 colorIndex);

// The plain colour helpers (palette_color.h) applied to a kind's buffers.
void PaletteData_Blend(PaletteData *data, u32 kind, u32 firstColor, u32 count, u32 fraction, u16 targetColor);
void PaletteData_BlendPalettes(PaletteData *data, u32 kind, u16 paletteMask, u32 fraction, u16 targetColor);
// The file's first 16 colours tinted, then size bytes from its colour 0
// (0 = the whole palette) into the kind at the destination colour.
void PaletteData_LoadTintedFromArchive(PaletteData *data, u32 archiveId, u32 member, u32 heapId, u32 kind, u32 size,
    u32 destinationColor, u16 redFactor, u16 greenFactor, u16 blueFactor);
