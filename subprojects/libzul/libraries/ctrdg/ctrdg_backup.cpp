/*
 * Drives the backup memory of a legacy cartridge, flash or static RAM, through a byte window of
 * read and write functions. CTRDG_SelectBackup asks a flash chip for its maker and installs a
 * Family, whose write and poll functions and timeouts the later flash calls use, so it has to run
 * before them. The flash calls hold a FlashAccess while they send command sequences and poll until
 * a byte reads back as expected. The asynchronous forms queue the same calls on the task thread.
 * Static RAM skips families and polling and works by window address; both kinds share the state in
 * sBackup.
 */
#include "ctrdg/ctrdg.h"

#include "os/os_irq.h"
#include "os/os_lock_word.h"
#include "os/os_thread.h"
#include "os/os_tick.h"
#include "reg/reg_slot.h"

#include <array>

namespace {

constexpr u32 kCommandA = 0x5555;
constexpr u32 kCommandB = 0x2AAA;
constexpr u32 kPageSize = 128;
// 32 pages of 128 bytes make up the 4,096 bytes of a sector; the page size and this count must
// change together.
constexpr u32 kPagesPerSector = 32;
constexpr int kBlankWriteAttempts = 81;
constexpr int kVerifyAttempts = 3;
constexpr u32 kIdWaitMs = 20;
constexpr u16 kMakerWithExitOnTimeout = 0xC2;

struct Family;
using WriteSector = u16 (*)(const Family &family, u16 sector, const u8 *source);
using Poll = u16 (*)(const Family &family, u16 phase, u32 offset, u8 expected);

// What differs between chip makers. The timeouts are indexed by CtrdgFlashPhase, so their order is
// command, program, sector erase, chip erase. CTRDG_EraseFlashSector also looks at writeSector to
// decide how a sector is erased.
struct Family {
    u16 makerByte; // 0: the list's default
    u32 accessSetting;
    u32 timeoutsMs[4];
    WriteSector writeSector;
    Poll poll;
};

u16 WriteWithBlankCheck(const Family &family, u16 sector, const u8 *source);
u16 WritePages(const Family &family, u16 sector, const u8 *source);
u16 EraseThenProgram(const Family &family, u16 sector, const u8 *source);
u16 PollCompare(const Family &family, u16 phase, u32 offset, u8 expected);
u16 PollStatus(const Family &family, u16 phase, u32 offset, u8 expected);

// The entry with maker 0 matches any chip in Choose and must stay last, or the entries behind it
// are never reached. The initial family in Backup points at it by index 3.
const Family kFamilies64k[] = {
    { 0xBF, 1, { 10, 10, 40, 200 }, WriteWithBlankCheck, PollCompare },
    { 0x1F, 3, { 10, 40, 0, 40 }, WritePages, PollCompare },
    { 0x32, 0, { 10, 10, 500, 500 }, EraseThenProgram, PollCompare },
    { 0x00, 1, { 10, 10, 40, 200 }, WriteWithBlankCheck, PollCompare },
};

const Family kFamilies128k[] = {
    { 0xC2, 3, { 10, 10, 2000, 2000 }, EraseThenProgram, PollStatus },
    { 0x62, 3, { 10, 10, 2000, 5000 }, EraseThenProgram, PollStatus },
    { 0x00, 3, { 10, 10, 2000, 2000 }, EraseThenProgram, PollStatus },
};

u8 EmptyRead(void *, u32)
{
    return 0xFF;
}

void EmptyWrite(void *, u32, u8)
{
}

const CtrdgBackupWindow kEmptyWindow = { EmptyRead, EmptyWrite, nullptr };

// The initial values describe a 64 KiB chip of the default family, so the geometry and the family
// pointer are usable before a selection.
struct Backup {
    CtrdgBackupWindow window = kEmptyWindow;
    const Family *family = &kFamilies64k[3];
    CtrdgFlashInfo info { 64 * 1024, 4096, 12, 16, 1, 0, 0 };
    u16 lockId = 0;
    u16 sramLockId = 0;
    u64 timerStart = 0;
    u32 timerMs = 0;
};

Backup sBackup;

// Offsets wrap at 64 KiB, so 0x10000 reads byte 0 of the window.
u8 Read(u32 offset)
{
    return sBackup.window.read(sBackup.window.chip, offset % CTRDG_BACKUP_WINDOW_SIZE);
}

void Write(u32 offset, u8 value)
{
    sBackup.window.write(sBackup.window.chip, offset % CTRDG_BACKUP_WINDOW_SIZE, value);
}

// The chip takes a command only behind the two unlock writes, so the three writes must stay
// together and in this order.
void Command(u8 command)
{
    Write(kCommandA, 0xAA);
    Write(kCommandB, 0x55);
    Write(kCommandA, command);
}

// Flash commands run with the slot lock held, interrupts masked and the
// family's backup access setting, all restored afterwards.
struct FlashAccess {
    u16 savedControl;
    u32 savedMask;
    explicit FlashAccess(u32 setting)
    {
        OS_LockCartridge(sBackup.lockId);
        savedControl = SlotControlImage;
        // Replaces only the backup bits of the control word; a setting of 3 sets both low bits.
        SlotControlImage = static_cast<u16>((savedControl & ~SLOT_CONTROL_BACKUP_MASK) | (setting & 3));
        savedMask = OS_SetIrqMask(0);
    }
    ~FlashAccess()
    {
        // Undoes the constructor in reverse, so the lock is given up only when the control word is
        // back in place.
        OS_SetIrqMask(savedMask);
        SlotControlImage = savedControl;
        OS_UnlockCartridge(sBackup.lockId);
    }
};

bool Is128k()
{
    return sBackup.info.sectorCount > 16;
}

// There is one timer for the whole module, so a poll must end before the next one starts.
void StartTimer(u32 milliseconds)
{
    sBackup.timerStart = OS_GetTick();
    sBackup.timerMs = milliseconds;
}

bool TimedOut()
{
    // Turns ticks into whole milliseconds, rounded down. A 10 ms timeout ends at 5,237 ticks:
    // 5,237 * 64 / 33,514 is 10, while 5,236 ticks still give 9.
    u64 elapsedMs = ((OS_GetTick() - sBackup.timerStart) * 64) / 33514;
    return elapsedMs >= sBackup.timerMs;
}

// Waits until the byte at the offset reads as expected. A timeout carries the phase in its low
// bits: programming (1) gives 0xC001.
u16 PollCompare(const Family &family, u16 phase, u32 offset, u8 expected)
{
    StartTimer(family.timeoutsMs[phase]);
    for (;;) {
        if (!CTRDG_IsPresent()) {
            return CTRDG_RESULT_REMOVED;
        }
        if (Read(offset) == expected) {
            return 0;
        }
        if (TimedOut()) {
            // Reads once more, because the chip may have finished between the last read and the
            // timer check.
            if (Read(offset) == expected) {
                return 0;
            }
            if (family.makerByte == kMakerWithExitOnTimeout) {
                Write(kCommandA, 0xF0);
            }
            return static_cast<u16>(phase | CTRDG_RESULT_TIMEOUT);
        }
    }
}

// Like PollCompare, but the chip can also report a failure itself through bit 0x20, which ends the
// wait before the timeout. In the programming phase that gives 0xA001.
u16 PollStatus(const Family &family, u16 phase, u32 offset, u8 expected)
{
    StartTimer(family.timeoutsMs[phase]);
    for (;;) {
        if (!CTRDG_IsPresent()) {
            return CTRDG_RESULT_REMOVED;
        }
        u8 value = Read(offset);
        // Must come before the test of bit 0x20: an expected value such as 0xFF contains that bit
        // itself.
        if (value == expected) {
            return 0;
        }
        u16 failure = 0;
        if ((value & 0x20) != 0) {
            failure = static_cast<u16>(phase | CTRDG_RESULT_CHIP_ERROR);
        } else if (TimedOut()) {
            failure = static_cast<u16>(phase | CTRDG_RESULT_TIMEOUT);
        }
        if (failure != 0) {
            // The error bit and the finished byte can cross, so a second read decides before the
            // failure counts.
            if (Read(offset) == expected) {
                return 0;
            }
            // Takes the chip out of the failed operation so that later reads return data again.
            Write(kCommandA, 0xF0);
            return failure;
        }
    }
}

// A bank holds 16 sectors of 4 KiB, the size of the window. Sector 20 selects bank 1, where
// SectorBase places it at 0x4000. The bank stays selected until the next call.
void SelectBank(u16 sector)
{
    Command(0xB0);
    Write(0, static_cast<u8>(sector >> 4));
}

// The sector's first byte within the window (after its bank is selected).
u32 SectorBase(u16 sector)
{
    return u32 { static_cast<u16>(sector & 15) } << sBackup.info.sectorShift;
}

// The caller must hold a FlashAccess. Only the first byte of the sector is polled for 0xFF; a
// caller that needs the whole sector blank has to read it, as WriteWithBlankCheck does. 128 KiB
// chips get a second try.
u16 EraseSectorLocked(const Family &family, u16 sector)
{
    if (sector >= sBackup.info.sectorCount) {
        return CTRDG_RESULT_SECTOR_RANGE;
    }
    int tries = Is128k() ? 2 : 1;
    u16 result = 0;
    for (int i = 0; i < tries; i++) {
        if (Is128k()) {
            SelectBank(sector);
        }
        u32 base = SectorBase(sector);
        Command(0x80);
        Write(kCommandA, 0xAA);
        Write(kCommandB, 0x55);
        Write(base, 0x30);
        result = family.poll(family, CTRDG_PHASE_SECTOR_ERASE, base, 0xFF);
        if (result == 0) {
            break;
        }
    }
    return result;
}

// Flash programming only clears bits, so the byte must have been erased to 0xFF for an arbitrary
// value to read back.
u16 ProgramByte(const Family &family, u32 offset, u8 value)
{
    Command(0xA0);
    Write(offset, value);
    return family.poll(family, CTRDG_PHASE_PROGRAM, offset, value);
}

// Needs a checked sector number, an erased sector and sectorSize (4,096) readable source bytes.
// The first failing byte ends it, with the bytes before it already programmed.
u16 ProgramSector(const Family &family, u16 sector, const u8 *source)
{
    if (Is128k()) {
        SelectBank(sector);
    }
    u32 base = SectorBase(sector);
    for (u32 i = 0; i < sBackup.info.sectorSize; i++) {
        u16 result = ProgramByte(family, base + i, source[i]);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

// Repeats erase and full blank check up to 81 times and programs once the sector is blank. If that
// never happens, the reason of the last attempt is returned. A failure while programming is
// returned at once and not retried.
u16 WriteWithBlankCheck(const Family &family, u16 sector, const u8 *source)
{
    if (sector >= sBackup.info.sectorCount) {
        return CTRDG_RESULT_SECTOR_RANGE;
    }
    u16 last = 0;
    for (int attempt = 0; attempt < kBlankWriteAttempts; attempt++) {
        last = EraseSectorLocked(family, sector);
        if (last != 0) {
            continue;
        }
        u32 base = SectorBase(sector);
        bool blank = true;
        for (u32 i = 0; i < sBackup.info.sectorSize && blank; i++) {
            blank = Read(base + i) == 0xFF;
        }
        if (!blank) {
            last = CTRDG_RESULT_NOT_BLANK;
            continue;
        }
        // Erases further after the blank check: once when the first attempt was enough, six times
        // when it took more. The results are ignored, as the sector was already found blank.
        int extraErases = attempt == 0 ? 1 : 6;
        for (int i = 0; i < extraErases; i++) {
            EraseSectorLocked(family, sector);
        }
        return ProgramSector(family, sector, source);
    }
    return last;
}

// The chip takes 128 bytes behind one command, so only the last one is polled. Page 1 of sector 2
// starts at 0x2080 and is polled at 0x20FF.
u16 WritePage(const Family &family, u32 offset, const u8 *bytes)
{
    Command(0xA0);
    for (u32 i = 0; i < kPageSize; i++) {
        Write(offset + i, bytes[i]);
    }
    return family.poll(family, CTRDG_PHASE_PROGRAM, offset + kPageSize - 1, bytes[kPageSize - 1]);
}

// Each page of the sector written (or filled with 0xFF) up to twice.
u16 CoverPages(const Family &family, u16 sector, const u8 *source, bool erase)
{
    if (sector >= sBackup.info.sectorCount) {
        return CTRDG_RESULT_SECTOR_RANGE;
    }
    static const std::array<u8, kPageSize> kBlankPage = [] {
        std::array<u8, kPageSize> page;
        page.fill(0xFF);
        return page;
    }();
    u32 base = SectorBase(sector);
    for (u32 page = 0; page < kPagesPerSector; page++) {
        const u8 *bytes = erase ? kBlankPage.data() : source + page * kPageSize;
        u16 result = 0;
        for (int attempt = 0; attempt < 2; attempt++) {
            result = WritePage(family, base + page * kPageSize, bytes);
            if (result == 0) {
                break;
            }
        }
        if (result != 0) {
            // The poll reports the programming phase; an erase must report its own, so a timeout
            // of 0xC001 becomes 0xC002.
            return erase ? static_cast<u16>((result & 0xFF00) | 2) : result;
        }
    }
    return 0;
}

u16 WritePages(const Family &family, u16 sector, const u8 *source)
{
    return CoverPages(family, sector, source, false);
}

u16 EraseThenProgram(const Family &family, u16 sector, const u8 *source)
{
    u16 result = EraseSectorLocked(family, sector);
    if (result != 0) {
        return result;
    }
    return ProgramSector(family, sector, source);
}

// Leaves the maker and device bytes alone; CTRDG_SelectBackup fills them with what the chip
// answered, not with the family's byte. The family is kept by address and must live in a static
// table.
void Install(const Family &family, bool large)
{
    sBackup.family = &family;
    sBackup.info.totalSize = large ? 128 * 1024 : 64 * 1024;
    sBackup.info.sectorSize = 4096;
    sBackup.info.sectorShift = 12;
    sBackup.info.sectorCount = large ? 32 : 16;
    sBackup.info.accessSetting = family.accessSetting;
}

template <size_t N>
bool Choose(const Family (&list)[N], u8 maker, bool large)
{
    for (const Family &family : list) {
        if (family.makerByte == maker || family.makerByte == 0) {
            Install(family, large);
            // The default entry is installed but reported as not found, even for a chip that
            // answers 0. The empty window answers 0xFF, matches no maker and ends up here as well.
            return family.makerByte == maker && maker != 0;
        }
    }
    return false;
}

// The tasks behind the asynchronous forms.
u16 ReadTask(CtrdgTask *task)
{
    return CTRDG_ReadFlash(task->sector, task->offset, task->destination, task->size);
}

u16 WriteTask(CtrdgTask *task)
{
    return CTRDG_WriteFlashSector(task->sector, task->source);
}

u16 EraseSectorTask(CtrdgTask *task)
{
    return CTRDG_EraseFlashSector(task->sector);
}

u16 EraseChipTask(CtrdgTask *)
{
    return CTRDG_EraseFlashChip();
}

// The task carries only pointers to the source and destination, so those buffers must stay valid
// until the callback.
bool Queue(CtrdgTaskFunction run, CtrdgTaskCallback callback, u16 sector, u32 offset, const void *source,
    void *destination, u32 size)
{
    CtrdgTask task { false, run, callback, sector, offset, source, destination, size, 0 };
    return CTRDG_PostTask(&task);
}

// The counterpart of FlashAccess for static RAM: it uses its own lock id and leaves interrupts
// enabled as they were.
struct SramAccess {
    u16 savedControl;
    SramAccess()
    {
        OS_LockCartridge(sBackup.sramLockId);
        savedControl = SlotControlImage;
        SlotControlImage = static_cast<u16>(savedControl | 3);
    }
    ~SramAccess()
    {
        SlotControlImage = savedControl;
        OS_UnlockCartridge(sBackup.sramLockId);
    }
};

// Static RAM addresses outside the window read 0xFF and take no writes.
bool InWindow(u32 address)
{
    return address >= CTRDG_BACKUP_WINDOW_BASE && address - CTRDG_BACKUP_WINDOW_BASE < CTRDG_BACKUP_WINDOW_SIZE;
}

u8 SramRead(u32 address)
{
    return InWindow(address) ? Read(address - CTRDG_BACKUP_WINDOW_BASE) : 0xFF;
}

void SramWrite(u32 address, u8 value)
{
    if (InWindow(address)) {
        Write(address - CTRDG_BACKUP_WINDOW_BASE, value);
    }
}

} // namespace

// The structure is copied and may go away after the call, but the chip it points to must outlive
// its use. A window that lacks either function counts as detached.
void CTRDG_SetBackupWindow(const CtrdgBackupWindow *window)
{
    sBackup.window = window != nullptr && window->read != nullptr && window->write != nullptr ? *window : kEmptyWindow;
}

u16 CTRDG_SelectBackup(u32 kind)
{
    // Static RAM needs only its lock id; the installed flash family and geometry stay as they
    // were.
    if (kind == CTRDG_BACKUP_SRAM) {
        sBackup.sramLockId = static_cast<u16>(OS_GetLockID());
        return 0;
    }
    if (kind != CTRDG_BACKUP_FLASH_64K && kind != CTRDG_BACKUP_FLASH_128K) {
        return 1;
    }
    sBackup.lockId = static_cast<u16>(OS_GetLockID());
    u8 maker;
    u8 device;
    {
        // The maker is not known yet, so the identification runs with setting 3 and not with a
        // family's own.
        FlashAccess access(3);
        Command(0x90);
        OS_Sleep(kIdWaitMs);
        // Behind command 0x90 offsets 0 and 1 show the maker and device bytes, not stored data,
        // until the 0xF0 writes below end that mode.
        device = Read(1);
        maker = Read(0);
        Write(kCommandA, 0xAA);
        Write(kCommandB, 0x55);
        Write(kCommandA, 0xF0);
        Write(kCommandA, 0xF0);
        OS_Sleep(kIdWaitMs);
    }
    bool large = kind == CTRDG_BACKUP_FLASH_128K;
    bool found = large ? Choose(kFamilies128k, maker, true) : Choose(kFamilies64k, maker, false);
    sBackup.info.makerByte = maker;
    sBackup.info.deviceByte = device;
    return found ? 0 : 1;
}

const CtrdgFlashInfo *CTRDG_GetFlashInfo()
{
    return &sBackup.info;
}

u16 CTRDG_ReadFlash(u16 sector, u32 offset, void *destination, u32 size)
{
    if (!CTRDG_IsPresent()) {
        return CTRDG_RESULT_REMOVED;
    }
    if (sector >= sBackup.info.sectorCount) {
        return CTRDG_RESULT_SECTOR_RANGE;
    }
    FlashAccess access(sBackup.family->accessSetting);
    if (Is128k()) {
        SelectBank(sector);
    }
    // Offset and size are not held to the sector: sector 15 with offset 0x1000 gives 0x10000,
    // which Read wraps to 0. Callers keep the range within the bank.
    u32 base = SectorBase(sector) + offset;
    auto *to = static_cast<u8 *>(destination);
    for (u32 i = 0; i < size; i++) {
        to[i] = Read(base + i);
    }
    return 0;
}

// The address returned lies within the selected bank: a difference at byte 5 of sector 20 gives
// 0x0A004005. A sector out of range returns the window base, the same value as a difference at its
// first byte.
u32 CTRDG_VerifyFlash(u16 sector, const void *source, u32 size)
{
    if (sector >= sBackup.info.sectorCount) {
        return CTRDG_BACKUP_WINDOW_BASE;
    }
    FlashAccess access(sBackup.family->accessSetting);
    if (Is128k()) {
        SelectBank(sector);
    }
    u32 base = SectorBase(sector);
    const auto *from = static_cast<const u8 *>(source);
    for (u32 i = 0; i < size; i++) {
        if (Read(base + i) != from[i]) {
            return CTRDG_BACKUP_WINDOW_BASE + (base + i) % CTRDG_BACKUP_WINDOW_SIZE;
        }
    }
    return 0;
}

// The source must hold a full sector, since each family's function writes all 4,096 bytes.
u16 CTRDG_WriteFlashSector(u16 sector, const void *source)
{
    if (!CTRDG_IsPresent()) {
        return CTRDG_RESULT_REMOVED;
    }
    FlashAccess access(sBackup.family->accessSetting);
    return sBackup.family->writeSector(*sBackup.family, sector, static_cast<const u8 *>(source));
}

u16 CTRDG_EraseFlashSector(u16 sector)
{
    if (!CTRDG_IsPresent()) {
        return CTRDG_RESULT_REMOVED;
    }
    FlashAccess access(sBackup.family->accessSetting);
    // The page-writing family has no erase command here and fills the sector with 0xFF instead.
    if (sBackup.family->writeSector == WritePages) {
        return CoverPages(*sBackup.family, sector, nullptr, true);
    }
    return EraseSectorLocked(*sBackup.family, sector);
}

u16 CTRDG_EraseFlashChip()
{
    if (!CTRDG_IsPresent()) {
        return CTRDG_RESULT_REMOVED;
    }
    FlashAccess access(sBackup.family->accessSetting);
    Command(0x80);
    Write(kCommandA, 0xAA);
    Write(kCommandB, 0x55);
    Write(kCommandA, 0x10);
    // Only the byte at offset 0 is polled, with up to 5,000 ms allowed for the slowest family.
    return sBackup.family->poll(*sBackup.family, CTRDG_PHASE_CHIP_ERASE, 0, 0xFF);
}

// A failure is either a 16-bit result code from the write or a window address from 0x0A000000 up,
// so the two ranges do not overlap. Size limits only the comparison; the write covers the whole
// sector.
u32 CTRDG_WriteAndVerifyFlashSector(u16 sector, const void *source, u32 size)
{
    u32 result = 0;
    for (int attempt = 0; attempt < kVerifyAttempts; attempt++) {
        result = CTRDG_WriteFlashSector(sector, source);
        if (result == 0) {
            result = CTRDG_VerifyFlash(sector, source, size);
            if (result == 0) {
                return 0;
            }
        }
    }
    return result;
}

bool CTRDG_ReadFlashAsync(u16 sector, u32 offset, void *destination, u32 size, CtrdgTaskCallback callback)
{
    return Queue(ReadTask, callback, sector, offset, nullptr, destination, size);
}

bool CTRDG_WriteFlashSectorAsync(u16 sector, const void *source, CtrdgTaskCallback callback)
{
    return Queue(WriteTask, callback, sector, 0, source, nullptr, 0);
}

bool CTRDG_EraseFlashSectorAsync(u16 sector, CtrdgTaskCallback callback)
{
    return Queue(EraseSectorTask, callback, sector, 0, nullptr, nullptr, 0);
}

bool CTRDG_EraseFlashChipAsync(CtrdgTaskCallback callback)
{
    return Queue(EraseChipTask, callback, 0, 0, nullptr, nullptr, 0);
}

void CTRDG_ReadSram(u32 address, void *buffer, u32 size)
{
    SramAccess access;
    auto *to = static_cast<u8 *>(buffer);
    for (u32 i = 0; i < size; i++) {
        to[i] = SramRead(address + i);
    }
}

void CTRDG_WriteSram(u32 address, const void *buffer, u32 size)
{
    SramAccess access;
    const auto *from = static_cast<const u8 *>(buffer);
    for (u32 i = 0; i < size; i++) {
        SramWrite(address + i, from[i]);
    }
}

// Addresses outside the window compare as 0xFF, so a buffer of 0xFF bytes passes there.
u32 CTRDG_VerifySram(u32 address, const void *buffer, u32 size)
{
    SramAccess access;
    const auto *from = static_cast<const u8 *>(buffer);
    for (u32 i = 0; i < size; i++) {
        if (SramRead(address + i) != from[i]) {
            return address + i;
        }
    }
    return 0;
}

u32 CTRDG_WriteAndVerifySram(u32 address, const void *buffer, u32 size)
{
    u32 result = 0;
    // The lock is released between write and verify. After three failures the address from the
    // last comparison is returned.
    for (int attempt = 0; attempt < kVerifyAttempts; attempt++) {
        CTRDG_WriteSram(address, buffer, size);
        result = CTRDG_VerifySram(address, buffer, size);
        if (result == 0) {
            return 0;
        }
    }
    return result;
}
