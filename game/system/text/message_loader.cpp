/*
 * Takes numbered texts out of scrambled message banks and hands them over as strings or raw codes.
 * A request turns a loader, a loaded bank or an archive into an EntrySource; FindEntry then checks
 * and unscrambles the record, ReadChars fetches and unscrambles the text, and TakeEntry,
 * TakeNewEntry or CopyRaw delivers it. Bank bytes held in memory stay scrambled, so the
 * unscrambling is done on a copy for each request. On-demand loaders share a static cache keyed by
 * the loader's address, so each loader has to end in MessageLoader_Free.
 */
#include "game/system/text/message_loader.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_scramble.h"
#include "game/system/text/string_template.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A bank begins with a 4-byte header, count then key, both 16 bits; 8-byte records follow, offset
// then length, both 32 bits.
constexpr u32 kBankHeaderSize = 4;
constexpr u32 kEntryRecordSize = 8;
constexpr u32 kEmptyStringCapacity = 4;
constexpr u32 kMaxStringCapacity = 0xFFFF;
constexpr u32 kFormatScratchCapacity = 1024;
constexpr u32 kMoveNameCapacity = 16;
// A bank in memory keeps its size in front of the member's bytes, so that
// its records are checked as they are read, exactly as in the archive, and
// its bytes are never changed: a record table may overlap entry text.
constexpr u32 kBankPrefixSize = 8;

