#pragma once
// Game character codes to ASCII, for the debug panel's lists.
#include "zul/types.h"

// Writes the ASCII byte of each of count codes to out, dropping codes that
// have none (and every code of 512 or above). Writes no terminator; returns
// the number of bytes written.
int GameText_ToAscii(const u16 *codes, int count, char *out);
