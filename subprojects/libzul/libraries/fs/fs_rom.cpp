/*
 * Registers the "rom" archive and serves it from files on the host. FS_Start takes a lock id,
 * installs RomHook and mounts the archive from the table locations in the cartridge header. After
 * that, ReadRom answers raw table reads, while the hook answers opens: by id through the name
 * table to a data file, by range from one of the two table files. The archive, the lock id and the
 * DMA channel are process-wide state, so FS_Start has to run before the hook can be used.
 */
#include "fs/fs_rom.h"

#include "card/card.h"
#include "fs/fs_archive_internal.h"
#include "os/os_lock_word.h"
#include "sim/sim_boot.h"

#include <cstdio>
#include <string>

namespace {

constexpr u32 kHeaderFntOffset = 0x40;
constexpr u32 kHeaderFatOffset = 0x48;

FsArchive sRom;
bool sStarted;
u32 sDmaChannel;
u16 sLockId;

u32 LoadWord(const u8 *p)
{
    // Assembles the bytes least significant first, so it works at any alignment and on any host:
    // 00 42 00 00 gives 0x4200.
    return u32 { p[0] } | u32 { p[1] } << 8 | u32 { p[2] } << 16 | u32 { p[3] } << 24;
}

// The extracted table file that holds the image range [start, end), and
// where the range starts in it. Positions are the image's, as mounted.
bool FindTableFile(u64 start, u64 end, const char **name, u32 *offset)
{
    // Before mounting, the saved offsets and sizes describe nothing, so no range can match.
    if ((sRom.state & FS_ARCHIVE_MOUNTED) == 0 || end < start) {
        return false;
    }
    const struct {
        const char *name;
        u32 offset;
        u32 size;
    } tables[] = {
        { "fat.bin", sRom.savedFatOffset, sRom.fatSize },
        { "fnt.bin", sRom.savedFntOffset, sRom.fntSize },
    };
    for (const auto &table : tables) {
        // The range must lie wholly inside one table; one that straddles both fails. The sum is
        // taken in 64 bits so that a table ending near 4 GiB does not wrap. With a table at 0x1000
        // of size 0x200, the range 0x1010 to 0x1020 yields offset 0x10.
        if (start >= table.offset && end <= u64 { table.offset } + table.size) {
            *name = table.name;
            *offset = static_cast<u32>(start - table.offset);
            return true;
        }
    }
    return false;
}

// Table reads before the tables are cached.
u32 ReadRom(FsArchive *archive, void *buffer, u32 position, u32 length)
{
    const char *name = nullptr;
    u32 offset = 0;
    if (!FindTableFile(position, u64 { position } + length, &name, &offset)) {
        return FS_RESULT_FAILURE;
    }
    FILE *stream = std::fopen(name, "rb");
    if (stream == nullptr) {
        return FS_RESULT_FAILURE;
    }
    // A short read counts as failure, so a truncated table file is not taken for a complete one.
    bool read = std::fseek(stream, offset, SEEK_SET) == 0 && std::fread(buffer, 1, length, stream) == length;
    std::fclose(stream);
    return read ? FS_RESULT_SUCCESS : FS_RESULT_FAILURE;
}

u32 WriteRom(FsArchive *archive, void *buffer, u32 position, u32 length)
{
    return FS_RESULT_FAILURE;
}

u32 OpenTableRange(FsFile *file)
{
    const char *name = nullptr;
    u32 offset = 0;
    // Only ranges inside the two tables can be opened this way; a range over file contents fails
    // here.
    if (!FindTableFile(file->arg.start, file->arg.end, &name, &offset)) {
        return FS_RESULT_FAILURE;
    }
    FILE *stream = std::fopen(name, "rb");
    if (stream == nullptr) {
        return FS_RESULT_FAILURE;
    }
    if (std::fseek(stream, offset, SEEK_SET) != 0) {
        std::fclose(stream);
        return FS_RESULT_FAILURE;
    }
    u32 result = FSi_RunBuiltinCommand(file, FS_COMMAND_OPEN_BY_RANGE);
    file->hostStream = stream;
    return result;
}

u32 OpenById(FsFile *file)
{
    // The built-in open goes first, so its failure returns before any host file is open and there
    // is nothing to close.
    u32 result = FSi_RunBuiltinCommand(file, FS_COMMAND_OPEN_BY_ID);
    if (result != FS_RESULT_SUCCESS) {
        return result;
    }
    std::string path;
    if (!FSi_FindFilePath(&sRom, file->arg.fileId, &path)) {
        return FS_RESULT_FAILURE;
    }
    FILE *stream = FSi_OpenDataFile(path.c_str());
    if (stream == nullptr) {
        return FS_RESULT_FAILURE;
    }
    file->hostStream = stream;
    return FS_RESULT_SUCCESS;
}

u32 RomHook(FsFile *file, u32 command)
{
    switch (command) {
    case FS_COMMAND_WRITE:
        return FS_RESULT_UNSUPPORTED;
    case FS_COMMAND_OPEN_BY_ID:
        return OpenById(file);
    case FS_COMMAND_OPEN_BY_RANGE:
        return OpenTableRange(file);
    case FS_COMMAND_ACTIVATE:
        // Activation takes the bus and idling gives it back, both under the id FS_Start obtained.
        CARD_AcquireRomBus(sLockId);
        return FS_RESULT_SUCCESS;
    case FS_COMMAND_IDLE:
        CARD_ReleaseRomBus(sLockId);
        return FS_RESULT_SUCCESS;
    default:
        return FS_RESULT_NOT_HANDLED_EVER;
    }
}

bool IsTableLocation(u32 offset)
{
    // Both 0 and all ones mean that the header names no table.
    return offset != 0 && offset != 0xFFFFFFFF;
}

} // namespace

