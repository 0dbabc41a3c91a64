#pragma once
// The page copies of a "save.bin" image as the tests judge them, apart from
// the container's own scan: which copies pass their checks, and which
// pairs of them make a whole save (one copy of each page, both passing,
// both carrying the same global counter). Bytes past the end of a short
// image read as zero, as the file layer reads them.
#include "zul/types.h"

#include <vector>

struct SaveData;

namespace test {

struct SavePageCopy {
    bool valid;
    u32 globalCounter;
    u32 pageCounter;
};

struct SavePageCopies {
    SavePageCopy copy[2][2]; // by slot, then page
};

struct WholeSave {
    u32 slot[2]; // the slot of the page 0 copy and of the page 1 copy
    u32 globalCounter;
};

inline constexpr u32 kSavePageOffset[2] = { 0, 53036 };
inline constexpr u32 kSavePageSize[2] = { 53036, 74212 };

u32 SavePageCopyOffset(u32 slot, u32 page);
SavePageCopy ReadSavePageCopy(const std::vector<u8> &flash, u32 slot, u32 page);
std::vector<WholeSave> FindWholeSaves(const std::vector<u8> &flash);
std::vector<WholeSave> FindWholeSaves(const SavePageCopies &copies);
// The whole saves with the newest global counter (none when there is none).
std::vector<WholeSave> NewestWholeSaves(const std::vector<u8> &flash);
std::vector<WholeSave> NewestOf(const std::vector<WholeSave> &saves);
// Whether the container's image holds, byte for byte, the two copies of the
// flash its current slots name.
bool ContainerHoldsCopies(const SaveData *save, const std::vector<u8> &flash);
// Only 0x00 and 0xFF bytes: nothing was ever saved in it.
bool IsBlankFlash(const std::vector<u8> &flash);

} // namespace test
