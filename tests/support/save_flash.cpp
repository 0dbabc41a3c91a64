/*
 * Judges a save image held in memory by its bytes alone. Each page copy is located by slot and
 * page, and its footer is checked against the page size, the magic, the page number and a CRC.
 * Passing copies are paired across slots by global counter, and the pairs that no other pair beats
 * are kept. ContainerHoldsCopies instead compares a live container with the image.
 */
#include "support/save_flash.h"

#include "game/system/numbers/checksum.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>

namespace test {

namespace {

constexpr u32 kMagic = 0x20060623;
constexpr u32 kFooterSize = 20;

// The copy's bytes: in place when the image holds all of them, else in
// scratch, padded with zeros.
const u8 *CopyBytes(const std::vector<u8> &flash, u32 slot, u32 page, std::vector<u8> &scratch)
{
    size_t start = SavePageCopyOffset(slot, page);
    size_t size = kSavePageSize[page];
    if (start + size <= flash.size()) {
        return flash.data() + start;
    }
    scratch = std::vector<u8>(size, 0);
    // A copy that starts past the end stays all zeros; without this test the unsigned subtraction
    // would wrap.
    if (start < flash.size()) {
        std::copy_n(flash.data() + start, std::min(flash.size() - start, size), scratch.data());
    }
    return scratch.data();
}

} // namespace

u32 SavePageCopyOffset(u32 slot, u32 page)
{
    return slot * 0x40000 + kSavePageOffset[page];
}

SavePageCopy ReadSavePageCopy(const std::vector<u8> &flash, u32 slot, u32 page)
{
    std::vector<u8> scratch;
    const u8 *bytes = CopyBytes(flash, slot, page, scratch);
    u32 body = kSavePageSize[page] - kFooterSize;
    const u8 *footer = bytes + body;
    u32 fields[4];
    // The words are global counter, page counter, page size and magic. The CRC at byte 18 covers
    // the body alone, 53016 bytes for page 0.
    std::memcpy(fields, footer, sizeof fields);
    u16 crc;
    std::memcpy(&crc, footer + 18, 2);
    SavePageCopy copy {};
    copy.valid = fields[2] == kSavePageSize[page] && fields[3] == kMagic && footer[16] == page
        && crc == Crc16_Compute(bytes, body);
    copy.globalCounter = fields[0];
    copy.pageCounter = fields[1];
    return copy;
}

std::vector<WholeSave> FindWholeSaves(const std::vector<u8> &flash)
{
    SavePageCopies copies;
    for (u32 slot = 0; slot < 2; slot++) {
        for (u32 page = 0; page < 2; page++) {
            copies.copy[slot][page] = ReadSavePageCopy(flash, slot, page);
        }
    }
    return FindWholeSaves(copies);
}

std::vector<WholeSave> FindWholeSaves(const SavePageCopies &copies)
{
    std::vector<WholeSave> saves;
    for (u32 a = 0; a < 2; a++) {
        for (u32 b = 0; b < 2; b++) {
            const SavePageCopy &main = copies.copy[a][0];
            const SavePageCopy &boxes = copies.copy[b][1];
            // The slots may differ: page 0 from slot 0 and page 1 from slot 1, both at counter 7,
            // give { 0, 1 }. Four passing copies with one counter give four entries.
            if (main.valid && boxes.valid && main.globalCounter == boxes.globalCounter) {
                saves.push_back({ { a, b }, main.globalCounter });
            }
        }
    }
    return saves;
}

std::vector<WholeSave> NewestWholeSaves(const std::vector<u8> &flash)
{
    return NewestOf(FindWholeSaves(flash));
}

std::vector<WholeSave> NewestOf(const std::vector<WholeSave> &saves)
{
    std::vector<WholeSave> newest;
    for (const WholeSave &save : saves) {
        // Saves that tie for newest are all kept.
        bool beaten = std::any_of(saves.begin(), saves.end(),
            [&](const WholeSave &other) { return SaveCounter_Compare(other.globalCounter, save.globalCounter) > 0; });
        if (!beaten) {
            newest.push_back(save);
        }
    }
    return newest;
}

bool ContainerHoldsCopies(const SaveData *save, const std::vector<u8> &flash)
{
    std::vector<u8> scratch;
    for (u32 p = 0; p < 2; p++) {
        // scratch is shared by both pages, so each is compared before the next call can overwrite
        // it.
        const u8 *bytes = CopyBytes(flash, save->currentSlot[p], p, scratch);
        if (std::memcmp(save->image + kSavePageOffset[p], bytes, kSavePageSize[p]) != 0) {
            return false;
        }
    }
    return true;
}

bool IsBlankFlash(const std::vector<u8> &flash)
{
    // An empty image counts as blank.
    return std::all_of(flash.begin(), flash.end(), [](u8 b) { return b == 0x00 || b == 0xFF; });
}

} // namespace test
