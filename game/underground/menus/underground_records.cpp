/*
 * Keeps a player's fifteen underground counters, draws them in two windows, swaps them with linked
 * players and quotes them one by one in a message box. The shared state behind sRecords exists
 * from UndergroundRecords_Init to UndergroundRecords_Free; outside that span the calls that need
 * it do nothing or answer 0 or null. Own counters are read straight from the save, while a
 * partner's come through send, host relay and receive and land in a buffer of their own. The
 * profile window is held by the state and closed by its own task; the flag records window belongs
 * to its caller.
 */
#include "game/underground/menus/underground_records.h"

#include "game/data/blocks/block_access.h"
#include "game/data/records/game_records.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/graphics/bg/window.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

// Maps a table index to a word of the record. Index 3 reads word 14, the flag counter, and so does
// index 13; words 3 and 6 are not reached through the table. The profile window shows indices 0 to
// 6, the record messages quote 0 to 13.
constexpr u8 kRecordTable[UNDERGROUND_RECORD_TABLE] = { 0, 1, 2, 14, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14 };
constexpr u32 kFlagCounter = 14;
constexpr u32 kGameRecordDug = 1;
// Link id 0 is the host: it alone relays records, and relayed records are accepted from it alone.
constexpr u32 kHost = 0;
constexpr u32 kSoundOpen = 1533;
constexpr u32 kKeysClose = 0x0003; // A or B
// The underground's own heap: it lives as long as the window can.
constexpr u32 kWindowHeap = UNDERGROUND_HEAP_ID;
// First of five rank entries: ranks 0 to 4 pick entries 20 to 24.
constexpr u32 kRankEntry = 20;
// In the profile window the id and the counters share this template slot, so a value has to be
// printed before the next one is set.
constexpr u32 kTextSlot = 6;

// The open profile window together with what to call when it goes.
// UndergroundRecords_ShowProfileWindow allocates it and UndergroundRecords_CloseWindow frees it.
struct ProfileWindow {
    Window window;
    UndergroundProfileClosed closed;
    void *userData;
};

// Zeroed on creation, so a fresh state has no partner's records, no window and no task.
struct RecordsState {
    SaveData *save;
    // Points into the save and is not freed here; null when there is no save.
    UndergroundRecords *own;
    // A partner's counters as whole words, put together from the bytes of the relay.
    UndergroundRecords received;
    // Set by a relay addressed to this player. Clearing it leaves the counters in received as they
    // are.
    u8 hasReceived;
    // Null while no profile window is open, which is also the test that keeps it to one at a time.
    ProfileWindow *window;
    SysTask *windowTask;
    // The message entry drawn, 20 to 24, not the bare rank. It stays after the window has closed.
    u32 shownRank;
    u32 shownCounters[UNDERGROUND_PROFILE_ROWS];
};

RecordsState *sRecords;

// Strips the bits above the 20-bit counter and caps the rest. The cap is needed because 20 bits
// reach 1,048,575, one digit more than the six the counters are printed with.
u32 Capped(u32 word)
{
    const u32 value = word & UNDERGROUND_COUNTER_MASK;
    return value < UNDERGROUND_RECORD_MAX ? value : UNDERGROUND_RECORD_MAX;
}

// Callback of the record message; undoes the CommPlayer_StopInput of
// UndergroundRecords_ShowRecordMessage.
s32 UnblockAfterMessage(s32)
{
    CommPlayer_RestartInput();
    return 0;
}

void PrintAt(Window *window, String *text, u32 x, u32 y)
{
    TextPrinter_Add(window, 0, text, x, y, 0, nullptr);
}

// One entry of the loader, formatted through the template, at (x, y).
void PrintEntry(Window *window, MessageLoader *loader, StringTemplate *words, u32 entry, u32 x, u32 y)
{
    // A missing entry leaves its spot blank and the rest of the drawing goes on.
    String *raw = MessageLoader_GetNewString(loader, entry);
    if (raw == nullptr) {
        return;
    }
    String *text = String_New(200, kWindowHeap);
    if (text != nullptr) {
        // The template fills in whatever its slots hold at this moment, so callers set the slots
        // before they print.
        StringTemplate_Format(words, text, raw);
        PrintAt(window, text, x, y);
        String_Free(text);
    }
    String_Free(raw);
}

