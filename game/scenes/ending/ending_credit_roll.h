#pragma once
// The staff credits rising one pixel a frame on one 256 x 256 text layer
// used as a ring: each line is printed into the layer's pixels just before
// it scrolls into view and erased once it has scrolled out. A line whose
// top lies in the ring's last 15 rows continues at the ring's top. The
// last row's position is never printed; its erase ends the roll.
//
// The roll's record, string, windows and task come from the ending's heap;
// the message loader stays the caller's.
//
// Sources: ending_credit_roll.cpp.
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct CreditRoll;

inline constexpr u32 CREDIT_ROLL_ROWS = 237;
inline constexpr u32 CREDIT_ROLL_LAST_PRINTED = 235;
inline constexpr u32 CREDIT_ROLL_LINE_HEIGHT = 16;

enum CreditRollState : s32 {
    CREDIT_ROLL_PRINTING = 0,
    CREDIT_ROLL_ERASING = 1,
    CREDIT_ROLL_FINISHED = 2,
};

// Null when the record cannot be had.
CreditRoll *CreditRoll_New(BgConfig *config, s32 startOffset, u32 layer, u32 palette, MessageLoader *loader);
// Once a frame; 1 once the roll has finished.
s32 CreditRoll_Step(CreditRoll *roll, s32 step);
void CreditRoll_Delete(CreditRoll *roll);

// The roll position of row n's top edge; 0 past the table.
u16 CreditRoll_GetRowPosition(u32 row);
s32 CreditRoll_GetState(const CreditRoll *roll);
s32 CreditRoll_GetScrollOffset(const CreditRoll *roll);
// The next rows to print and to erase.
s32 CreditRoll_GetNextPrint(const CreditRoll *roll);
s32 CreditRoll_GetNextErase(const CreditRoll *roll);
// The layer window's 4-bit pixels (256 x 256).
const u8 *CreditRoll_GetPixels(const CreditRoll *roll);
