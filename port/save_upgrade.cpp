#include "port/save_upgrade.h"

#include "game/system/numbers/checksum.h"
#include "port/save_file.h"
#include "port/save_keep.h"
#include "sim/sim_message_box.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kBlockCount = 38;
constexpr u32 kPage0Blocks = 37;
constexpr u32 kBoxBlock = 37;
constexpr u32 kMagic = 0x20060623;
constexpr u32 kFooterSize = 20;

// Data sizes by block id; the older layout differs in blocks 0, 8 and 37.
constexpr u32 kOldSizes[kBlockCount] = { 104, 44, 1424, 1908, 940, 280, 160, 804, 488, 2176, 1932, 5120, 2484,
    32, 2100, 1120, 800, 264, 1120, 1568, 444, 368, 1004, 5672, 14, 340, 248, 3016, 3744, 2240, 4088, 4904, 1672,
    40, 8, 64, 8, 74192 };
constexpr u32 kNewSizes[kBlockCount] = { 92, 44, 1424, 1908, 940, 280, 160, 804, 480, 2176, 1932, 5120, 2484, 32,
    2100, 1120, 800, 264, 1120, 1568, 444, 368, 1004, 5672, 14, 340, 248, 3016, 3744, 2240, 4088, 4904, 1672, 40,
    8, 64, 8, 74184 };

struct Layout {
    u32 page0Footer;
    u32 page1Start;
    u32 page1Footer;
};

constexpr Layout kOld { 0xCF2C, 0xCF40, 0x1F118 };
constexpr Layout kNew { 0xCF18, 0xCF2C, 0x1F0FC };
constexpr u32 kNewPage0Size = 0xCF2C;
constexpr u32 kNewPage1Size = 0x121E4;

struct FieldMove {
    u32 from;
    u32 to;
    u32 length;
};

// Block 0: device identity, birthday, clock, penalty, gift flag, profile id.
constexpr FieldMove kSystemDataMoves[] = {
    { 0, 0, 8 }, { 8, 8, 6 }, { 14, 14, 1 }, { 15, 15, 1 }, { 16, 16, 36 }, { 56, 52, 8 }, { 64, 60, 8 },
    { 72, 68, 4 }, { 80, 72, 1 }, { 84, 76, 4 },
};

// Block 8: two day-care slots, the egg personality and its step counter.
constexpr FieldMove kDayCareMoves[] = {
    { 0, 0, 136 }, { 136, 136, 96 }, { 232, 232, 4 }, { 240, 236, 136 }, { 376, 372, 96 }, { 472, 468, 4 },
    { 480, 472, 4 }, { 484, 476, 1 },
};

// Block 37: current box, contents, names, wallpapers, extra wallpapers.
constexpr FieldMove kBoxMoves[] = {
    { 0, 0, 4 }, { 8, 4, 73440 }, { 73448, 73444, 720 }, { 74168, 74164, 18 }, { 74186, 74182, 1 },
};

// One battle recording, up to its footer.
constexpr FieldMove kRecordingMoves[] = {
    { 0, 0, 4 }, { 4, 4, 128 }, { 136, 132, 24 }, { 160, 156, 12 }, { 172, 168, 2 }, { 174, 170, 1 },
    { 175, 171, 1 }, { 176, 172, 32 }, { 208, 204, 2 }, { 210, 206, 14 }, { 224, 220, 8 }, { 234, 230, 2 },
    { 240, 232, 7272 },
};

constexpr u32 kRecordingAreas[] = { 0x24000, 0x26000, 0x28000, 0x2A000 };
constexpr u32 kOldRecordingSize = 7512;
constexpr u32 kNewRecordingSize = 7504;
constexpr u32 kExtraFooterSize = 16;
constexpr u32 kRecordingHeaderStart = 132;
constexpr u32 kRecordingHeaderEnd = 220;
constexpr u32 kRecordingHeaderCrc = 228;
// Hall of fame and species records keep their layout.
constexpr u32 kUnchangedStart = 0x20000;
constexpr u32 kUnchangedEnd = 0x24000;