// Notes the rank entry and the counters first and prints from those notes, so
// UndergroundRecords_GetShownRankEntry and UndergroundRecords_GetShownCounter still answer when
// the texts can't be loaded. The records pointer must not be null.
void DrawProfile(ProfileWindow *profileWindow, const TrainerInfo *profile, const UndergroundRecords *records)
{
    // Twelve flags, for example, give rank 3 and so entry 23.
    const u32 rank = UndergroundRecords_GetFlagRank(Capped(records->words[kFlagCounter]));
    sRecords->shownRank = kRankEntry + rank;
    for (u32 i = 0; i < UNDERGROUND_PROFILE_ROWS; i++) {
        sRecords->shownCounters[i] = UndergroundRecords_GetTableCounter(records, i);
    }
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_RECORDS, kWindowHeap);
    StringTemplate *words = StringTemplate_New(kWindowHeap);
    // Printing needs both. One may exist without the other, so each is freed on its own.
    if (loader == nullptr || words == nullptr) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
        if (words != nullptr) {
            StringTemplate_Free(words);
        }
        return;
    }
    Window *window = &profileWindow->window;
    PrintEntry(window, loader, words, 0, 2, 1);
    PrintEntry(window, loader, words, 1, 2, 17);
    PrintEntry(window, loader, words, 2, 132, 1);
    // Without a profile the id and the name stay out, but the rank and the counters are still
    // drawn.
    if (profile != nullptr) {
        // The low 16 bits reach 65,535 at most, so five digits hold them; an id of 123 shows as
        // 00123.
        StringTemplate_SetNumber(words, kTextSlot, static_cast<s32>(TrainerInfo_GetId(profile) & 0xFFFF), 5,
            NUMBER_FILL_ZEROS, 1);
        PrintEntry(window, loader, words, 5, 148, 1);
        StringTemplate_SetPlayerName(words, 0, profile);
        PrintEntry(window, loader, words, 4, 57, 1);
    }
    PrintEntry(window, loader, words, sRecords->shownRank, 57, 17);
    for (u32 i = 0; i < UNDERGROUND_PROFILE_ROWS; i++) {
        // Rows are 16 apart: row 0 at 39, row 6 at 135. The labels are entries 6 to 12, and the
        // numbers all go through entry 13.
        const u32 y = 39 + 16 * i;
        PrintEntry(window, loader, words, 6 + i, 2, y);
        StringTemplate_SetNumber(words, kTextSlot, static_cast<s32>(sRecords->shownCounters[i]), 6,
            NUMBER_FILL_SPACES, 1);
        PrintEntry(window, loader, words, 13, 148, y);
    }
    StringTemplate_Free(words);
    MessageLoader_Free(loader);
}

// Closes the profile window on a new key press. UndergroundRecords_CloseWindow removes this very
// task and frees the window, so nothing that needs either may follow the call.
void WindowTask(SysTask *, void *)
{
    if ((Input_NewKeys() & kKeysClose) != 0) {
        UndergroundRecords_CloseWindow();
    }
}

} // namespace

// A second call while the state exists changes nothing, not even the save it points to. When the
// allocation fails sRecords stays null.
void UndergroundRecords_Init(SaveData *save)
{
    if (sRecords != nullptr) {
        return;
    }
    sRecords = static_cast<RecordsState *>(Heap_AllocFromHead(UNDERGROUND_VISIT_HEAP_ID, sizeof(RecordsState)));
    if (sRecords == nullptr) {
        return;
    }
    std::memset(sRecords, 0, sizeof *sRecords);
    sRecords->save = save;
    sRecords->own = save != nullptr ? SaveData_GetUndergroundRecords(save) : nullptr;
}

