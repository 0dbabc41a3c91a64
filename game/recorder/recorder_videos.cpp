// The copies of the four stored battle videos, the video number's form,
// the panels' icon layout, the trainer looks and the name fix
// (recorder_internal.h).
#include "game/recorder/recorder_internal.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>
#include <initializer_list>

namespace {

// One row for each of the 16 looks and one column for each use from 0 to 3; TrainerLook_Get reads
// it. The last two columns run on without a gap, 17 + 2 * look and 18 + 2 * look, up to 47 and 48
// for look 15, while the first two follow no such pattern.
constexpr u8 kLooks[16][4] = {
    { 3, 60, 17, 18 }, { 5, 6, 19, 20 }, { 11, 24, 21, 22 }, { 31, 57, 23, 24 }, { 50, 48, 25, 26 },
    { 51, 14, 27, 28 }, { 62, 32, 29, 30 }, { 70, 49, 31, 32 }, { 6, 3, 33, 34 }, { 7, 10, 35, 36 },
    { 13, 36, 37, 38 }, { 14, 25, 39, 40 }, { 35, 85, 41, 42 }, { 37, 35, 43, 44 }, { 42, 18, 45, 46 },
    { 63, 33, 47, 48 },
};
constexpr u32 kDefaultName = 332;
constexpr u32 kNameLength = 16;

} // namespace

// Each pass loads one slot into the single shared recording, copies out what the panels need and
// frees the recording again before the next slot. A slot that is not valid keeps a null video. The
// pointers are overwritten without being freed, so copies from an earlier call must go through
// RecorderApp_FreeStoredVideos first.
void RecorderApp_LoadStoredVideos(RecorderAppContext *app)
{
    for (u32 s = 0; s < 4; ++s) {
        app->storedVideos[s] = nullptr;
        app->storedProfiles[s] = nullptr;
        // Starting from the failed result makes every slot count as empty when there is no save
        // data to load from.
        u32 result = BATTLE_RECORDING_LOAD_FAILED;
        if (app->saveData != nullptr) {
            BattleRecording_LoadAndCheck(app->saveData, RECORDER_HEAP, &result, nullptr, s);
        }
        if (result == BATTLE_RECORDING_LOAD_VALID) {
            app->storedVideos[s] = BattleRecording_CopyHeader(RECORDER_HEAP);
            // Slot 0 is left out because its profile is built from the save below, and a copy
            // stored here would be lost.
            if (s > 0) {
                app->storedProfiles[s] = BattleRecording_CopyProfile(RECORDER_HEAP);
            }
        }
        if (s == 0) {
            // The player's own profile, whether or not the slot holds a video.
            app->storedProfiles[0] = ShareProfile_New(RECORDER_HEAP);
            if (app->storedProfiles[0] != nullptr && app->saveData != nullptr) {
                ShareProfile_FillFromSave(app->storedProfiles[0], app->saveData);
            }
        }
        // The recording can exist even when the check rejected it, so this does not depend on the
        // result.
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
    }
}

// Clearing each pointer after the free lets this run again, or after a load that filled only some
// of the slots.
void RecorderApp_FreeStoredVideos(RecorderAppContext *app)
{
    for (u32 s = 0; s < 4; ++s) {
        if (app->storedVideos[s] != nullptr) {
            Heap_Free(app->storedVideos[s]);
            app->storedVideos[s] = nullptr;
        }
        if (app->storedProfiles[s] != nullptr) {
            Heap_Free(app->storedProfiles[s]);
            app->storedProfiles[s] = nullptr;
        }
    }
}

// Only the slot's link record changes: both keys become EXTRA_SAVE_NO_KEY and the copy value is
// put back as it was read. The copies in storedVideos stay until they are freed or loaded again.
// The result is 1 even when nothing was erased.
s32 RecorderApp_EraseStoredVideo(RecorderAppContext *app)
{
    if (app->saveData == nullptr || app->chosenParam < 0 || app->chosenParam > 3) {
        return 1;
    }
    MiscData *misc = SaveData_GetMiscData(app->saveData);
    const u32 area = EXTRA_SAVE_BATTLE_RECORDING + static_cast<u32>(app->chosenParam);
    u32 key = 0;
    u32 previous = 0;
    u32 copy = 0;
    MiscData_GetLinkRecords(misc, area, &key, &previous, &copy);
    MiscData_SetLinkRecords(misc, area, EXTRA_SAVE_NO_KEY, EXTRA_SAVE_NO_KEY, copy);
    return 1;
}

