#pragma once
// Message banks: members of the message archive holding numbered, scrambled
// texts. A loader keeps one bank either whole in memory (mode 0) or reads
// each entry from the open archive when asked (mode 1), and unscrambles
// every entry as it takes it out.
//
// An entry whose index is past the bank's count, or whose record points
// outside the bank, comes out empty: a cleared string, a new empty string of
// capacity 4, or a lone terminator for the raw copies.
#include "game/system/text/string.h"
#include "zul/types.h"

struct ArchiveHandle;
struct StringTemplate;

enum MessageLoaderMode : u16 {
    MESSAGE_LOADER_WHOLE_BANK = 0,
    MESSAGE_LOADER_ON_DEMAND = 1,
};

enum MessageBank : u32 {
    MESSAGE_BANK_SPECIES_NAMES = 412,
    MESSAGE_BANK_MOVE_NAMES = 647,
};

struct MessageLoader {
    u16 mode;
    u16 heapId;
    u16 archiveId;
    u16 bank;
    void *bankData;         // mode 0
    ArchiveHandle *archive; // mode 1
};

// Null when the loader, (mode 0) the bank or (mode 1) the archive handle
// cannot be made. Any non-zero mode reads on demand.
MessageLoader *MessageLoader_New(u32 mode, u32 archiveId, u32 bank, u32 heapId);
void MessageLoader_Free(MessageLoader *loader);
void MessageLoader_GetString(const MessageLoader *loader, u32 index, String *string);
// A new string's capacity is the entry's length; a text of more than 0xFFFF
// codes is cut to the longest string (failed check).
String *MessageLoader_GetNewString(const MessageLoader *loader, u32 index);
u32 MessageLoader_GetCount(const MessageLoader *loader);
// The raw copies write at most destinationCount codes and always end them
// with a terminator; a stored text longer than that is cut (failed check).
void MessageLoader_CopyRaw(const MessageLoader *loader, u32 index, u16 *destination, u32 destinationCount);
// The entry expanded through the template, in a string of exactly the
// needed capacity from heapId; null when the scratch or the entry cannot be
// made.
String *MessageLoader_GetNewFormattedString(const StringTemplate *stringTemplate, const MessageLoader *loader, u32 index, u32 heapId);

// The whole bank from the head of the heap, in a block that also holds its
// size: null for a bank whose header or record table does not fit. Its
// bytes are kept as stored, and each record is checked as it is read, as
// on demand. The direct bank forms below take only banks loaded this way.
void *MessageLoader_LoadBank(u32 archiveId, u32 bank, u32 heapId);
void MessageLoader_FreeBank(void *bank);
u32 MessageLoader_GetBankCount(const void *bank);
// 0 when the bank's header cannot be read.
u32 MessageLoader_GetCountById(u32 archiveId, u32 bank);
void MessageLoader_CopyRawFromBank(const void *bank, u32 index, u16 *destination, u32 destinationCount);
void MessageLoader_CopyRawById(u32 archiveId, u32 bank, u32 index, u32 heapId, u16 *destination, u32 destinationCount);
// The temporary comes from heap 0.
void MessageLoader_GetStringFromBank(const void *bank, u32 index, String *string);
String *MessageLoader_GetNewStringFromBank(const void *bank, u32 index, u32 heapId);
void MessageLoader_GetStringFromArchive(ArchiveHandle *archive, u32 bank, u32 index, u32 heapId, String *string);
String *MessageLoader_GetNewStringFromArchive(ArchiveHandle *archive, u32 bank, u32 index, u32 heapId);
void MessageLoader_GetStringById(u32 archiveId, u32 bank, u32 index, u32 heapId, String *string);
String *MessageLoader_GetNewStringById(u32 archiveId, u32 bank, u32 index, u32 heapId);

String *MessageLoader_GetSpeciesName(u32 species, u32 heapId);
String *MessageLoader_GetMoveName(u32 move, u32 heapId);
void MessageLoader_CopySpeciesName(u32 species, u32 heapId, u16 *destination, u32 destinationCount);