u32 LoadU16(const u8 *bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

u32 LoadU32(const u8 *bytes)
{
    // The top byte is widened to u32 before the shift, since a byte of 0x80 or more moved up 24
    // bits would not fit in a signed int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<u32>(bytes[3]) << 24);
}

struct BankHeader {
    u32 count;
    u16 key;
};

BankHeader ParseHeader(const u8 *bytes)
{
    return { LoadU16(bytes), static_cast<u16>(LoadU16(bytes + 2)) };
}

bool IsEntryInside(const MessageEntryInfo &info, u64 bankSize)
{
    // Length counts 16-bit codes and the offset runs from the bank's start. The sum is taken in 64
    // bits: offset 0xFFFFFFFE with length 1 gives 0x100000000 and is refused, where 32 bits would
    // wrap to 0 and pass. A zero length is refused too, which lets CopyRaw write at count - 1.
    return info.length != 0 && info.offset + u64{ info.length } * sizeof(u16) <= bankSize;
}

// One bank to take entries from: in memory (its header checked by
// LoadBank), or a bank member of an open archive, located once per request.
// Either way every read is checked against the bank's size.
struct EntrySource {
    // Set for a bank in memory and null for an archive source; both pointers null mark a source
    // that could not be had.
    const u8 *bank;
    ArchiveHandle *archive;
    u32 memberOffset;
    u32 memberSize;
};

EntrySource FromMemory(const void *bank)
{
    const auto *bytes = static_cast<const u8 *>(bank);
    u32 size = 0;
    if (bytes != nullptr) {
        // The size comes from the prefix ReadBankBlock wrote, so a pointer from elsewhere must not
        // come here. A null bank leaves both source pointers null, which IsSourceValid reports.
        std::memcpy(&size, bytes - kBankPrefixSize, sizeof size);
    }
    return { bytes, nullptr, 0, size };
}

EntrySource FromArchive(ArchiveHandle *archive, u32 member)
{
    EntrySource source = { nullptr, archive, 0, 0 };
    if (archive != nullptr && !Archive_LocateMember(archive, member, &source.memberOffset, &source.memberSize)) {
        source.archive = nullptr;
    }
    return source;
}

bool IsSourceValid(const EntrySource &source)
{
    if (source.bank == nullptr && source.archive == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// Bytes of the bank; false unless they lie inside it.
bool ReadBankBytes(const EntrySource &source, u32 offset, u32 size, void *destination)
{
    if (u64{ offset } + size > source.memberSize) {
        return false;
    }
    if (source.bank != nullptr) {
        std::memcpy(destination, source.bank + offset, size);
        return true;
    }
    // Offsets are relative to the bank, so an archive read adds the member's place in the file. A
    // short read counts as failure.
    return Archive_ReadAt(source.archive, source.memberOffset + offset, size, destination) == size;
}

bool ReadHeader(const EntrySource &source, BankHeader *header)
{
    if (!IsSourceValid(source)) {
        return false;
    }
    u8 bytes[kBankHeaderSize];
    if (!ReadBankBytes(source, 0, sizeof bytes, bytes)) {
        return false;
    }
    *header = ParseHeader(bytes);
    return true;
}

// The unscrambled record of entry index; false (failed check) for an index
// past the count or a record whose text does not lie inside the bank.
bool FindEntry(const EntrySource &source, u32 index, MessageEntryInfo *info)
{
    BankHeader header;
    if (!ReadHeader(source, &header) || index >= header.count) {
        Debug_AssertFailed();
        return false;
    }
    // Record 2 lies at 4 + 8 * 2 = 20. The index is below a 16-bit count here, so this sum cannot
    // overflow.
    u32 recordOffset = kBankHeaderSize + kEntryRecordSize * index;
    u8 bytes[kEntryRecordSize];
    if (!ReadBankBytes(source, recordOffset, sizeof bytes, bytes)) {
        Debug_AssertFailed();
        return false;
    }
    info->offset = LoadU32(bytes);
    info->length = LoadU32(bytes + 4);
    // Offset and length are stored scrambled, so they mean nothing to IsEntryInside until this
    // call has run.
    MessageLoader_DescrambleEntryInfo(info, index, header.key);
    if (!IsEntryInside(*info, source.memberSize)) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// The first count codes of the entry, unscrambled.
bool ReadChars(const EntrySource &source, const MessageEntryInfo &info, u32 index, u16 *destination, u32 count)
{
    // Count is at most info.length, which FindEntry has bounded, so the byte size fits in 32 bits.
    // The key runs forward from the first code, so a shortened read still unscrambles correctly.
    if (!ReadBankBytes(source, info.offset, count * sizeof(u16), destination)) {
        return false;
    }
    MessageLoader_DescrambleChars(destination, count, index);
    return true;
}

// A text longer than the string can hold is cut rather than dropped, so the
// string never keeps what it held before.
void StoreChars(String *string, const u16 *codes, u32 length)
{
    if (length > string->capacity) {
        Debug_AssertFailed();
        length = string->capacity;
    }
    String_CopyCharsN(string, codes, length);
}

void TakeEntry(const EntrySource &source, u32 index, u32 tempHeapId, String *string)
{
    if (!String_AssertValid(string)) {
        return;
    }
    MessageEntryInfo info;
    if (!FindEntry(source, index, &info)) {
        String_Clear(string);
        return;
    }
    auto *temp = static_cast<u16 *>(Heap_AllocFromTail(tempHeapId, info.length * sizeof(u16)));
    if (temp == nullptr) {
        return;
    }
    if (ReadChars(source, info, index, temp, info.length)) {
        StoreChars(string, temp, info.length);
    } else {
        String_Clear(string);
    }
    Heap_Free(temp);
}

// Makes a string sized to the entry and passes it to the caller, who frees it. A bad entry gives
// an empty string, while null means an allocation failed.
String *TakeNewEntry(const EntrySource &source, u32 index, u32 heapId)
{
    MessageEntryInfo info;
    if (!FindEntry(source, index, &info)) {
        return String_New(kEmptyStringCapacity, heapId);
    }
    // A text too long for any string is cut to the longest one by StoreChars.
    u32 capacity = info.length < kMaxStringCapacity ? info.length : kMaxStringCapacity;
    // This follows the source and not the loader's mode: an on-demand bank served from the cache
    // counts as memory. It decides the order of allocations, string before temporary for an
    // archive and after it for memory.
    bool fromArchive = source.archive != nullptr;
    String *string = fromArchive ? String_New(capacity, heapId) : nullptr;
    if (fromArchive && string == nullptr) {
        return nullptr;
    }
    auto *temp = static_cast<u16 *>(Heap_AllocFromTail(heapId, info.length * sizeof(u16)));
    if (temp == nullptr) {
        if (string != nullptr) {
            String_Free(string);
        }
        return nullptr;
    }
    bool read = ReadChars(source, info, index, temp, info.length);
    if (!fromArchive) {
        string = String_New(capacity, heapId);
    }
    if (string != nullptr && read) {
        StoreChars(string, temp, info.length);
    }
    Heap_Free(temp);
    return string;
}

void CopyRaw(const EntrySource &source, u32 index, u16 *destination, u32 destinationCount)
{
    if (destination == nullptr || destinationCount == 0) {
        Debug_AssertFailed();
        return;
    }
    MessageEntryInfo info;
    if (!FindEntry(source, index, &info)) {
        destination[0] = CHAR_END;
        return;
    }
    u32 count = info.length;
    if (count > destinationCount) {
        Debug_AssertFailed();
        count = destinationCount;
    }
    if (!ReadChars(source, info, index, destination, count)) {
        destination[0] = CHAR_END;
        return;
    }
    // The last code copied is overwritten, whatever it was: 5 stored codes and room for 3 leave
    // two codes and the terminator. Both counts are non-zero by now, so the index cannot go below
    // 0.
    destination[count - 1] = CHAR_END;
}

bool RecordsFit(const u8 *bank, u32 size)
{
    // A count of 3 needs 4 + 8 * 3 = 28 bytes. Only the table is checked here; FindEntry checks
    // each text when it is asked for.
    return kBankHeaderSize + u64{ kEntryRecordSize } * ParseHeader(bank).count <= size;
}

// The member's bytes after its size; null when the block or the archive
// handle cannot be had or the member cannot be read whole.
u8 *ReadBankBlock(u32 archiveId, u32 bank, u32 size, u32 heapId)
{
    if (size > 0xFFFFFFFF - kBankPrefixSize) {
        return nullptr;
    }
    auto *block = static_cast<u8 *>(Heap_AllocFromHead(heapId, kBankPrefixSize + size));
    if (block == nullptr) {
        return nullptr;
    }
    ArchiveHandle *archive = Archive_Open(archiveId, heapId);
    bool read = archive != nullptr && Archive_ReadMemberPart(archive, bank, 0, size, block + kBankPrefixSize) == size;
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    if (!read) {
        Heap_Free(block);
        return nullptr;
    }
    std::memset(block, 0, kBankPrefixSize);
    std::memcpy(block, &size, sizeof size);
    // The caller gets the address after the prefix, not the start of the block, so it must be
    // released through MessageLoader_FreeBank, which steps back.
    return block + kBankPrefixSize;
}

bool IsLoaderValid(const MessageLoader *loader)
{
    if (loader == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// An on-demand loader keeps its bank's bytes here once it was first read,
// outside the game's heaps: each entry read from the archive would take
// four file reads. An entry is dropped when its loader is freed; only a
// loader freed without MessageLoader_Free (its archive left open) could
// leave one for a new loader of the same address, handle and bank.
struct CachedBank {
    // This pointer and the archive's are only compared, never followed, so a stale entry does no
    // harm until an address is reused.
    const MessageLoader *loader;
    const ArchiveHandle *archive;
    u32 bank;
    std::vector<u8> bytes;
};

// Together these limits hold the cache to 32 MiB of bank bytes; a bank over 1 MiB is read from its
// archive on each request.
constexpr size_t kMaxCachedBanks = 32;
constexpr u32 kMaxCachedBankSize = 1024 * 1024;
std::vector<CachedBank> sCachedBanks;

void DropCachedBank(const MessageLoader *loader)
{
    std::erase_if(sCachedBanks, [&](const CachedBank &c) { return c.loader == loader; });
}

// A hit gives a memory source pointing into the cache, good until that entry is dropped, so
// callers use it up within one request. On a miss the whole bank is read once and kept; when that
// cannot be done, the plain archive source is returned and reads go entry by entry.
EntrySource CachedSource(const MessageLoader *loader)
{
    for (const CachedBank &c : sCachedBanks) {
        if (c.loader == loader && c.archive == loader->archive && c.bank == loader->bank) {
            return { c.bytes.data(), nullptr, 0, static_cast<u32>(c.bytes.size()) };
        }
    }
    EntrySource source = FromArchive(loader->archive, loader->bank);
    if (source.archive == nullptr || source.memberSize < kBankHeaderSize || source.memberSize > kMaxCachedBankSize) {
        return source;
    }
    std::vector<u8> bytes(source.memberSize);
    if (Archive_ReadAt(source.archive, source.memberOffset, source.memberSize, bytes.data()) != source.memberSize) {
        return source;
    }
    // Old entries for this loader go first, so that one address holds one entry and a slot may
    // open before the limit is tested.
    DropCachedBank(loader);
    if (sCachedBanks.size() >= kMaxCachedBanks) {
        // The front entry was added longest ago. Hits do not move entries, so the choice is by age
        // and not by use.
        sCachedBanks.erase(sCachedBanks.begin());
    }
    sCachedBanks.push_back({ loader, loader->archive, loader->bank, std::move(bytes) });
    const CachedBank &c = sCachedBanks.back();
    return { c.bytes.data(), nullptr, 0, source.memberSize };
}

EntrySource SourceOf(const MessageLoader *loader)
{
    if (loader->mode == MESSAGE_LOADER_WHOLE_BANK) {
        return FromMemory(loader->bankData);
    }
    return CachedSource(loader);
}

} // namespace

MessageLoader *MessageLoader_New(u32 mode, u32 archiveId, u32 bank, u32 heapId)
{
    auto *loader = static_cast<MessageLoader *>(Heap_AllocFromTail(heapId, sizeof(MessageLoader)));
    if (loader == nullptr) {
        return nullptr;
    }
    loader->mode = mode == MESSAGE_LOADER_WHOLE_BANK ? MESSAGE_LOADER_WHOLE_BANK : MESSAGE_LOADER_ON_DEMAND;
    loader->heapId = static_cast<u16>(heapId);
    loader->archiveId = static_cast<u16>(archiveId);
    loader->bank = static_cast<u16>(bank);
    loader->bankData = nullptr;
    loader->archive = nullptr;
    if (loader->mode == MESSAGE_LOADER_WHOLE_BANK) {
        loader->bankData = MessageLoader_LoadBank(archiveId, bank, heapId);
    } else {
        loader->archive = Archive_Open(archiveId, heapId);
    }
    if (loader->bankData == nullptr && loader->archive == nullptr) {
        Heap_Free(loader);
        return nullptr;
    }
    return loader;
}

void MessageLoader_Free(MessageLoader *loader)
{
    if (loader == nullptr) {
        return;
    }
    if (loader->mode == MESSAGE_LOADER_WHOLE_BANK) {
        MessageLoader_FreeBank(loader->bankData);
    } else {
        // The cached bytes go before the handle closes and the loader's memory is released, since
        // a later loader may get the same addresses.
        DropCachedBank(loader);
        Archive_Close(loader->archive);
    }
    Heap_Free(loader);
}

void MessageLoader_GetString(const MessageLoader *loader, u32 index, String *string)
{
    if (IsLoaderValid(loader)) {
        TakeEntry(SourceOf(loader), index, loader->heapId, string);
    }
}

String *MessageLoader_GetNewString(const MessageLoader *loader, u32 index)
{
    return IsLoaderValid(loader) ? TakeNewEntry(SourceOf(loader), index, loader->heapId) : nullptr;
}

u32 MessageLoader_GetCount(const MessageLoader *loader)
{
    if (!IsLoaderValid(loader)) {
        return 0;
    }
    BankHeader header;
    if (!ReadHeader(SourceOf(loader), &header)) {
        return 0;
    }
    return header.count;
}

void MessageLoader_CopyRaw(const MessageLoader *loader, u32 index, u16 *destination, u32 destinationCount)
{
    if (!IsLoaderValid(loader)) {
        return;
    }
    if (loader->mode == MESSAGE_LOADER_WHOLE_BANK) {
        MessageLoader_CopyRawFromBank(loader->bankData, index, destination, destinationCount);
    } else {
        // This goes by the stored ids and opens its own handle, so it neither reads nor fills the
        // loader's cache.
        MessageLoader_CopyRawById(loader->archiveId, loader->bank, index, loader->heapId, destination, destinationCount);
    }
}

String *MessageLoader_GetNewFormattedString(const StringTemplate *stringTemplate, const MessageLoader *loader, u32 index, u32 heapId)
{
    // The expansion is done in a scratch string of 1024 codes from the system heap; the raw text
    // comes from the loader's heap, and only the clone goes to the caller.
    String *scratch = String_New(kFormatScratchCapacity, HEAP_ID_SYSTEM);
    String *raw = MessageLoader_GetNewString(loader, index);
    String *result = nullptr;
    if (scratch != nullptr && raw != nullptr) {
        StringTemplate_Format(stringTemplate, scratch, raw);
        result = String_Clone(scratch, heapId);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (scratch != nullptr) {
        String_Free(scratch);
    }
    return result;
}

void *MessageLoader_LoadBank(u32 archiveId, u32 bank, u32 heapId)
{
    u32 size = Archive_GetMemberSizeById(archiveId, bank);
    if (size < kBankHeaderSize) {
        Debug_AssertFailed();
        return nullptr;
    }
    u8 *data = ReadBankBlock(archiveId, bank, size, heapId);
    if (data == nullptr) {
        return nullptr;
    }
    // MessageLoader_GetBankCount later relies on the header alone, so a count too large for the
    // bank is refused at load.
    if (!RecordsFit(data, size)) {
        Debug_AssertFailed();
        MessageLoader_FreeBank(data);
        return nullptr;
    }
    return data;
}

void MessageLoader_FreeBank(void *bank)
{
    if (bank != nullptr) {
        Heap_Free(static_cast<u8 *>(bank) - kBankPrefixSize);
    }
}

u32 MessageLoader_GetBankCount(const void *bank)
{
    if (bank == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return ParseHeader(static_cast<const u8 *>(bank)).count;
}

u32 MessageLoader_GetCountById(u32 archiveId, u32 bank)
{
    if (Archive_GetMemberSizeById(archiveId, bank) < kBankHeaderSize) {
        return 0;
    }
    // Zeroed first, so a read that fills nothing leaves a count of 0.
    u8 bytes[kBankHeaderSize] = {};
    Archive_ReadMemberPartById(bytes, archiveId, bank, 0, sizeof bytes);
    return ParseHeader(bytes).count;
}

void MessageLoader_CopyRawFromBank(const void *bank, u32 index, u16 *destination, u32 destinationCount)
{
    CopyRaw(FromMemory(bank), index, destination, destinationCount);
}

void MessageLoader_CopyRawById(u32 archiveId, u32 bank, u32 index, u32 heapId, u16 *destination, u32 destinationCount)
{
    ArchiveHandle *archive = Archive_Open(archiveId, heapId);
    if (archive == nullptr) {
        if (destination != nullptr && destinationCount > 0) {
            // Without an archive CopyRaw is not reached, so the terminator is written here, given
            // room for it.
            destination[0] = CHAR_END;
        }
        return;
    }
    CopyRaw(FromArchive(archive, bank), index, destination, destinationCount);
    Archive_Close(archive);
}

void MessageLoader_GetStringFromBank(const void *bank, u32 index, String *string)
{
    TakeEntry(FromMemory(bank), index, HEAP_ID_SYSTEM, string);
}

String *MessageLoader_GetNewStringFromBank(const void *bank, u32 index, u32 heapId)
{
    return TakeNewEntry(FromMemory(bank), index, heapId);
}

void MessageLoader_GetStringFromArchive(ArchiveHandle *archive, u32 bank, u32 index, u32 heapId, String *string)
{
    TakeEntry(FromArchive(archive, bank), index, heapId, string);
}

String *MessageLoader_GetNewStringFromArchive(ArchiveHandle *archive, u32 bank, u32 index, u32 heapId)
{
    return TakeNewEntry(FromArchive(archive, bank), index, heapId);
}

void MessageLoader_GetStringById(u32 archiveId, u32 bank, u32 index, u32 heapId, String *string)
{
    ArchiveHandle *archive = Archive_Open(archiveId, heapId);
    if (archive == nullptr) {
        String_Clear(string);
        return;
    }
    MessageLoader_GetStringFromArchive(archive, bank, index, heapId, string);
    Archive_Close(archive);
}

String *MessageLoader_GetNewStringById(u32 archiveId, u32 bank, u32 index, u32 heapId)
{
    ArchiveHandle *archive = Archive_Open(archiveId, heapId);
    if (archive == nullptr) {
        return String_New(kEmptyStringCapacity, heapId);
    }
    String *string = MessageLoader_GetNewStringFromArchive(archive, bank, index, heapId);
    Archive_Close(archive);
    return string;
}

String *MessageLoader_GetSpeciesName(u32 species, u32 heapId)
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, MESSAGE_BANK_SPECIES_NAMES, heapId);
    if (loader == nullptr) {
        return nullptr;
    }
    String *name = MessageLoader_GetNewString(loader, species);
    // The name is a separate allocation and outlives the loader. Freeing also drops any bank bytes
    // just cached, so the next call reads them again.
    MessageLoader_Free(loader);
    return name;
}

String *MessageLoader_GetMoveName(u32 move, u32 heapId)
{
    // A name of more than 16 codes is cut by StoreChars, unlike a species name, whose string is
    // sized to its entry.
    String *name = String_New(kMoveNameCapacity, heapId);
    if (name != nullptr) {
        MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, MESSAGE_BANK_MOVE_NAMES, move, heapId, name);
    }
    return name;
}

void MessageLoader_CopySpeciesName(u32 species, u32 heapId, u16 *destination, u32 destinationCount)
{
    MessageLoader_CopyRawById(ARCHIVE_ID_MESSAGES, MESSAGE_BANK_SPECIES_NAMES, species, heapId, destination, destinationCount);
}
