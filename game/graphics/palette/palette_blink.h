#pragma once
// A palette blink: colours 11-14 of one 16-colour BG palette line show
// their own colours for 24 frames and the line's colour 15 for the next 8,
// in a 32-frame cycle, until the blink is paused, restarted or stopped. It
// writes into a PaletteData record, whose transfer carries the change to
// the screen, or straight into the screen's BG palette image.
#include "zul/types.h"

struct PaletteData;
struct SysTask;

enum PaletteBlinkMode : u8 {
    PALETTE_BLINK_RESTART = 0,
    PALETTE_BLINK_RUNNING = 1,
    PALETTE_BLINK_PAUSED = 2,
    PALETTE_BLINK_STOPPING = 3,
};

// Requests of PaletteBlink_SetMode.
enum PaletteBlinkRequest : u32 {
    PALETTE_BLINK_REQUEST_RESTART = 0,
    PALETTE_BLINK_REQUEST_PAUSE = 1,
    PALETTE_BLINK_REQUEST_STOP = 2,
};

inline constexpr u32 PALETTE_BLINK_CYCLE = 32;
inline constexpr u32 PALETTE_BLINK_LIT_FRAME = 24;

struct PaletteBlink;
using PaletteBlinkApply = void (*)(PaletteBlink *blink, const u16 *colors);

// The data block of its system task.
struct PaletteBlink {
    SysTask *task;
    PaletteBlinkApply apply;
    PaletteData *paletteData;
    u16 savedColors[16];
    u16 workingColors[16];
    u8 screen;   // 0 main, 1 sub
    u8 line;     // 0-15
    u8 mode;     // PaletteBlinkMode
    u8 counter;  // 0-31
};

// Reads the line from the record's unfaded main (screen 0) or sub BG kind,
// or from the screen's BG palette image when there is no record. Null when
// the line is not 0-15, the record's kind does not hold the line, or the
// task cannot be made.
PaletteBlink *PaletteBlink_Start(PaletteData *paletteData, u32 screen, u32 line, u32 heapId);
void PaletteBlink_SetMode(PaletteBlink *blink, u32 request);
// Ends the blink at once, leaving the colours as they are.
void PaletteBlink_Free(PaletteBlink *blink);
