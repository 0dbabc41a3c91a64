#pragma once
// A "save.bin" that start-up could not load is never written over before
// its bytes are kept beside it: the first write over it first copies the
// whole file, as start-up read it, to the first free name of
// "save.bin.unreadable", "save.bin.unreadable.1", "save.bin.unreadable.2",
// ... A name once written is never written again, and a file of the same
// bytes kept earlier serves again. A file of nothing but 0x00 and 0xFF bytes
// (never written, or erased) holds nothing to keep. A "save.bin" larger than
// the flash is never read whole: it is compared and copied a piece at a
// time, and when the disk has no room for the copy nothing is written over
// it.
#include "zul/types.h"

#include <vector>

inline constexpr const char *SAVE_KEEP_PATH = "save.bin.unreadable";

// No keep is owed.
void SaveKeep_Clear();
// Start-up did not load save.bin, for the reason given ("save.bin " and
// then this clause is the line printed). When the file holds anything, owes
// its keep to the next write over it and prints why and where its bytes
// are to go.
void SaveKeep_Owe(const char *why);
u32 SaveKeep_IsOwed();
// Keeps save.bin now when a keep is owed: 1 when nothing is owed any more,
// 0 when the copy could not be made (the keep stays owed, and the caller
// must not write).
u32 SaveKeep_Settle();
// Keeps save.bin's bytes now, owed or not, and prints why; 1 when kept.
u32 SaveKeep_KeepNow(const char *why);

bool SaveKeep_IsBlank(const std::vector<u8> &bytes);
