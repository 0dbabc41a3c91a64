#pragma once
// The creature storage boxes (save block 37): 18 boxes of 30 boxed
// creatures with a name each. Until the data model's storage lands only the
// box-name reader exists, and it knows no names: the string comes back
// empty.
#include "zul/types.h"

struct BoxStorage;
struct String;

inline constexpr u32 BOX_STORAGE_BOX_COUNT = 18;
inline constexpr s32 BOX_STORAGE_CURRENT_BOX = -1;

// box 0-17, or -1 for the current box; another box is a failed check.
void BoxStorage_GetBoxName(const BoxStorage *boxStorage, s32 box, String *string);
