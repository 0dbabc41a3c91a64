/*
 * Finds files and directories in an archive's tables, turns paths into ids and ids back into
 * paths, and moves file data. The FS_ functions that act on a file put their arguments in
 * file->arg and send a numbered command; when its turn comes, FSi_RunBuiltinCommand picks the
 * handler, which leaves its answer in the file or through the result pointers. Name table reads go
 * through ReadFnt and allocation records through ReadFatRecord, both of which check bounds before
 * calling FSi_ReadTable. ReadEntry is the common step under path lookup, listing and path
 * building.
 */
#include "fs/fs_archive.h"

#include "fs/fs_archive_internal.h"

#include <cstring>
#include <vector>

// The archive's own commands over its name and allocation tables. The
// tables come from the data, so every entry is read through one checked
// reader and every walk is bounded by the table.

namespace {

constexpr u32 kDirectoryRecordSize = 8;
constexpr u32 kFatRecordSize = 8;
// Directory ids have 12 bits: 0xF005 means directory 5, and 0 is the root. The limit of 0x1000
// directories is the number of such ids.
constexpr u32 kDirectoryIdMask = 0xFFF;
constexpr u32 kMaxDirectories = 0x1000;
constexpr u32 kNameLimit = 128;

// Stored as 8 bytes: 4 for the list offset, then 2 for the first file id and 2 for the parent. In
// the root's record the last field is used as the directory count.
struct DirectoryRecord {
    u32 listOffset;
    u16 firstFileId;
    u16 parent;
};

// Reads little-endian bytes on any host by starting with the highest: 34 12 gives 0x1234.
u32 LoadLe(const u8 *p, int bytes)
{
    u32 value = 0;
    for (int i = bytes - 1; i >= 0; i--) {
        value = value << 8 | p[i];
    }
    return value;
}

// Bytes of the name table, only inside it.
bool ReadFnt(FsArchive *archive, u64 position, void *buffer, u32 length)
{
    // Sums are in 64 bits, so a large offset or length cannot wrap back into the table.
    u64 end = u64 { archive->fntOffset } + archive->fntSize;
    if (position < archive->fntOffset || position + length > end) {
        return false;
    }
    return FSi_ReadTable(archive, buffer, static_cast<u32>(position), length) == FS_RESULT_SUCCESS;
}

bool ReadDirectoryRecord(FsArchive *archive, u32 id, DirectoryRecord *record)
{
    u8 raw[kDirectoryRecordSize];
    if (!ReadFnt(archive, u64 { archive->fntOffset } + u64 { id & kDirectoryIdMask } * kDirectoryRecordSize, raw,
            sizeof raw)) {
        return false;
    }
    record->listOffset = LoadLe(raw, 4);
    record->firstFileId = static_cast<u16>(LoadLe(raw + 4, 2));
    record->parent = static_cast<u16>(LoadLe(raw + 6, 2));
    return true;
}

bool ReadFatRecord(FsArchive *archive, u32 fileId, u32 *start, u32 *end)
{
    u64 record = u64 { fileId } * kFatRecordSize;
    // The whole record must fit: file 3 starts at byte 24, so the table needs at least 32 bytes.
    if (record + kFatRecordSize > archive->fatSize) {
        return false;
    }
    u8 raw[kFatRecordSize];
    if (FSi_ReadTable(archive, raw, archive->fatOffset + static_cast<u32>(record), sizeof raw) != FS_RESULT_SUCCESS) {
        return false;
    }
    *start = LoadLe(raw, 4);
    *end = LoadLe(raw + 4, 4);
    // Equal bounds are valid and describe an empty file.
    return *end >= *start;
}

// The start of a directory's entry list.
bool StartDirectory(FsArchive *archive, u32 id, FsDirPosition *position)
{
    // The list offset is not checked here; ReadFnt checks it when the first entry is read.
    DirectoryRecord record;
    if (!ReadDirectoryRecord(archive, id, &record)) {
        return false;
    }
    *position = { archive, static_cast<u16>(id & kDirectoryIdMask), record.firstFileId,
        archive->fntOffset + record.listOffset };
    return true;
}

enum class EntryRead {
    kEntry,
    kEnd,
};

// One entry at the position, which then moves past it. A broken entry ends
// the directory like its terminator.
EntryRead ReadEntry(FsArchive *archive, FsDirPosition *position, FsDirEntry *entry, bool skipName)
{
    // The low 7 bits hold the name length and the top bit marks a subdirectory: 0x83 is a
    // directory with a three-letter name, followed by a two-byte id, and 0x05 is a file with a
    // five-letter name. Zero ends the list.
    u8 type = 0;
    if (!ReadFnt(archive, position->position, &type, 1) || type == 0) {
        return EntryRead::kEnd;
    }
    u32 length = type & 0x7Fu;
    bool isDirectory = (type & 0x80) != 0;
    // The end of the name is checked even when the name is skipped, since the position moves
    // there.
    u64 next = u64 { position->position } + 1 + length;
    if (next > u64 { archive->fntOffset } + archive->fntSize) {
        return EntryRead::kEnd;
    }
    entry->isDirectory = isDirectory ? 1 : 0;
    entry->nameLength = length;
    // When skipped, entry->name keeps its old content, though nameLength is set. A length of at
    // most 127 leaves room for the terminator.
    if (!skipName) {
        if (!ReadFnt(archive, position->position + 1, entry->name, length)) {
            return EntryRead::kEnd;
        }
        entry->name[length] = 0;
    }
    if (isDirectory) {
        u8 raw[2];
        if (!ReadFnt(archive, next, raw, 2)) {
            return EntryRead::kEnd;
        }
        // Index and position 0 mean "from the start"; the SEEK_DIRECTORY command fills in the real
        // values from the directory's record.
        entry->dirPosition = { archive, static_cast<u16>(LoadLe(raw, 2) & kDirectoryIdMask), 0, 0 };
        next += 2;
    } else {
        // The list stores no file ids. Files are numbered in list order from the directory's first
        // id, and subdirectories take no number: with a first id of 10, the third file is 12.
        // Entries must therefore be read in sequence.
        entry->fileId = { archive, position->index };
        position->index++;
    }
    // Moves on only after a complete entry, so reading again after a broken one gives the end
    // again.
    position->position = static_cast<u32>(next);
    return EntryRead::kEntry;
}

// Ignores the case of ASCII letters. Both names must have at least the given length, so the caller
// compares lengths first.
bool SameName(const char *a, const char *b, u32 length)
{
    for (u32 i = 0; i < length; i++) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Gives the root for the root itself and for an unreadable record, so ".." at the top stays there.
u32 ParentOf(FsArchive *archive, u32 id)
{
    DirectoryRecord record;
    if (id == 0 || !ReadDirectoryRecord(archive, id, &record)) {
        return 0;
    }
    return record.parent & kDirectoryIdMask;
}

// Consumes one path segment per round, with directory holding the place reached so far. Slash and
// backslash both separate segments.
u32 ResolvePath(FsFile *file)
{
    FsArchive *archive = file->archive;
    u32 directory = file->arg.baseDirectory & kDirectoryIdMask;
    const char *p = file->arg.path;
    bool wantDirectory = file->arg.wantDirectory;
    for (;;) {
        // Here the path has led only through directories. That is a failure if a file was wanted,
        // as with "a/"; an empty path gives the base directory.
        if (*p == 0) {
            if (!wantDirectory) {
                return FS_RESULT_FAILURE;
            }
            if (file->arg.directoryResult != nullptr) {
                *file->arg.directoryResult = { archive, static_cast<u16>(directory), 0, 0 };
            }
            return FS_RESULT_SUCCESS;
        }
        const char *end = p;
        while (*end != 0 && *end != '/' && *end != '\\') {
            end++;
        }
        u32 length = static_cast<u32>(end - p);
        // An empty segment, as in "a//b", fails, and so does one longer than any name the table
        // can hold.
        if (length == 0 || length >= kNameLimit) {
            return FS_RESULT_FAILURE;
        }
        // Every segment but the last must be a directory, and the last one is if the caller wants
        // a directory. A file and a directory of the same name are thus kept apart.
        bool segmentIsDirectory = *end != 0 || wantDirectory;
        if (length == 1 && p[0] == '.') {
        } else if (length == 2 && p[0] == '.' && p[1] == '.') {
            directory = ParentOf(archive, directory);
        } else {
            FsDirPosition position;
            if (!StartDirectory(archive, directory, &position)) {
                return FS_RESULT_FAILURE;
            }
            FsDirEntry entry;
            bool found = false;
            while (ReadEntry(archive, &position, &entry, false) == EntryRead::kEntry) {
                if ((entry.isDirectory != 0) == segmentIsDirectory && entry.nameLength == length
                    && SameName(entry.name, p, length)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                return FS_RESULT_FAILURE;
            }
            // A file matches only in the last segment, so nothing of the path is left.
            if (!entry.isDirectory) {
                if (file->arg.fileResult != nullptr) {
                    *file->arg.fileResult = entry.fileId;
                }
                return FS_RESULT_SUCCESS;
            }
            directory = entry.dirPosition.id;
        }
        // Steps over the separator, or stays on the terminator for the check at the top of the
        // loop.
        p = *end != 0 ? end + 1 : end;
    }
}

// The directory whose entries hold the file id.
bool FindDirectoryOfFile(FsArchive *archive, u32 fileId, u32 *directory)
{
    DirectoryRecord root;
    if (!ReadDirectoryRecord(archive, 0, &root)) {
        return false;
    }
    // A count of 0 still searches the root.
    u32 count = root.parent & kDirectoryIdMask;
    if (count == 0) {
        count = 1;
    }
    // Every entry takes at least a byte of the table, so a walk that reads
    // more entries than the table has bytes is going over lists that
    // directories share: a hostile table, given up on before the work grows
    // with directories times entries.
    u64 budget = archive->fntSize;
    for (u32 id = 0; id < count && id < kMaxDirectories; id++) {
        FsDirPosition position;
        // An unreadable directory is passed over and the search goes on with the others.
        if (!StartDirectory(archive, id, &position)) {
            continue;
        }
        FsDirEntry entry;
        while (ReadEntry(archive, &position, &entry, true) == EntryRead::kEntry) {
            if (budget-- == 0) {
                return false;
            }
            if (!entry.isDirectory && entry.fileId.fileId == fileId) {
                *directory = id;
                return true;
            }
        }
    }
    return false;
}

// The name of an entry of a directory: a subdirectory by its id, or a file
// by its id.
bool FindEntryName(FsArchive *archive, u32 directory, bool isDirectory, u32 id, std::string *name)
{
    FsDirPosition position;
    if (!StartDirectory(archive, directory, &position)) {
        return false;
    }
    FsDirEntry entry;
    while (ReadEntry(archive, &position, &entry, false) == EntryRead::kEntry) {
        // The kind is compared along with the id, because a file and a directory can have the same
        // number.
        bool match = isDirectory ? entry.isDirectory && entry.dirPosition.id == id
                                 : !entry.isDirectory && entry.fileId.fileId == id;
        if (match) {
            *name = std::string(entry.name, entry.nameLength);
            return true;
        }
    }
    return false;
}

// The extraction writes no file or folder under a name that would leave its
// folder or be cut short, so such a name never leads into the data tree.
bool IsPathName(const std::string &name)
{
    // Names are built from a stored length, so they can contain a zero byte, at which the C string
    // copied out by BuildPath would end.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

// "d1/d2" for a directory, "d1/d2/f.bin" for a file; false when the tables
// do not lead there (a parent chain that loops and a name that is no path
// name included).
bool RelativePath(FsArchive *archive, bool isDirectory, u32 id, std::string *path, u32 *holder)
{
    // For a file this first value is replaced by the directory found to hold it; holder then names
    // that directory, or the directory itself when one was asked for.
    u32 directory = id & kDirectoryIdMask;
    std::string fileName;
    if (!isDirectory) {
        if (!FindDirectoryOfFile(archive, id, &directory) || !FindEntryName(archive, directory, false, id, &fileName)
            || !IsPathName(fileName)) {
            return false;
        }
    }
    *holder = directory;
    std::vector<std::string> names;
    // Climbs to the root and collects names from the innermost outwards. The root adds no name, so
    // its own path is empty. The step limit ends a chain of parents that loops.
    for (u32 steps = 0; directory != 0; steps++) {
        if (steps >= kMaxDirectories) {
            return false;
        }
        u32 parent = ParentOf(archive, directory);
        std::string name;
        // The parent's list must really contain the directory, so a parent field that disagrees
        // with the lists fails.
        if (!FindEntryName(archive, parent, true, directory, &name) || !IsPathName(name)) {
            return false;
        }
        names.push_back(std::move(name));
        directory = parent;
    }
    path->clear();
    // Collected as d2, d1 and joined in reverse as "d1/d2".
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path->empty()) {
            *path += "/";
        }
        *path += *it;
    }
    if (!isDirectory) {
        *path += path->empty() ? fileName : "/" + fileName;
    }
    return true;
}

// Undoes the packing done at registration: 0x6D6F72 gives "rom". Zero bytes are left out, so
// shorter names come out without padding.
std::string ArchiveName(const FsArchive *archive)
{
    std::string name;
    for (int i = 0; i < 3; i++) {
        char c = static_cast<char>((archive->name >> (8 * i)) & 0xFF);
        if (c != 0) {
            name += c;
        }
    }
    return name;
}

u32 BuildPath(FsFile *file)
{
    FsArchive *archive = file->archive;
    bool isDirectory = (file->status & FS_FILE_STATUS_IS_DIRECTORY) != 0;
    std::string relative;
    u32 holder = 0;
    if (!RelativePath(archive, isDirectory, isDirectory ? file->dir.position.id : file->prop.fileId, &relative,
            &holder)) {
        return FS_RESULT_FAILURE;
    }
    std::string path = ArchiveName(archive) + ":/" + relative;
    // The size includes the terminator: "rom:/d1/a.bin" needs 14. It is stored before the buffer
    // is looked at, so a size query and a buffer that is too small both learn it.
    file->arg.pathSize = static_cast<s32>(path.size() + 1);
    file->arg.pathDirectory = holder;
    if (file->arg.buffer == nullptr) {
        return FS_RESULT_SUCCESS;
    }
    if (file->arg.bufferSize < file->arg.pathSize) {
        return FS_RESULT_FAILURE;
    }
    std::memcpy(file->arg.buffer, path.c_str(), path.size() + 1);
    return FS_RESULT_SUCCESS;
}

u32 OpenByRange(FsFile *file)
{
    file->prop.fileId = file->arg.fileId;
    file->prop.start = file->arg.start;
    file->prop.end = file->arg.end;
    // Positions count from the start of the archive and not of the file, so a new file begins at
    // its start offset.
    file->prop.position = file->arg.start;
    return FS_RESULT_SUCCESS;
}

u32 Transfer(FsFile *file, bool write)
{
    FsArchive *archive = file->archive;
    FsArchiveIo io = write ? archive->write : archive->read;
    u32 position = file->prop.position;
    // Advanced before the transfer, which gets the old position. A deferred transfer therefore
    // needs no later step here, and a failed one leaves the position moved as well.
    file->prop.position += file->arg.clamped;
    if (io == nullptr) {
        return FS_RESULT_FAILURE;
    }
    // Reads and writes share one function type with a non-const buffer, so a write function
    // receives the caller's constant source through it and must not modify it.
    void *buffer = write ? const_cast<void *>(file->arg.source) : file->arg.destination;
    return io(archive, buffer, position, file->arg.clamped);
}

} // namespace

u32 FSi_RunBuiltinCommand(FsFile *file, u32 command)
{
    FsArchive *archive = file->archive;
    // An unmounted archive has no tables and no base to read from.
    if ((archive->state & FS_ARCHIVE_MOUNTED) == 0) {
        return FS_RESULT_FAILURE;
    }
    switch (command) {
    case FS_COMMAND_READ:
        return Transfer(file, false);
    case FS_COMMAND_WRITE:
        return Transfer(file, true);
    case FS_COMMAND_SEEK_DIRECTORY: {
        DirectoryRecord record;
        if (!ReadDirectoryRecord(archive, file->arg.position.id, &record)) {
            return FS_RESULT_FAILURE;
        }
        file->status = (file->status | FS_FILE_STATUS_IS_DIRECTORY) & ~FS_FILE_STATUS_IS_FILE;
        file->dir.position = file->arg.position;
        file->dir.position.archive = archive;
        file->dir.position.id &= kDirectoryIdMask;
        // Zero for both asks for the start of the directory. Other values, as saved by
        // FS_GetDirPosition, resume a listing where it stood.
        if (file->dir.position.index == 0 && file->dir.position.position == 0) {
            file->dir.position.index = record.firstFileId;
            file->dir.position.position = archive->fntOffset + record.listOffset;
        }
        file->dir.parent = record.parent & kDirectoryIdMask;
        return FS_RESULT_SUCCESS;
    }
    case FS_COMMAND_READ_DIRECTORY: {
        FsDirEntry scratch;
        // Without a caller's entry the result goes to a scratch one, so the listing still moves on
        // by one.
        FsDirEntry *entry = file->arg.entry != nullptr ? file->arg.entry : &scratch;
        return ReadEntry(archive, &file->dir.position, entry, file->arg.skipName) == EntryRead::kEntry
            ? FS_RESULT_SUCCESS
            : FS_RESULT_FAILURE;
    }
    case FS_COMMAND_RESOLVE_PATH:
        return ResolvePath(file);
    case FS_COMMAND_BUILD_PATH:
        return BuildPath(file);
    case FS_COMMAND_OPEN_BY_ID: {
        u32 start = 0;
        u32 end = 0;
        if (!ReadFatRecord(archive, file->arg.fileId, &start, &end)) {
            return FS_RESULT_FAILURE;
        }
        // The range from the allocation table is put where OpenByRange expects it, so both ways of
        // opening end the same.
        file->arg.start = start;
        file->arg.end = end;
        return OpenByRange(file);
    }
    case FS_COMMAND_OPEN_BY_RANGE:
        return OpenByRange(file);
    case FS_COMMAND_CLOSE:
        return FS_RESULT_SUCCESS;
    default:
        return FS_RESULT_UNSUPPORTED;
    }
}

// Runs directly on the calling thread, without a queued command, and gives the path without the
// archive name.
bool FSi_FindFilePath(FsArchive *archive, u32 fileId, std::string *path)
{
    u32 holder = 0;
    return RelativePath(archive, false, fileId, path, &holder);
}

s32 FS_OpenFileByRange(FsFile *file, FsArchive *archive, u32 start, u32 end, u32 fileId)
{
    file->archive = archive;
    file->hostStream = nullptr;
    file->arg.start = start;
    file->arg.end = end;
    file->arg.fileId = fileId;
    if (!FSi_SendCommand(file, FS_COMMAND_OPEN_BY_RANGE, true)) {
        return 0;
    }
    // The kind is set only after success. A file has one of the two flags at a time, and BuildPath
    // uses them to choose between file id and directory id.
    file->status = (file->status | FS_FILE_STATUS_IS_FILE) & ~FS_FILE_STATUS_IS_DIRECTORY;
    return 1;
}

s32 FS_OpenFileById(FsFile *file, FsArchive *archive, u32 fileId)
{
    file->archive = archive;
    file->hostStream = nullptr;
    file->arg.fileId = fileId;
    if (!FSi_SendCommand(file, FS_COMMAND_OPEN_BY_ID, true)) {
        return 0;
    }
    file->status = (file->status | FS_FILE_STATUS_IS_FILE) & ~FS_FILE_STATUS_IS_DIRECTORY;
    return 1;
}

s32 FS_ResolvePath(FsFile *file, const char *path, FsFileId *fileResult, FsDirPosition *directoryResult)
{
    if (path == nullptr) {
        return 0;
    }
    FsArchive *archive = FS_GetCurrentArchive();
    u32 base = FSi_GetCurrentDirectory();
    const char *p = path;
    // A leading separator means the root of the current archive.
    if (*p == '/' || *p == '\\') {
        p++;
        base = 0;
    } else {
        // Looks for a colon after at most three characters. For "rom:/a" it is at index 3, so
        // "rom" is looked up and "a" remains. A colon further on is taken as part of an ordinary
        // name.
        for (int i = 0; i < 4 && p[i] != 0 && p[i] != '/' && p[i] != '\\'; i++) {
            if (p[i] != ':') {
                continue;
            }
            archive = FS_LookupArchive(p, i);
            if (archive == nullptr || (archive->state & FS_ARCHIVE_MOUNTED) == 0) {
                return 0;
            }
            p += i + 1;
            if (*p == '/' || *p == '\\') {
                p++;
            }
            // A named archive starts at its root even without a separator, so "rom:a" equals
            // "rom:/a".
            base = 0;
            break;
        }
    }
    if (archive == nullptr) {
        return 0;
    }
    file->archive = archive;
    // Only the pointers are stored, which suffices because the command is waited for: path and
    // result pointers need to stay valid just for this call.
    file->arg.path = p;
    file->arg.baseDirectory = base;
    // Passing a directory result decides what is looked for; the file result is then not written.
    file->arg.wantDirectory = directoryResult != nullptr;
    file->arg.fileResult = fileResult;
    file->arg.directoryResult = directoryResult;
    return FSi_SendCommand(file, FS_COMMAND_RESOLVE_PATH, true) ? 1 : 0;
}

s32 FS_PathToFileId(FsFileId *fileResult, const char *path)
{
    FsFile file;
    FS_InitFile(&file);
    return FS_ResolvePath(&file, path, fileResult, nullptr);
}

s32 FS_OpenDirectory(FsFile *file, FsDirPosition position)
{
    if (position.archive == nullptr) {
        return 0;
    }
    file->archive = position.archive;
    file->arg.position = position;
    return FSi_SendCommand(file, FS_COMMAND_SEEK_DIRECTORY, true) ? 1 : 0;
}

s32 FS_OpenDirectoryByPath(FsFile *file, const char *path)
{
    FsFile resolver;
    FS_InitFile(&resolver);
    FsDirPosition position {};
    // A separate file does the lookup, so the caller's file is untouched when the path is not
    // found.
    if (!FS_ResolvePath(&resolver, path, nullptr, &position)) {
        return 0;
    }
    return FS_OpenDirectory(file, position);
}

s32 FS_RestartDirectory(FsFile *file)
{
    FsDirPosition position = file->dir.position;
    // With both at zero the seek goes back to the directory's first entry; archive and id are
    // kept.
    position.index = 0;
    position.position = 0;
    return FS_OpenDirectory(file, position);
}

// Returns 0 at the end of the list and for a broken entry alike. A null entry skips one.
s32 FS_NextDirEntry(FsFile *file, FsDirEntry *entry)
{
    file->arg.entry = entry;
    file->arg.skipName = entry == nullptr;
    return FSi_SendCommand(file, FS_COMMAND_READ_DIRECTORY, true) ? 1 : 0;
}

s32 FS_GetDirPosition(const FsFile *file, FsDirPosition *out)
{
    *out = file->dir.position;
    return 1;
}

s32 FS_SetCurrentDir(const char *path)
{
    FsFile resolver;
    FS_InitFile(&resolver);
    FsDirPosition position {};
    if (!FS_ResolvePath(&resolver, path, nullptr, &position)) {
        return 0;
    }
    // Archive and directory change together, and only when the path was found; a failed call keeps
    // the old place.
    FSi_SetCurrentDirectory(position.archive, position.id);
    return 1;
}

s32 FS_BuildPath(FsFile *file, char *buffer, s32 size)
{
    file->arg.buffer = buffer;
    file->arg.bufferSize = size;
    // A null buffer is refused here because the command itself would take it as a size query and
    // succeed.
    return buffer != nullptr && FSi_SendCommand(file, FS_COMMAND_BUILD_PATH, true) ? 1 : 0;
}

// Returns the size with the terminator, or -1 when no path can be built.
s32 FS_GetPathSize(FsFile *file)
{
    file->arg.buffer = nullptr;
    file->arg.bufferSize = 0;
    return FSi_SendCommand(file, FS_COMMAND_BUILD_PATH, true) ? file->arg.pathSize : -1;
}
