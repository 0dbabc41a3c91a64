/*
 * Opens, reads, writes, seeks and closes data files through one FsFile, which is backed either by
 * a host stream or by an archive. An open by path sets hostStream, and the transfer calls test
 * that field first: when it is set they go straight to stdio, otherwise they fill in the request
 * and send a command to the archive. FS_InitFile has to come before the first open, because the
 * open keeps the other status bits it finds. A separate atomic counter tells holders of copied
 * data that the tree on disk has changed.
 */
#include "fs/fs_file.h"

#include "fs/fs_archive_internal.h"
#include "fs/fs_data_tree.h"
#include "sim/sim_message_box.h"
#include "sim/sim_rom_chooser.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Shared by the whole program. Relaxed order is enough because only the number itself matters; it
// publishes no other memory between threads.
std::atomic<u32> sDataTreeGeneration { 0 };

// A directory opens with "rb" on this host, but it is no data file.
FILE *OpenHostFile(const char *path)
{
    FILE *stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        return nullptr;
    }
    // The check runs on the stream already open, so it describes the very file that would be read.
    // Without it a directory would be handed out as a data file and fail only at the first read.
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

// Returns a pointer into the caller's string, so nothing is allocated. "rom:/data/a.bin" becomes
// "data/a.bin", relative to the working directory; a bare "rom:" stays as it is, and "//a" loses
// only one slash.
const char *ReducePath(const char *path)
{
    if (std::strncmp(path, "rom:", 4) == 0 && path[4] != 0) {
        path += 4;
    }
    if (path[0] == '/') {
        path++;
    }
    return path;
}

// The request must be complete before the send, since the command takes its parameters from arg.
// The count is cut to what is left before the end: with end 100, position 90 and length 32 the
// result is 10. Without waiting, that number is what was queued, not what has already arrived. A
// negative length counts as 0, and a file with no archive gives -1.
s32 ArchiveTransfer(FsFile *file, u32 command, void *destination, const void *source, s32 length, bool wait)
{
    if (file->archive == nullptr) {
        return -1;
    }
    u32 remaining = file->prop.end > file->prop.position ? file->prop.end - file->prop.position : 0;
    u32 clamped = length > 0 ? std::min(static_cast<u32>(length), remaining) : 0;
    file->arg.destination = destination;
    file->arg.source = source;
    file->arg.length = length > 0 ? static_cast<u32>(length) : 0;
    file->arg.clamped = clamped;
    if (!FSi_SendCommand(file, command, wait)) {
        return -1;
    }
    return static_cast<s32>(clamped);
}

} // namespace

// Not for a file that is still open: the clearing would drop its host stream without closing it.
// The command is set afterwards because zero means FS_COMMAND_READ, not idle.
void FS_InitFile(FsFile *file)
{
    std::memset(file, 0, sizeof *file);
    file->command = FS_COMMAND_NONE;
    OS_InitThreadQueue(&file->waitQueue);
}

s32 FS_OpenFile(FsFile *file, const char *path)
{
    const char *reduced = ReducePath(path != nullptr ? path : "");
    bool extracted = false;
    for (;;) {
        file->hostStream = nullptr;
        if (FILE *stream = FSi_OpenDataFile(reduced)) {
            file->hostStream = stream;
            file->status = (file->status | FS_FILE_STATUS_IS_FILE) & ~FS_FILE_STATUS_IS_DIRECTORY;
            std::fseek(stream, 0, SEEK_END);
            long size = std::ftell(stream);
            std::fseek(stream, 0, SEEK_SET);
            file->prop.start = 0;
            // A failed ftell gives -1 and so an empty range; the cap at 0x7FFFFFFF keeps the
            // length representable as s32.
            file->prop.end = size > 0 ? static_cast<u32>(std::min<long>(size, 0x7FFFFFFF)) : 0;
            return 1;
        }
        if (!extracted) {
            // The box does not say which file: the log does, for whoever looks into it.
            std::printf("The data file %s is missing.\n", reduced);
            std::fflush(stdout);
            SIM_ShowInfoMessageBox("ROM Extraction Required",
                "ROM filesystem is missing. Select 'OK' and choose a VQZ ROM file in the next step.");
        } else {
            // The same question again without a reason would leave a player
            // who chose the wrong image guessing.
            std::string text = std::string("The file ") + reduced
                + " is still missing after the extraction: the image chosen may not be this game's, or its "
                  "extraction failed. Select 'OK' and choose a VQZ ROM file in the next step.";
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
            SIM_ShowInfoMessageBox("ROM Extraction Required", text.c_str());
        }
        SIM_ShowRomExtractionDialog();
        // Noted before the next try, whatever the dialog achieved, so that readers holding copies
        // from the old tree load them again.
        FS_NoteDataTreeChanged();
        extracted = true;
    }
}