void UndergroundRecords_Free()
{
    if (sRecords == nullptr) {
        return;
    }
    // Closed while sRecords still stands, because closing reads it. The window's callback runs
    // from here too.
    UndergroundRecords_CloseWindow();
    Heap_Free(sRecords);
    sRecords = nullptr;
}

void UndergroundRecords_RefreshOwn()
{
    if (sRecords == nullptr || sRecords->own == nullptr) {
        return;
    }
    const u32 dug = GameRecords_Get(SaveData_GetGameRecords(sRecords->save), kGameRecordDug);
    u32 &word = sRecords->own->words[0];
    // Replaces the counter bits alone; whatever the word keeps above them survives. A count of
    // 1,200,000 is stored as 999,999.
    word = (word & ~UNDERGROUND_COUNTER_MASK) | (dug < UNDERGROUND_RECORD_MAX ? dug : UNDERGROUND_RECORD_MAX);
}

u32 UndergroundRecords_GetFlagRank(u32 flags)
{
    if (flags == 0) {
        return 0;
    }
    if (flags < 3) {
        return 1;
    }
    if (flags < 10) {
        return 2;
    }
    return flags < 50 ? 3 : 4;
}

// A null record counts as empty and reads 0, like an index past the table.
u32 UndergroundRecords_GetTableCounter(const UndergroundRecords *records, u32 i)
{
    if (records == nullptr || i >= UNDERGROUND_RECORD_TABLE) {
        return 0;
    }
    return Capped(records->words[kRecordTable[i]]);
}

void UndergroundRecords_SendTo(u32 player)
{
    if (sRecords == nullptr || player >= UNDERGROUND_PLAYERS) {
        return;
    }
    // Brings counter 0 up to date, so the partner gets the current value and not the one from the
    // last refresh.
    UndergroundRecords_RefreshOwn();
    u8 buffer[1 + UNDERGROUND_RECORDS_BYTES];
    // Byte 0 names the addressee. The host passes it on unchanged and receivers compare it with
    // their own id.
    buffer[0] = static_cast<u8>(player);
    // Without a save the records go out as zeros: the partner waits for
    // them either way.
    static const UndergroundRecords kNone {};
    const UndergroundRecords *own = sRecords->own != nullptr ? sRecords->own : &kNone;
    // The counters go out little-endian whatever the host's order.
    for (u32 i = 0; i < UNDERGROUND_RECORDS_BYTES / 4; i++) {
        // Word i takes bytes 1 + 4i to 4 + 4i, low byte first: 0x00012345 goes out as 45 23 01 00.
        // The bits above the counter travel too and are masked when a counter is read.
        const u32 word = own->words[i];
        for (u32 b = 0; b < 4; b++) {
            buffer[1 + 4 * i + b] = static_cast<u8>(word >> (8 * b));
        }
    }
    UndergroundLink_Get().send(UNDERGROUND_CMD_RECORDS_SEND, buffer, sizeof buffer);
}

u32 UndergroundRecords_HasReceived()
{
    return sRecords != nullptr ? sRecords->hasReceived : 0;
}

void UndergroundRecords_ClearReceived()
{
    if (sRecords != nullptr) {
        sRecords->hasReceived = 0;
    }
}

// Points into the state, so it holds until UndergroundRecords_Free, and the next relay overwrites
// it. Before the first relay it is all zeros; UndergroundRecords_HasReceived tells that apart from
// a partner with empty records.
const UndergroundRecords *UndergroundRecords_GetReceived()
{
    return sRecords != nullptr ? &sRecords->received : nullptr;
}

// Acts on the host alone and passes the packet on untouched. The null and size tests stand before
// the look at bytes[0], which needs at least one byte.
void UndergroundRecords_HandleSend(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (sRecords == nullptr || bytes == nullptr || size < 1 || size > 1 + UNDERGROUND_RECORDS_BYTES
        || netId >= UNDERGROUND_PLAYERS || UndergroundLink_Get().ownId() != kHost || bytes[0] >= UNDERGROUND_PLAYERS) {
        return;
    }
    UndergroundLink_Get().sendServer(UNDERGROUND_CMD_RECORDS_RELAY, bytes, size);
}