// Splits the id into two digits, five digits and five digits. 123456789012 gives 12, 34567 and
// 89012. The result is 11 when the tens digit of the first part is not zero, as here, or when the
// id is 0; 12345678901 has a first part of 1 and gives 12. Digits above the twelfth are dropped
// from the parts.
u32 RecorderApp_FormatVideoNumber(u64 id, u32 *first, u32 *second, u32 *third)
{
    const u32 a = static_cast<u32>(id % 100'000);
    const u32 b = static_cast<u32>(id / 100'000 % 100'000);
    const u64 c = id / 10'000'000'000ULL;
    *third = a;
    *second = b;
    *first = static_cast<u32>(c % 100);
    return c / 10 % 10 != 0 || id == 0 ? 11 : 12;
}

// The team modes are every third number from 14 to 32. A null header reads as mode 0 and so is not
// one of them.
s32 VideoPanel_IsTeamMode(const u8 *header)
{
    const u32 mode = header != nullptr ? BattleVideoHeader_GetField(header, 3, 0) : 0;
    switch (mode) {
    case 14:
    case 17:
    case 20:
    case 23:
    case 26:
    case 29:
    case 32:
        return 1;
    default:
        return 0;
    }
}

// Writes one dense entry for each species that is set and returns how many there are; entries past
// that count are left untouched. In a team mode with species at 0, 2 and 3 only, the positions are
// 0, 1 and 3.
u32 VideoPanel_LayoutIcons(const u8 *header, u32 positions[12], u16 species[12])
{
    if (header == nullptr) {
        return 0;
    }
    const u32 groupSize = VideoPanel_IsTeamMode(header) != 0 ? 3 : 6;
    u32 count = 0;
    for (u32 group = 0; group < 12; group += groupSize) {
        // Restarting at the group's first place closes gaps inside a group without pulling the
        // next group forward.
        u32 place = group;
        for (u32 i = group; i < group + groupSize; ++i) {
            const u32 s = BattleVideoHeader_GetField(header, 0, i);
            if (s != 0) {
                positions[count] = place++;
                species[count] = static_cast<u16>(s);
                ++count;
            }
        }
    }
    return count;
}

// Positions 0 to 11 give 12 down to 1. A position above 12 would wrap around, as the subtraction
// is unsigned.
u32 VideoPanel_GetIconPriority(u32 position)
{
    return 12 - position;
}

u32 TrainerLook_Get(u32 look, u32 use)
{
    if (look >= 16) {
        Debug_AssertFailed();
        look = 0;
    }
    if (use == 4) {
        return 316 + look;
    }
    return use < 4 ? kLooks[look][use] : 0;
}

// Leaves a printable name alone. If the scratch string cannot be made the name counts as
// unprintable and is replaced too.
void RecorderApp_FixName(RecorderAppContext *app, String *name)
{
    if (name == nullptr) {
        return;
    }
    String *scratch = String_New(kNameLength * 4, RECORDER_HEAP);
    const bool printable = scratch != nullptr && Font_CanPrintString(0, name, scratch) != 0;
    if (scratch != nullptr) {
        String_Free(scratch);
    }
    if (printable) {
        return;
    }
    String_Clear(name);
    // Message 332 needs a bank of at least 333 messages; without it the name stays empty.
    if (app->messages != nullptr && kDefaultName < MessageLoader_GetCount(app->messages)) {
        String *fallback = MessageLoader_GetNewString(app->messages, kDefaultName);
        if (fallback != nullptr) {
            String_Copy(name, fallback);
            String_Free(fallback);
        }
    }
}
