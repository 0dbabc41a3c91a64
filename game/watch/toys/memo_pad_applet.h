#pragma once
// Applet 2, the memo pad: freehand lines on the canvas with a pen (2 x 2
// dots) or an eraser (8 x 8 squares), the tool chosen with two buttons at
// the right. Sampled touches are joined by straight lines so that a fast
// stroke leaves no gaps. The canvas goes to the scratch buffer under the
// applet id when the applet ends: a close and reopen keeps the drawing, a
// switch to another applet blanks it. Nothing is drawn while a field task
// runs.
//
// Sources: memo_pad_applet.cpp.
#include "zul/types.h"

struct WatchDevice;

inline constexpr u32 MEMO_PAD_COLUMNS = 78;
inline constexpr u32 MEMO_PAD_ROWS = 75;

void MemoPadApplet_Entry(WatchDevice *device);
