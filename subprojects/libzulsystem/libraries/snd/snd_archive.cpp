/*
 * Opens one SDAT sound archive, keeps its INFO and FAT blocks in memory and loads files when they
 * are first asked for. A lookup goes from an id to its INFO record, from there to a file id, and
 * through Load to cached bytes that are checked before use. Everything lives in sArchive without a
 * lock, so calls must not overlap. Pointers handed out lead into that state and hold until
 * SndArc_Close, which SndArc_Open also calls.
 */
#include "snd/snd_archive.h"

#include "fs/fs_file.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr u32 kHeaderSize = 0x30;
constexpr u32 kInfoBlockField = 0x18;
constexpr u32 kFileTableField = 0x20;
constexpr u32 kBlockHeaderSize = 8;
constexpr u32 kTableCount = 8;
constexpr u32 kTableOffsets = 0x08;
constexpr u32 kFileTableCount = 0x08;
constexpr u32 kFileRecordSize = 16;
constexpr u32 kSequenceRecordSize = 12;
constexpr u32 kPlayerRecordSize = 4;
constexpr u32 kSequenceBytecodeField = 0x18;
constexpr u32 kArchiveEntryCount = 0x1C;
constexpr u32 kArchiveEntries = 0x20;
constexpr u32 kArchiveEntrySize = 12;
constexpr u32 kBankRecordSize = 12;
constexpr u32 kWaveArchiveRecordSize = 4;
// Banks and wave archives hold their count at 0x38 and a list after it.
constexpr u32 kInstrumentFileMinimum = 0x3C;

// The sequence points into bytes, so the bytes must not be resized once the check has filled it
// in.
struct LoadedFile {
    std::vector<u8> bytes;
    SndSequenceData sequence; // set once checked as a sequence file
    bool isSequence;
    u32 entryCount; // sequence archives
};

// Both blocks are kept with their 8-byte headers, since offsets inside them count from the block's
// start. The banks point into the bytes held by files, so the two maps are cleared together.
struct Archive {
    bool open;
    FsFile file;
    u32 length;
    std::vector<u8> info;
    std::vector<u8> fileTable;
    u32 fileCount;
    std::map<u32, LoadedFile> files;
    std::map<u32, SndBankData> banks;
};

Archive sArchive;

u32 U32(const u8 *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24);
}

u16 U16(const u8 *p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

// Subtracting from the limit avoids a sum that could wrap. Offset 0x30 with size 0x20 fails
// against limit 0x40, as only 0x10 bytes remain.
bool Fits(u64 offset, u64 size, u64 limit)
{
    return offset <= limit && size <= limit - offset;
}

// Seeks every time, so reads do not depend on order; a short read counts as failure.
bool ReadAt(u32 offset, void *out, u32 size)
{
    if (!Fits(offset, size, sArchive.length)) {
        return false;
    }
    FS_SeekFile(&sArchive.file, static_cast<s32>(offset), FS_SEEK_SET);
    return FS_ReadFile(&sArchive.file, out, static_cast<s32>(size)) == static_cast<s32>(size);
}

// A block named by {offset, size} in the header: inside the file, at least
// its own header long and with the expected magic.
bool ReadBlock(const u8 *header, u32 field, const char *magic, std::vector<u8> *block)
{
    u32 offset = U32(header + field);
    u32 size = U32(header + field + 4);
    if (size < kBlockHeaderSize || !Fits(offset, size, sArchive.length)) {
        return false;
    }
    // Sized only after the bounds test, so a damaged header cannot request more memory than the
    // file is long.
    block->resize(size);
    return ReadAt(offset, block->data(), size) && std::memcmp(block->data(), magic, 4) == 0;
}

// The size test has to come first, and the minimum must be at least 6, because the magic and the
// byte-order mark take up the first six bytes.
bool CheckFileHeader(const std::vector<u8> &bytes, const char *magic, u32 minimum)
{
    return bytes.size() >= minimum && std::memcmp(bytes.data(), magic, 4) == 0 && U16(bytes.data() + 4) == 0xFEFF;
}

// Checks a sequence (or sequence archive) file once, at its first load.
bool CheckSequenceFile(LoadedFile &file, bool isArchive)
{
    if (file.isSequence) {
        return true;
    }
    u32 size = static_cast<u32>(file.bytes.size());
    if (!CheckFileHeader(file.bytes, isArchive ? "SSAR" : "SSEQ", isArchive ? kArchiveEntries : kArchiveEntryCount)) {
        return false;
    }
    u32 start = U32(file.bytes.data() + kSequenceBytecodeField);
    if (start >= size) {
        return false;
    }
    if (isArchive) {
        u32 count = U32(file.bytes.data() + kArchiveEntryCount);
        // Widened to 64 bits so that a huge count cannot wrap to a small size. Two entries need 32
        // + 2 x 12 = 56 bytes.
        if (!Fits(kArchiveEntries, static_cast<u64>(count) * kArchiveEntrySize, size)) {
            return false;
        }
        file.entryCount = count;
    }
    // The data runs from the bytecode's start to the end of the file. It is filled in only after
    // all tests, so a rejected file is tested again at the next request.
    file.sequence = { file.bytes.data() + start, size - start };
    file.isSequence = true;
    return true;
}

// Returns the cached file or reads it. Failures are not cached and are tried again on the next
// call. Map nodes do not move, so the pointer survives later loads.
LoadedFile *Load(u32 fileId)
{
    if (!sArchive.open || fileId >= sArchive.fileCount) {
        return nullptr;
    }
    auto found = sArchive.files.find(fileId);
    if (found != sArchive.files.end()) {
        return &found->second;
    }
    // Records follow the 12 bytes of block header and count, so file 3 has its record at 12 + 3 x
    // 16 = 60.
    const u8 *record = sArchive.fileTable.data() + kFileTableCount + 4 + fileId * kFileRecordSize;
    u32 offset = U32(record);
    u32 size = U32(record + 4);
    if (!Fits(offset, size, sArchive.length)) {
        return nullptr;
    }
    LoadedFile file {};
    file.bytes.resize(size);
    if (!ReadAt(offset, file.bytes.data(), size)) {
        return nullptr;
    }
    return &sArchive.files.emplace(fileId, std::move(file)).first->second;
}

void ReadSequenceRecord(const u8 *p, SndArcSequenceInfo *info)
{
    info->fileId = U16(p);
    info->unknown = U16(p + 2);
    info->bank = U16(p + 4);
    info->volume = p[6];
    info->channelPriority = p[7];
    info->playerPriority = p[8];
    info->player = p[9];
}

} // namespace

