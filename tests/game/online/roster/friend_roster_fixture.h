/*
 * Puts a save, the display and the input registers into a known state for a test, then steps the
 * roster process through whole frames. A test writes its archives with WithData, calls Open, and
 * from there moves on through Frame, which Press and RunUntil call for it. The save pointer, the
 * process and the ended flag are shared by these helpers: Frame sets the flag when the process
 * reports its end, and TearDown reads it to know whether the process must still be ended before it
 * is freed.
 */
#pragma once
// The friend roster run as the overworld runs it (Process_Create over the
// save) frame by frame with its V-blank work, over a save whose online
// user data has a profile, with the fonts, window frames and a message
// bank 675 whose entries name their own number.
#include "game/online/roster/friend_roster_app.h"
#include "game/online/roster/roster_internal.h"

#include "base/hlx_friend.h"
#include "game/data/link/friend_roster.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/display_hardware.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/online_user_record_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// SetUp stores this profile in the save; the friends in the flow tests use other numbers, such as
// 123457 or 77, so none of them is the player.
inline constexpr s32 kOwnProfile = 5'000'123;
inline constexpr u32 kRosterGameCode = 0x4A515841;

inline u64 FriendCodeOf(s32 profile)
{
    return HLXi_MakeFriendKey(profile, kRosterGameCode);
}

// The code as the keypad gives it: 12 half-width digits.
inline String *CodeText(u64 code, u32 heapId = HEAP_ID_APPLICATION)
{
    String *text = String_New(32, heapId);
    // Short codes are filled with zeros on the left, so 123 becomes 000000000123. The new String
    // is handed to the caller.
    String_FormatInt64(text, code, 12, NUMBER_FILL_ZEROS, 1);
    return text;
}

inline String *NameText(const std::string &name, u32 heapId = HEAP_ID_APPLICATION)
{
    String *text = String_New(32, heapId);
    // GameText returns a temporary, so this pointer is valid only until the statement ends.
    String_CopyChars(text, GameText(name).data());
    return text;
}

inline std::vector<u8> RosterMessageBank()
{
    std::vector<Codes> entries;
    for (u32 i = 0; i < 62; i++) {
        entries.push_back(GameText("m" + std::to_string(i)));
    }
    return BuildMessageBank(entries, 0x0675);
}

class FriendRosterTest : public testing::Test {
protected:
    TempDir dir_;
    SaveData *save_ = nullptr;
    Process *process_ = nullptr;
    bool ended_ = false;

    void SetUp() override
    {
        ResetDisplayHardware();
        ResetTextSystems();
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SetOnlineProfile(save_, kOwnProfile);
        ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        ScreenWipe_Abort();
    }

    void TearDown() override
    {
        if (process_ != nullptr) {
            // Ending may take several calls, so it is repeated until it reports done, 20 times at
            // most. A process that has already ended is only freed.
            for (int i = 0; i < 20 && !ended_; i++) {
                ended_ = Process_End(process_) != 0;
            }
            Process_Free(process_);
        }
        ReleaseAllInput();
    }

    void WithData()
    {
        WriteLetterFontArchive();
        WriteWindowFrameArchive();
        // Items in their default pocket, for the bag's look-ups.
        WriteGameArchive(15, std::vector<Bytes>(600, ItemRecord({})));
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { FRIEND_ROSTER_MESSAGE_BANK, RosterMessageBank() } });
        // The manager has to exist before a font is loaded, and the loads come after the font
        // archive has been written.
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }

    // Looked up at each call, so it follows save_ when a test starts the save container again.
    FriendRoster *Roster() { return SaveData_GetFriendRoster(save_); }

    // A friend met online (a profile entry) in a slot.
    void AddMetFriend(u32 slot, s32 profile, const std::string &name, u8 gender, u8 appearance)
    {
        HLXi_CreateProfileIdEntry(Roster()->keys[slot].bytes, profile);
        FriendRoster_SetFriendName(Roster(), slot, GameText(name).data());
        Roster()->records[slot].gender = gender;
        Roster()->records[slot].appearance = appearance;
        Roster()->records[slot].day = 3;
    }

    void Open()
    {
        process_ = Process_Create(&FriendRosterApp, save_, HEAP_ID_APPLICATION);
        ASSERT_NE(process_, nullptr);
        ended_ = false;
    }

    FriendRosterWork *Work() { return FriendRosterApp_GetRunning(); }

    void Frame()
    {
        // Input is read before the process runs, so buttons set by a test count in this same
        // frame.
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Frames until the condition holds (false when it never does).
    template <typename Condition>
    bool RunUntil(Condition condition, int frames = 120)
    {
        // The condition is tested before each frame, so one that already holds costs no frame;
        // after the last frame it is tested once more.
        for (int i = 0; i < frames; i++) {
            if (condition()) {
                return true;
            }
            Frame();
        }
        return condition();
    }

    bool At(u32 screen, u8 state)
    {
        // The work is null once the application has ended, so this can be polled across the end.
        return Work() != nullptr && Work()->screen == screen && Work()->subState == 0 && Work()->context.state == state;
    }

    void Press(SimButton button)
    {
        // One frame held and one released, so that a second Press of the same button is a new
        // press and not a longer hold.
        HoldButtons({ button });
        Frame();
        ReleaseAllInput();
        Frame();
    }
};

} // namespace test