// The relay goes to everybody, so a packet meant for another player is dropped here by its first
// byte.
void UndergroundRecords_HandleRelay(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (sRecords == nullptr || bytes == nullptr || netId != kHost || size < 1 || size > 1 + UNDERGROUND_RECORDS_BYTES
        || bytes[0] != UndergroundLink_Get().ownId()) {
        return;
    }
    // Zeroed before the copy so that a short packet can't leave old values behind: with size 5,
    // word 0 is filled and words 1 to 14 become 0.
    u8 record[UNDERGROUND_RECORDS_BYTES] = {};
    std::memcpy(record, bytes + 1, size - 1);
    for (u32 i = 0; i < UNDERGROUND_RECORDS_BYTES / 4; i++) {
        sRecords->received.words[i] = static_cast<u32>(record[4 * i]) | static_cast<u32>(record[4 * i + 1]) << 8
            | static_cast<u32>(record[4 * i + 2]) << 16 | static_cast<u32>(record[4 * i + 3]) << 24;
    }
    // Set after the words are in place, so whoever sees the flag finds the whole record.
    sRecords->hasReceived = 1;
}

void UndergroundRecords_Install()
{
    FieldComm_SetHandler(UNDERGROUND_CMD_RECORDS_SEND, UndergroundRecords_HandleSend, nullptr);
    FieldComm_SetHandler(UNDERGROUND_CMD_RECORDS_RELAY, UndergroundRecords_HandleRelay, nullptr);
}

// Entry 32 quotes table index 0 and entry 45 index 13. Entry 35, for example, is index 3, which
// reads word 14.
void UndergroundRecords_ShowRecordMessage(u32 entry)
{
    if (sRecords == nullptr || entry < UNDERGROUND_FIRST_RECORD_MESSAGE
        || entry >= UNDERGROUND_FIRST_RECORD_MESSAGE + UNDERGROUND_RECORD_TABLE) {
        return;
    }
    UndergroundMessageBox *box = Underground_GetBaseMessageBox();
    CommPlayer_StopInput();
    UndergroundMessageBox_SetBank(box, UNDERGROUND_BANK_RECORDS);
    UndergroundMessageBox_SetNumber6DigitsSlot6(box,
        UndergroundRecords_GetTableCounter(sRecords->own, entry - UNDERGROUND_FIRST_RECORD_MESSAGE));
    UndergroundMessageBox_ShowEntry(box, entry, 1, UnblockAfterMessage);
    if (UndergroundMessageBox_IsOpen(box) == 0) {
        // Nothing shown: nothing would ever close it and give input back.
        CommPlayer_RestartInput();
    }
}

// The callback belongs to an opened window: a return of 0 means it will not be called for this
// request.
u32 UndergroundRecords_ShowProfileWindow(BgConfig *config, const TrainerInfo *profile, UndergroundProfileClosed closed,
    void *userData, u32 own)
{
    if (sRecords == nullptr || sRecords->window != nullptr) {
        return 0;
    }
    auto *profileWindow = static_cast<ProfileWindow *>(Heap_AllocFromHead(kWindowHeap, sizeof(ProfileWindow)));
    if (profileWindow == nullptr) {
        return 0;
    }
    std::memset(profileWindow, 0, sizeof *profileWindow);
    Window_Init(&profileWindow->window);
    profileWindow->closed = closed;
    profileWindow->userData = userData;
    sRecords->window = profileWindow;
    static const UndergroundRecords kNone {};
    // The own counters are null without a save; zeros are shown then.
    const UndergroundRecords *records = own != 0 ? sRecords->own : &sRecords->received;
    if (records == nullptr) {
        records = &kNone;
    }
    // The window may not come up, without a config or when adding it fails. The state and the task
    // are set up all the same, so the closing keys and the callback still work.
    if (config != nullptr) {
        Window_Add(config, &profileWindow->window, 3, 4, 2, 24, 19, 13, 1);
    }
    if (Window_IsInUse(&profileWindow->window)) {
        WindowFrame_DrawStandard(&profileWindow->window, 1, 985, 11);
        Window_FillColor(&profileWindow->window, 15);
    }
    DrawProfile(profileWindow, profile, records);
    if (Window_IsInUse(&profileWindow->window)) {
        Window_ScheduleCopyToVram(&profileWindow->window);
    }
    Sound_PlayEffect(kSoundOpen);
    sRecords->windowTask = SysTask_Create(WindowTask, nullptr, 10);
    return 1;
}