// Closes the previous archive first, even if the new one then fails to open. After any failure the
// archive is left closed.
bool SndArc_Open(const char *path)
{
    SndArc_Close();
    FS_InitFile(&sArchive.file);
    if (FS_OpenFile(&sArchive.file, path) == 0) {
        return false;
    }
    // Set before the first read: ReadAt checks against the length, and SndArc_Close closes the
    // file only while open is set.
    sArchive.open = true;
    sArchive.length = FS_GetFileLength(&sArchive.file);
    u8 header[kHeaderSize];
    // The tests run left to right, each relying on those before. The last two ensure that all
    // eight table offsets and the file count can be read later without another check.
    bool good = ReadAt(0, header, kHeaderSize) && std::memcmp(header, "SDAT", 4) == 0 && U16(header + 4) == 0xFEFF
        && ReadBlock(header, kInfoBlockField, "INFO", &sArchive.info)
        && ReadBlock(header, kFileTableField, "FAT ", &sArchive.fileTable)
        && Fits(kTableOffsets, kTableCount * 4, sArchive.info.size())
        && sArchive.fileTable.size() >= kFileTableCount + 4;
    if (good) {
        u32 count = U32(sArchive.fileTable.data() + kFileTableCount);
        // Records past the block's end are not files.
        u32 room = static_cast<u32>((sArchive.fileTable.size() - kFileTableCount - 4) / kFileRecordSize);
        // A 60-byte block has room for (60 - 12) / 16 = 3 records, so a stated count of 10 becomes
        // 3.
        sArchive.fileCount = count < room ? count : room;
    }
    if (!good) {
        SndArc_Close();
    }
    return good;
}

// Ends the life of every pointer the archive has handed out; also works when nothing is open.
void SndArc_Close()
{
    // Released notes may still be reading the waves about to be freed.
    if (!sArchive.banks.empty()) {
        SndDrv_ResetChannels();
    }
    if (sArchive.open) {
        FS_CloseFile(&sArchive.file);
    }
    sArchive.open = false;
    sArchive.length = 0;
    sArchive.info.clear();
    sArchive.fileTable.clear();
    sArchive.fileCount = 0;
    sArchive.files.clear();
    sArchive.banks.clear();
}

bool SndArc_IsOpen()
{
    return sArchive.open;
}

// Gives 0 for a closed archive, an unknown table or one with offset 0. The count is limited to the
// offsets that fit: a table at 40 in a 100-byte block has room for (100 - 40 - 4) / 4 = 14.
u32 SndArc_GetRecordCount(SndArcTable table)
{
    if (!sArchive.open || table >= kTableCount) {
        return 0;
    }
    u32 offset = U32(sArchive.info.data() + kTableOffsets + 4 * table);
    if (offset == 0 || !Fits(offset, 4, sArchive.info.size())) {
        return 0;
    }
    u32 count = U32(sArchive.info.data() + offset);
    u32 room = static_cast<u32>((sArchive.info.size() - offset - 4) / 4);
    return count < room ? count : room;
}

// The id test also covers a closed archive, whose count is 0, so the empty block is never read.
// Offset 0 marks an id without a record. On success at least size bytes can be read from the
// result.
const u8 *SndArc_GetRecord(SndArcTable table, u32 id, u32 size)
{
    if (id >= SndArc_GetRecordCount(table)) {
        return nullptr;
    }
    u32 tableOffset = U32(sArchive.info.data() + kTableOffsets + 4 * table);
    u32 offset = U32(sArchive.info.data() + tableOffset + 4 + 4 * id);
    if (offset == 0 || !Fits(offset, size, sArchive.info.size())) {
        return nullptr;
    }
    return sArchive.info.data() + offset;
}