bool FS_DataFileExists(const char *path)
{
    FILE *stream = FSi_OpenDataFile(ReducePath(path != nullptr ? path : ""));
    if (stream == nullptr) {
        return false;
    }
    std::fclose(stream);
    return true;
}

s32 FS_ReadFile(FsFile *file, void *destination, s32 length)
{
    if (file->hostStream != nullptr) {
        if (length <= 0) {
            return 0;
        }
        return static_cast<s32>(std::fread(destination, 1, static_cast<size_t>(length), file->hostStream));
    }
    return ArchiveTransfer(file, FS_COMMAND_READ, destination, nullptr, length, true);
}

// A host read has finished by the time this returns; only an archive read can still be in
// progress, and then the destination must stay valid until it ends.
s32 FS_ReadFileNoWait(FsFile *file, void *destination, s32 length)
{
    if (file->hostStream != nullptr) {
        return FS_ReadFile(file, destination, length);
    }
    return ArchiveTransfer(file, FS_COMMAND_READ, destination, nullptr, length, false);
}

s32 FS_WriteFileData(FsFile *file, const void *source, s32 length)
{
    if (file->hostStream != nullptr) {
        u32 remaining = file->prop.end > file->prop.position ? file->prop.end - file->prop.position : 0;
        size_t count = length > 0 ? std::min(static_cast<u32>(length), remaining) : 0;
        return static_cast<s32>(std::fwrite(source, 1, count, file->hostStream));
    }
    return ArchiveTransfer(file, FS_COMMAND_WRITE, nullptr, source, length, true);
}

s32 FS_WriteFileDataNoWait(FsFile *file, const void *source, s32 length)
{
    if (file->hostStream != nullptr) {
        return FS_WriteFileData(file, source, length);
    }
    return ArchiveTransfer(file, FS_COMMAND_WRITE, nullptr, source, length, false);
}

s32 FS_SeekFile(FsFile *file, s32 offset, u32 origin)
{
    s64 base = 0;
    int whence = SEEK_SET;
    switch (origin) {
    case FS_SEEK_SET:
        base = file->prop.start;
        break;
    case FS_SEEK_CURRENT:
        base = file->prop.position;
        whence = SEEK_CUR;
        break;
    case FS_SEEK_END:
        base = file->prop.end;
        whence = SEEK_END;
        break;
    default:
        return 0;
    }
    // The sum is made in 64 bits so that neither a negative offset nor a large base can wrap. With
    // start 0, end 100 and position 90, an offset of 20 gives 100 and one of -200 gives 0. The
    // inner max keeps the upper bound from falling below the lower one, which clamp requires.
    s64 position = std::clamp<s64>(base + offset, file->prop.start, std::max(file->prop.start, file->prop.end));
    file->prop.position = static_cast<u32>(position);
    if (file->hostStream != nullptr) {
        std::fseek(file->hostStream, offset, whence);
    }
    return 1;
}

s32 FS_CloseFile(FsFile *file)
{
    s32 result = 1;
    file->archive = nullptr;
    file->command = FS_COMMAND_NONE;
    file->status &= ~(FS_FILE_STATUS_IS_FILE | FS_FILE_STATUS_IS_DIRECTORY);
    if (file->hostStream != nullptr) {
        if (std::fclose(file->hostStream) != 0) {
            result = 0;
        }
        // Cleared even when fclose reported an error, as the stream is gone either way; a second
        // close then finds nothing to do and returns 1.
        file->hostStream = nullptr;
    }
    return result;
}

void FS_NoteDataTreeChanged()
{
    sDataTreeGeneration.fetch_add(1, std::memory_order_relaxed);
}

u32 FS_GetDataTreeGeneration()
{
    return sDataTreeGeneration.load(std::memory_order_relaxed);
}

u32 FS_GetFileLength(const FsFile *file)
{
    // An end before the start yields 0 instead of a huge unsigned difference.
    return file->prop.end > file->prop.start ? file->prop.end - file->prop.start : 0;
}

u32 FS_GetFileStart(const FsFile *file)
{
    return file->prop.start;
}

u32 FS_GetFilePosition(const FsFile *file)
{
    return file->prop.position;
}

bool FS_IsFileOpen(const FsFile *file)
{
    return (file->status & FS_FILE_STATUS_IS_FILE) != 0;
}

FILE *FSi_OpenDataFile(const char *path)
{
    if (FILE *stream = OpenHostFile(path)) {
        return stream;
    }
    // The whole path is lowered, directories included: "Data/A.BIN" is tried as "data/a.bin". A
    // host file with capitals in its name is therefore found only by its exact spelling. The cast
    // to unsigned char is needed because tolower is undefined for negative values.
    std::string lower(path);
    for (char &c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return OpenHostFile(lower.c_str());
}