// Does nothing when no window is open. It is reached from the window's task, from
// UndergroundRecords_Free and from outside.
void UndergroundRecords_CloseWindow()
{
    if (sRecords == nullptr || sRecords->window == nullptr) {
        return;
    }
    ProfileWindow *profileWindow = sRecords->window;
    if (Window_IsInUse(&profileWindow->window)) {
        WindowFrame_ClearStandard(&profileWindow->window, 1);
        Window_ClearAndCopyToVram(&profileWindow->window);
        Window_Remove(&profileWindow->window);
    }
    if (sRecords->windowTask != nullptr) {
        SysTask_Remove(sRecords->windowTask);
    }
    // The state is cleared and the record freed before the callback runs, so the callback finds no
    // open window and may show a new one.
    sRecords->window = nullptr;
    sRecords->windowTask = nullptr;
    UndergroundProfileClosed closed = profileWindow->closed;
    void *userData = profileWindow->userData;
    Heap_Free(profileWindow);
    if (closed != nullptr) {
        closed(userData);
    }
}

u32 UndergroundRecords_IsWindowOpen()
{
    return sRecords != nullptr && sRecords->window != nullptr ? 1 : 0;
}

u32 UndergroundRecords_GetShownRankEntry()
{
    return sRecords != nullptr ? sRecords->shownRank : 0;
}

u32 UndergroundRecords_GetShownCounter(u32 row)
{
    return sRecords != nullptr && row < UNDERGROUND_PROFILE_ROWS ? sRecords->shownCounters[row] : 0;
}

// One flag records window and what it drew. Nothing in sRecords refers to it, so its holder must
// pass it to UndergroundRecords_CloseFlagRecordsWindow; UndergroundRecords_Free does not close it.
struct UndergroundFlagRecordsWindow {
    Window window;
    UndergroundProfileClosed closed;
    void *userData;
    u32 count;
    u32 rowEntries[UNDERGROUND_FLAG_RECORDS_ROWS];
};