// On failure the caller's info is left as it was.
bool SndArc_GetSequenceInfo(u32 id, SndArcSequenceInfo *info)
{
    const u8 *record = SndArc_GetRecord(SND_ARC_TABLE_SEQUENCE, id, kSequenceRecordSize);
    if (record == nullptr) {
        return false;
    }
    ReadSequenceRecord(record, info);
    return true;
}

bool SndArc_GetPlayerInfo(u32 player, SndArcPlayerInfo *info)
{
    const u8 *record = SndArc_GetRecord(SND_ARC_TABLE_PLAYER, player, kPlayerRecordSize);
    if (record == nullptr) {
        return false;
    }
    info->maxSequences = U16(record);
    info->channelMask = U16(record + 2);
    return true;
}

bool SndArc_GetSequenceArchiveFile(u32 id, u32 *fileId)
{
    const u8 *record = SndArc_GetRecord(SND_ARC_TABLE_SEQUENCE_ARCHIVE, id, 4);
    if (record == nullptr) {
        return false;
    }
    *fileId = U16(record);
    return true;
}

// Returns the bytes without checking their format; the size is written only on success.
const u8 *SndArc_LoadFile(u32 fileId, u32 *size)
{
    LoadedFile *file = Load(fileId);
    if (file == nullptr) {
        return nullptr;
    }
    *size = static_cast<u32>(file->bytes.size());
    return file->bytes.data();
}

const SndSequenceData *SndArc_LoadSequence(u32 id, SndArcSequenceInfo *info)
{
    // Read into a local first, so the caller's info changes only once the file has also loaded and
    // passed its check.
    SndArcSequenceInfo record;
    if (!SndArc_GetSequenceInfo(id, &record)) {
        return nullptr;
    }
    LoadedFile *file = Load(record.fileId);
    if (file == nullptr || !CheckSequenceFile(*file, false)) {
        return nullptr;
    }
    *info = record;
    return &file->sequence;
}

const SndSequenceData *SndArc_LoadSequenceArchiveEntry(u32 id, u32 index, u32 *offset, SndArcSequenceInfo *info)
{
    u32 fileId;
    if (!SndArc_GetSequenceArchiveFile(id, &fileId)) {
        return nullptr;
    }
    LoadedFile *file = Load(fileId);
    if (file == nullptr || !CheckSequenceFile(*file, true) || index >= file->entryCount) {
        return nullptr;
    }
    const u8 *entry = file->bytes.data() + kArchiveEntries + index * kArchiveEntrySize;
    u32 start = U32(entry);
    // The entry's offset counts from the bytecode's start, not the file's, so it is compared with
    // the sequence's size.
    if (start >= file->sequence.size) {
        return nullptr;
    }
    // An entry holds its 4-byte offset where a sequence record holds the file id and the unknown
    // field, so these two are filled in here. From the bank on, the layouts match.
    info->fileId = static_cast<u16>(fileId);
    info->unknown = 0;
    info->bank = U16(entry + 4);
    info->volume = entry[6];
    info->channelPriority = entry[7];
    info->playerPriority = entry[8];
    info->player = entry[9];
    *offset = start;
    return &file->sequence;
}

namespace {

// A checked bank or wave archive file, or {null, 0}.
SndFileData LoadInstrumentFile(u32 fileId, const char *magic)
{
    LoadedFile *file = Load(fileId);
    if (file == nullptr || !CheckFileHeader(file->bytes, magic, kInstrumentFileMinimum)) {
        return {};
    }
    return { file->bytes.data(), static_cast<u32>(file->bytes.size()) };
}

} // namespace

// Needs a valid bank file, but a wave archive that is absent or fails its check just leaves its
// slot null. Such a bank is cached too, so the slot is not tried again until the archive is
// closed.
const SndBankData *SndArc_LoadBank(u32 id)
{
    auto found = sArchive.banks.find(id);
    if (found != sArchive.banks.end()) {
        return &found->second;
    }
    const u8 *record = SndArc_GetRecord(SND_ARC_TABLE_BANK, id, kBankRecordSize);
    if (record == nullptr) {
        return nullptr;
    }
    SndBankData bank {};
    bank.bank = LoadInstrumentFile(U16(record), "SBNK");
    if (bank.bank.bytes == nullptr) {
        return nullptr;
    }
    for (u32 slot = 0; slot < SND_WAVE_ARCHIVE_SLOTS; slot++) {
        // Read as signed so that 0xFFFF becomes -1, an empty slot.
        s16 archive = static_cast<s16>(U16(record + 4 + 2 * slot));
        const u8 *wave = archive < 0 ? nullptr
                                     : SndArc_GetRecord(SND_ARC_TABLE_WAVE_ARCHIVE, static_cast<u32>(archive),
                                         kWaveArchiveRecordSize);
        if (wave != nullptr) {
            bank.waveArchives[slot] = LoadInstrumentFile(U16(wave), "SWAR");
        }
    }
    return &sArchive.banks.emplace(id, bank).first->second;
}