void FS_Start(u32 defaultDmaChannel)
{
    if (sStarted) {
        return;
    }
    sStarted = true;
    sDmaChannel = defaultDmaChannel;
    // The hook passes this id to the bus calls, so it is obtained before the archive is
    // registered.
    sLockId = static_cast<u16>(OS_GetLockID());
    FSi_ClearOverlayTables();
    CARD_Setup();

    FS_ClearArchive(&sRom);
    FS_AddArchive(&sRom, "rom", 3);
    FS_SetArchiveHook(&sRom, RomHook, FS_ROM_HOOK_MASK);

    const u8 *header = SIM_GetCartridgeHeader();
    u32 fntOffset = LoadWord(header + kHeaderFntOffset);
    u32 fntSize = LoadWord(header + kHeaderFntOffset + 4);
    u32 fatOffset = LoadWord(header + kHeaderFatOffset);
    u32 fatSize = LoadWord(header + kHeaderFatOffset + 4);
    // Both tables are needed to mount; otherwise "rom" stays registered but unmounted, and
    // FindTableFile rejects every range.
    if (IsTableLocation(fntOffset) && IsTableLocation(fatOffset)) {
        FS_MountArchive(&sRom, 0, fatOffset, fatSize, fntOffset, fntSize, ReadRom, WriteRom);
    }
}

s32 FS_IsStarted()
{
    return sStarted ? 1 : 0;
}

void FS_Stop()
{
    // Takes the head of the list afresh each time, since removing an archive changes the list
    // being walked.
    while (FsArchive *archive = FS_GetArchiveList()) {
        FS_UnmountArchive(archive);
        FS_RemoveArchive(archive);
    }
    sStarted = false;
}

FsArchive *FS_GetRomArchive()
{
    return &sRom;
}

u32 FS_CacheRomTables(void *block, u32 size)
{
    return FS_CacheArchiveTables(&sRom, block, size);
}

s32 FS_OpenRomRange(FsFile *file, u32 start, u32 length)
{
    // The end is exclusive. A sum that wraps past 32 bits ends below its start, which
    // FindTableFile turns down.
    return FS_OpenFileByRange(file, &sRom, start, start + length, 0xFFFF);
}

u32 FS_GetDmaChannel()
{
    return sDmaChannel;
}

u32 FS_SetDmaChannel(u32 channel)
{
    // The channel changes while the archive is paused, and the archive is continued only if the
    // pause call returned nonzero.
    bool paused = FS_PauseArchive(&sRom) != 0;
    u32 previous = sDmaChannel;
    sDmaChannel = channel;
    if (paused) {
        FS_ContinueArchive(&sRom);
    }
    return previous;
}