namespace {

constexpr u32 kFlagRecordsBank = 639;
constexpr u32 kEntryOwnerName = 16;
constexpr u32 kEntryOwnerId = 17;
constexpr u32 kEntryNoOwnerName = 51;
constexpr u32 kEntryNoOwnerId = 52;

// The count and the row entries are set before the texts are loaded, so the getters answer even
// when loading fails.
void DrawFlagRecords(UndergroundFlagRecordsWindow *records, const TrainerInfo *player)
{
    records->count = sRecords->own != nullptr ? Capped(sRecords->own->words[kFlagCounter]) : 0;
    // The owners come from the save: flags brought home on earlier visits
    // count as much as this one's.
    const UndergroundBlock *block = UndergroundBlock_Get(sRecords->save);
    // Filled for the kept rows; rowEntries remembers which of them may be read below.
    TrainerInfo owners[UNDERGROUND_FLAG_RECORDS_ROWS];
    for (u32 i = 0; i < UNDERGROUND_FLAG_RECORDS_ROWS; i++) {
        const bool kept = UndergroundBlock_GetCapturedFlag(block, i, &owners[i]) != 0;
        records->rowEntries[i] = kept ? kEntryOwnerName : kEntryNoOwnerName;
    }
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, kFlagRecordsBank, kWindowHeap);
    StringTemplate *words = StringTemplate_New(kWindowHeap);
    if (loader != nullptr && words != nullptr) {
        Window *window = &records->window;
        if (player != nullptr) {
            // Slot 1 keeps the player throughout, while slot 0 changes from owner to owner.
            StringTemplate_SetPlayerName(words, 1, player);
        }
        PrintEntry(window, loader, words, 12, 2, 1);
        PrintEntry(window, loader, words, 13, 2, 18);
        StringTemplate_SetNumber(words, kTextSlot, static_cast<s32>(records->count), 6, NUMBER_FILL_SPACES, 1);
        PrintEntry(window, loader, words, 14, 102, 18);
        PrintEntry(window, loader, words, 15, 2, 52);
        for (u32 i = 0; i < UNDERGROUND_FLAG_RECORDS_ROWS; i++) {
            // Rows are 17 apart, from 69 to 137.
            const u32 y = 69 + 17 * i;
            const TrainerInfo *owner = records->rowEntries[i] == kEntryOwnerName ? &owners[i] : nullptr;
            if (owner == nullptr) {
                PrintEntry(window, loader, words, kEntryNoOwnerName, 2, y);
                PrintEntry(window, loader, words, kEntryNoOwnerId, 102, y);
                continue;
            }
            StringTemplate_SetPlayerName(words, 0, owner);
            PrintEntry(window, loader, words, kEntryOwnerName, 2, y);
            StringTemplate_SetNumber(words, 5, static_cast<s32>(TrainerInfo_GetId(owner) & 0xFFFF), 5,
                NUMBER_FILL_ZEROS, 1);
            PrintEntry(window, loader, words, kEntryOwnerId, 102, y);
        }
    }
    if (words != nullptr) {
        StringTemplate_Free(words);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
}

} // namespace

// Needs sRecords for the counter and the save, but registers nothing there and starts no task, so
// watching the keys is up to the caller. Null means nothing was opened and the callback will not
// come.
UndergroundFlagRecordsWindow *UndergroundRecords_ShowFlagRecordsWindow(BgConfig *config, const TrainerInfo *player,
    UndergroundProfileClosed closed, void *userData)
{
    if (sRecords == nullptr) {
        return nullptr;
    }
    auto *records = static_cast<UndergroundFlagRecordsWindow *>(
        Heap_AllocFromHead(kWindowHeap, sizeof(UndergroundFlagRecordsWindow)));
    if (records == nullptr) {
        return nullptr;
    }
    std::memset(records, 0, sizeof *records);
    Window_Init(&records->window);
    records->closed = closed;
    records->userData = userData;
    if (config != nullptr) {
        Window_Add(config, &records->window, 3, 4, 2, 24, 19, 13, 1);
    }
    if (Window_IsInUse(&records->window)) {
        WindowFrame_DrawStandard(&records->window, 1, 985, 11);
        Window_FillColor(&records->window, 15);
    }
    DrawFlagRecords(records, player);
    if (Window_IsInUse(&records->window)) {
        Window_ScheduleCopyToVram(&records->window);
    }
    Sound_PlayEffect(kSoundOpen);
    return records;
}

// Copies the callback out before the record is freed; the pointer is dead by the time the callback
// runs.
void UndergroundRecords_CloseFlagRecordsWindow(UndergroundFlagRecordsWindow *records)
{
    if (records == nullptr) {
        return;
    }
    if (Window_IsInUse(&records->window)) {
        WindowFrame_ClearStandard(&records->window, 1);
        Window_ClearAndCopyToVram(&records->window);
        Window_Remove(&records->window);
    }
    UndergroundProfileClosed closed = records->closed;
    void *userData = records->userData;
    Heap_Free(records);
    if (closed != nullptr) {
        closed(userData);
    }
}

u32 UndergroundRecords_GetFlagRecordsRowEntry(const UndergroundFlagRecordsWindow *records, u32 row)
{
    return records != nullptr && row < UNDERGROUND_FLAG_RECORDS_ROWS ? records->rowEntries[row] : 0;
}

u32 UndergroundRecords_GetFlagRecordsCount(const UndergroundFlagRecordsWindow *records)
{
    return records != nullptr ? records->count : 0;
}