constexpr const char *kTitle = "zirbvandrel";
constexpr const char *kNotice = "Save data has been upgraded to the new format. It is now fully compatible with "
                                "emulators and real hardware. The game will now soft reset.";

u32 StoredSize(u32 size)
{
    return size - size % 4 + 8;
}

u32 ReadWord(const u8 *p)
{
    u32 value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void WriteWord(u8 *p, u32 value)
{
    std::memcpy(p, &value, sizeof value);
}

u16 ReadHalfWord(const u8 *p)
{
    u16 value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void WriteHalfWord(u8 *p, u16 value)
{
    std::memcpy(p, &value, sizeof value);
}

// The older layout's own check of a page: its size, magic, id and CRC.
bool IsOldPageValid(const u8 *half, u32 pageStart, u32 footer, u8 page)
{
    const u8 *fields = half + footer;
    return ReadWord(fields + 8) == footer + kFooterSize - pageStart && ReadWord(fields + 12) == kMagic
        && fields[16] == page && ReadHalfWord(fields + 18) == Crc16_Compute(half + pageStart, footer - pageStart);
}

bool IsOldRecordingValid(const u8 *recording)
{
    const u8 *footer = recording + kOldRecordingSize;
    return ReadWord(footer) == kMagic && ReadWord(footer + 8) == kOldRecordingSize
        && ReadHalfWord(footer + 14) == Crc16_Compute(recording, kOldRecordingSize + 14);
}

template <size_t N>
void MoveFields(const u8 *from, u8 *to, u32 clearLength, const FieldMove (&moves)[N])
{
    std::memset(to, 0, clearLength);
    for (const FieldMove &move : moves) {
        std::memcpy(to + move.to, from + move.from, move.length);
    }
}

void RefreshBlockCrc(u8 *block, u32 stored)
{
    WriteWord(block + stored - 4, Crc16_Compute(block, stored - 4));
}

// Counters and page id come over; size, magic and CRC are the new page's.
// A page that failed the older check (torn, erased, damaged) gets an erased
// footer instead, so that it stays unusable rather than passing as good.
void WritePageFooter(const u8 *oldFooter, bool oldValid, u8 *half, u32 pageStart, u32 pageSize)
{
    u8 *footer = half + pageStart + pageSize - kFooterSize;
    if (!oldValid) {
        std::memset(footer, 0xFF, kFooterSize);
        return;
    }
    std::memcpy(footer, oldFooter, 8);
    WriteWord(footer + 8, pageSize);
    WriteWord(footer + 12, kMagic);
    footer[16] = oldFooter[16];
    footer[17] = 0;
    WriteHalfWord(footer + 18, Crc16_Compute(half + pageStart, pageSize - kFooterSize));
}

void ConvertRecording(const u8 *from, u8 *to)
{
    MoveFields(from, to, kNewRecordingSize + kExtraFooterSize, kRecordingMoves);
    WriteHalfWord(to + kRecordingHeaderCrc,
        Crc16_Compute(to + kRecordingHeaderStart, kRecordingHeaderEnd - kRecordingHeaderStart));
    const u8 *oldFooter = from + kOldRecordingSize;
    u8 *footer = to + kNewRecordingSize;
    if (!IsOldRecordingValid(from)) {
        std::memset(footer, 0xFF, kExtraFooterSize);
        return;
    }
    std::memcpy(footer, oldFooter, 8);
    WriteWord(footer + 8, kNewRecordingSize);
    std::memcpy(footer + 12, oldFooter + 12, 2);
    WriteHalfWord(footer + 14, Crc16_Compute(to, kNewRecordingSize + 14));
}

// The original must outlive the conversion that writes over it. The backup
// takes it when it holds nothing yet (missing, or blank as an earlier
// build's first start left it); a backup that holds anything else is left
// alone, and the original is kept beside "save.bin" instead.
bool KeepOriginal(const std::vector<u8> &image)
{
    std::vector<u8> backup;
    bool readable = SaveFile_Read(SAVE_FILE_BACKUP_PATH, &backup);
    if (readable && backup == image) {
        return true;
    }
    bool empty = readable ? SaveKeep_IsBlank(backup) : !SaveFile_Exists(SAVE_FILE_BACKUP_PATH);
    if (empty && SaveFile_Write(SAVE_FILE_BACKUP_PATH, image, true)) {
        return true;
    }
    return SaveKeep_KeepNow("is in the older layout and is converted") != 0;
}

} // namespace

void SaveUpgrade_ConvertHalf(u8 *half)
{
    const std::vector<u8> old(half, half + SAVE_UPGRADE_HALF_SIZE);
    u32 from = 0;
    u32 to = 0;
    for (u32 block = 0; block < kPage0Blocks; block++) {
        u32 stored = StoredSize(kNewSizes[block]);
        if (kOldSizes[block] == kNewSizes[block]) {
            std::memcpy(half + to, old.data() + from, stored);
        } else if (block == 0) {
            MoveFields(old.data() + from, half + to, stored, kSystemDataMoves);
            RefreshBlockCrc(half + to, stored);
        } else if (block == 8) {
            MoveFields(old.data() + from, half + to, stored, kDayCareMoves);
            RefreshBlockCrc(half + to, stored);
        } else {
            std::printf("FATAL: unexpected save data struct size mismatch\n");
            std::fflush(stdout);
        }
        from += StoredSize(kOldSizes[block]);
        to += stored;
    }
    WritePageFooter(old.data() + kOld.page0Footer, IsOldPageValid(old.data(), 0, kOld.page0Footer, 0), half, 0,
        kNewPage0Size);

    u32 boxStored = StoredSize(kNewSizes[kBoxBlock]);
    MoveFields(old.data() + kOld.page1Start, half + kNew.page1Start, boxStored, kBoxMoves);
    RefreshBlockCrc(half + kNew.page1Start, boxStored);
    WritePageFooter(old.data() + kOld.page1Footer,
        IsOldPageValid(old.data(), kOld.page1Start, kOld.page1Footer, 1), half, kNew.page1Start, kNewPage1Size);

    for (u32 area : kRecordingAreas) {
        ConvertRecording(old.data() + area, half + area);
    }
    std::memcpy(half + kUnchangedStart, old.data() + kUnchangedStart, kUnchangedEnd - kUnchangedStart);
}

u32 SaveUpgrade_TryHalf(u8 *half)
{
    if (ReadWord(half + SAVE_UPGRADE_OLD_MAGIC_OFFSET) != kMagic) {
        return 0;
    }
    SaveUpgrade_ConvertHalf(half);
    return 1;
}

u32 SaveUpgrade_Run()
{
    // Only a half with the older page-0 magic converts; without one there
    // is nothing more to read.
    bool older = false;
    for (u32 half = 0; half < SAVE_FLASH_SIZE; half += SAVE_UPGRADE_HALF_SIZE) {
        u8 magic[4];
        SaveBackup_ReadFile(half + SAVE_UPGRADE_OLD_MAGIC_OFFSET, magic, sizeof magic, nullptr, nullptr);
        older |= ReadWord(magic) == kMagic;
    }
    if (!older) {
        return 0;
    }
    std::vector<u8> original(SAVE_FLASH_SIZE, 0);
    SaveBackup_ReadFile(0, original.data(), SAVE_FLASH_SIZE, nullptr, nullptr);
    std::vector<u8> image = original;
    u32 converted = SaveUpgrade_TryHalf(image.data());
    converted |= SaveUpgrade_TryHalf(image.data() + SAVE_UPGRADE_HALF_SIZE);
    // Without a copy of the original nothing is converted: the save then
    // stays as it is, and the game keeps it before its first write.
    if (converted == 0 || !KeepOriginal(original)) {
        return 0;
    }
    // Reporting a conversion that never reached the file would reset into
    // the same upgrade again, for ever.
    if (SaveBackup_WriteFile(0, image.data(), SAVE_FLASH_SIZE, nullptr, nullptr) == 0) {
        return 0;
    }
    SIM_ShowInfoMessageBox(kTitle, kNotice);
    return 1;
}
