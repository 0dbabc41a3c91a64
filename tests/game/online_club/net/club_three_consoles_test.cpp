// Three consoles in the online club over tools/online-service, each a
// process of its own running the club application on the real link and
// online library, their saves holding each other as friends. Ben and Cat
// go in first; Amy enters after them, sees both drop in at their seats with
// their panels lit below, touches Ben's panel for his profile page 0 and
// walks out through the door: result 8 with her online link closed. Ben
// and Cat see her go and leave the same way. Amy's screens are compared
// with PNG goldens by both compositors. Alone: registering only ends with
// 10, and the service stopping in the room leads to its error's road.
#include "game/online_club/club_match_app.h"
#include "game/online_club/club_panels.h"
#include "game/online_club/club_room_view.h"
#include "game/online_club/club_status.h"

#include "game/data/items/item_data.h"
#include "game/data/link/friend_roster.h"
#include "game/graphics/display.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "support/club_room_data.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/grid_world_archives.h"
#include "support/input_registers.h"
#include "support/loaded_fonts.h"
#include "support/message_bank_builder.h"
#include "support/online_connect_data.h"
#include "support/online_link_game.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/text_sprite_cells.h"
#include "support/title_data_tree.h"

#include "base/hlx_user_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr u32 kConsoles = 3;

struct Console {
    const char *name;
    u8 gender;
    u8 appearance; // a look of the room's first set
};
const Console kConsole[kConsoles] = { { "AMY", 0, 3 }, { "BEN", 0, 3 }, { "CAT", 0, 5 } };

// Frames Amy walks into the room, and the frame of the room's picture:
// friends who came in from frame 0 to 255 have landed by then (45 frames)
// and not yet looked round (256 frames after landing at the earliest).
constexpr int kWalkFrames = 40;
constexpr int kPictureFrame = 300;

bool Exists(const std::string &path)
{
    return test::FileExists(path);
}

void Mark(const std::string &path)
{
    test::WriteFile(path, "1");
}

// One console: its data files in a folder of its own, its save with the
// other two as friends (roster slots in console order), the club
// application on the real layers.
class ClubConsole {
public:
    ClubConsole(u32 own, const onlinetest::Records &records, s32 kind = CLUB_KIND_VISIT)
        : own_(own), kind_(kind), records_(records)
    {
    }

    bool Start()
    {
        // The touch panel's samples come over the inter-processor channel.
        test::StartPxiChannelInChild();
        if (!onlinetest::StartOnlineParts(own_)) {
            return false;
        }
        save_ = test::StartSaveContainer();
        if (save_ == nullptr) {
            return false;
        }
        onlinetest::FillRoster(save_, own_, kConsoles, records_);
        TrainerInfo *info = SaveData_GetTrainerInfo(save_);
        TrainerInfo_SetNameChars(info, test::GameText(kConsole[own_].name).data());
        TrainerInfo_SetGender(info, kConsole[own_].gender);
        TrainerInfo_SetAppearance(info, kConsole[own_].appearance);
        FriendRoster *roster = SaveData_GetFriendRoster(save_);
        u32 slot = 0;
        for (u32 j = 0; j < kConsoles; j++) {
            if (j != own_) {
                FriendRoster_SetFriendName(roster, slot, test::GameText(kConsole[j].name).data());
                FriendRoster_SetFriendValue(roster, slot, FRIEND_VALUE_GENDER, kConsole[j].gender);
                slot++;
            }
        }
        // No Input_Init: its calibration would move the test's touches
        // (the registers hold screen points here).
        test::ReleaseAllInput();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        WriteData();
        fonts_.emplace();
        // As the program's start leaves them (sprites hidden), and the
        // field, which comes before the club, with its map above.
        System_InitVram();
        Display_SetMainOnTop(1);
        args_ = ClubVisitArgs { save_, kind_, 77 };
        app_ = Process_Create(&ClubMatchApp_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        return app_ != nullptr;
    }

    // One frame at the game's pace, the link's update after it.
    void Frame()
    {
        if (app_ != nullptr && test::RunGameFrame(app_) != 0) {
            Process_Free(app_);
            app_ = nullptr;
        }
        Comm_Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; i++) {
            Frame();
        }
    }
    template <typename Stop>
    bool RunUntil(Stop stop, int limit = 3000)
    {
        for (int i = 0; i < limit && app_ != nullptr; i++) {
            if (stop()) {
                return true;
            }
            Frame();
        }
        return stop();
    }
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    // Yes to the first entry's question (a new identity: none was
    // registered yet), into the room (or, registering only, to the end);
    // a message on the way is read on.
    bool EnterRoom()
    {
        if (!RunUntil([] { return ClubMatchApp_GetState() == 6; })) {
            return Fail("no registration question");
        }
        Frames(30);
        Press(SIM_BUTTON_A);
        if (kind_ == CLUB_KIND_REGISTER) {
            for (int i = 0; i < 4000 && app_ != nullptr; i++) {
                ClubMatchApp_GetState() == 17 && i % 20 == 0 ? Press(SIM_BUTTON_A) : Frame();
            }
            return app_ == nullptr || Fail("still running");
        }
        for (int i = 0; i < 4000 && app_ != nullptr && ClubMatchApp_GetState() != 19; i++) {
            if (ClubMatchApp_GetState() == 17 && i % 20 == 0) {
                Press(SIM_BUTTON_A);
            } else {
                Frame();
            }
        }
        return ClubMatchApp_GetState() == 19 || Fail("not in the room");
    }
    // Down to the door, then yes to leaving; true once the application
    // has ended.
    bool WalkOut()
    {
        for (int i = 0; i < 200 && app_ != nullptr && ClubMatchApp_GetState() != 57; i++) {
            Press(SIM_BUTTON_DOWN);
        }
        if (ClubMatchApp_GetState() != 57) {
            return Fail("not at the door");
        }
        if (!RunUntil([] { return ClubMatchApp_GetState() == 58; })) {
            return Fail("no leaving question");
        }
        Frames(30);
        Press(SIM_BUTTON_A);
        return RunUntil([] { return false; }) || app_ == nullptr || Fail("still running");
    }
    // The present list as roster slot + 1 values, in order.
    std::string Present() const
    {
        u8 present[32] {};
        std::string out;
        if (ClubMatchApp_GetPresentList(present)) {
            for (u8 p : present) {
                if (p == 0) {
                    break;
                }
                out += std::to_string(p) + " ";
            }
        }
        return out;
    }
    void Report()
    {
        std::printf("%s result %d link %u heap %d\n", kConsole[own_].name, args_.kind, CommState_Exists(),
            Heap_Exists(CLUB_MATCH_HEAP) ? 1 : 0);
        std::fflush(stdout);
    }
    bool Fail(const char *what) const
    {
        std::printf("%s: %s (state %d, link state %d)\n", kConsole[own_].name, what, ClubMatchApp_GetState(),
            CommState_Exists() != 0 ? static_cast<int>(CommState_GetState()) : -1);
        std::fflush(stdout);
        return false;
    }

    Process *app_ = nullptr;
    ClubVisitArgs args_ {};
    SaveData *save_ = nullptr;

private:
    void WriteData()
    {
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        test::WriteOnlineConnectArchive(true);
        test::WriteDataFile("data/clact_default.NANR", test::GridAnimBankFile());
        test::WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(test::TextSpriteShapeCellBanks()));
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        test::WriteGameArchive(15, std::vector<test::Bytes>(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
        test::WriteClubArchive();
        test::WriteGridCharacterArchive({ { 0, GRID_SHEET_LARGE }, { 97, GRID_SHEET_LARGE } });
        test::WriteGridRoomArchive();
        // The connection's texts, the club's status texts and games.
        auto banks = test::OnlineConnectBanks();
        for (auto &[bank, data] : test::ClubMessageBanks()) {
            if (bank != 695) {
                banks[bank] = data;
            }
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }

    u32 own_;
    s32 kind_;
    const onlinetest::Records &records_;
    test::TempDir dir_;
    std::optional<test::LoadedFonts> fonts_;
};

// Ben or Cat: in first, then waiting in the room until Amy has gone, then
// out through the door.
int RunFriend(u32 own, const onlinetest::Records &records, const std::string &signals)
{
    ClubConsole c(own, records);
    if (!c.Start() || !c.EnterRoom()) {
        return 1;
    }
    Mark(signals + "/in" + std::to_string(own));
    // Amy is roster slot 0 of both: present value 1.
    const auto amyIn = [&] { return c.Present().find("1 ") == 0; };
    const bool sawAmy = c.RunUntil([&] { return amyIn() || Exists(signals + "/amy-out"); }, 6000) && amyIn();
    if (!c.RunUntil([&] { return Exists(signals + "/amy-out"); }, 6000)) {
        return c.Fail("Amy never left");
    }
    const bool sawAmyGo = c.RunUntil([&] { return !amyIn(); }, 1500);
    std::printf("%s saw Amy come %d and go %d; present %s\n", kConsole[own].name, sawAmy ? 1 : 0, sawAmyGo ? 1 : 0,
        c.Present().c_str());
    if (!c.WalkOut()) {
        return 1;
    }
    c.Report();
    return 0;
}

int RunAmy(const onlinetest::Records &records, const std::string &signals)
{
    test::OpenCaptureWindow();
    // Ben and Cat are in the room before Amy starts.
    for (int i = 0; i < 6000 && !(Exists(signals + "/in1") && Exists(signals + "/in2")); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!(Exists(signals + "/in1") && Exists(signals + "/in2"))) {
        std::printf("AMY: the friends never came in\n");
        return 1;
    }
    ClubConsole c(0, records);
    int failures = 0;
    const auto frame = [&] {
        const int ended = test::RunGameFrame(c.app_);
        Comm_Update();
        return ended;
    };
    if (!c.Start() || !c.EnterRoom()) {
        failures = 1;
    } else {
        FriendRoster *roster = SaveData_GetFriendRoster(c.save_);
        FriendRoster_SetFriendValue(roster, 0, FRIEND_VALUE_WINS, 12);
        FriendRoster_SetFriendValue(roster, 0, FRIEND_VALUE_LOSSES, 3);
        FriendRoster_SetFriendValue(roster, 0, FRIEND_VALUE_TRADES, 7);
        FriendRoster_SetFriendValue(roster, 0, FRIEND_VALUE_YEAR, 2026);
        FriendRoster_SetFriendValue(roster, 0, FRIEND_VALUE_MONTH, 11);
        FriendRoster_SetFriendValue(roster, 0, FRIEND_VALUE_DAY, 4);
        // A few steps up the room, so that its camera shows the seats.
        // A few steps up the room, so that its camera shows the seats;
        // then until both friends are in and have landed, the picture at a
        // fixed frame of the room (a lit terminal lamp blinks with it).
        test::HoldButtons({ SIM_BUTTON_UP });
        c.Frames(kWalkFrames);
        test::ReleaseAllInput();
        int now = kWalkFrames;
        for (; now < kPictureFrame - static_cast<int>(CLUB_ROOM_FALL_FRAMES) && c.Present() != "1 2 "; now++) {
            c.Frame();
        }
        if (c.Present() != "1 2 ") {
            std::printf("AMY: the friends did not drop in before frame %d\n", now);
            failures++;
        }
        c.Frames(kPictureFrame - now);
        const ClubPanels *panels = ClubMatchApp_GetPanels();
        std::printf("present %s panels %u %u %u\n", c.Present().c_str(), panels != nullptr ? ClubPanels_GetState(panels, 1) : 99,
            panels != nullptr ? ClubPanels_GetState(panels, 2) : 99, panels != nullptr ? ClubPanels_GetState(panels, 3) : 99);
        failures += test::CompareEachCompositorWithGolden(frame, __FILE__, "club_three_room_panels.png") != 0;
        // Ben's panel, the first.
        test::SetTouch(60, 24, 1);
        c.Frames(3);
        test::SetTouch(0, 0, 0);
        c.Frame();
        c.RunUntil([&] { return panels != nullptr && panels->profileMode == CLUB_PROFILE_OPEN; }, 60);
        c.Frames(2);
        std::printf("profile %u page %u\n", panels != nullptr ? panels->profileMode : 99,
            panels != nullptr ? panels->profilePage : 99);
        failures += test::CompareEachCompositorWithGolden(frame, __FILE__, "club_three_profile.png") != 0;
        if (!c.WalkOut()) {
            failures++;
        }
        c.Report();
    }
    Mark(signals + "/amy-out");
    std::fflush(stdout);
    return failures;
}

TEST(ClubThreeConsolesTest, AmySeesBenAndCatAtTheirSeatsOpensBensProfileAndWalksOut)
{
    onlinetest::Records records;
    onlinetest::MakeRecords(&records, kConsoles);
    auto service = onlinetest::StartLinkService();
    ASSERT_TRUE(service->Ready());
    test::TempDir signals;
    const std::string dir = signals.path();
    const auto results = test::ForkRunSideBySide({ [&] { return RunAmy(records, dir); },
                                                      [&] { return RunFriend(1, records, dir); },
                                                      [&] { return RunFriend(2, records, dir); } },
        180);
    ASSERT_EQ(results.size(), 3u);
    const std::string &amy = results[0].output;
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << amy;
    // Ben (slot 0) and Cat (slot 1) present, their panels lit; slot 2 empty.
    EXPECT_NE(amy.find("present 1 2  panels 2 2 0"), std::string::npos) << amy;
    EXPECT_NE(amy.find("profile 2 page 0"), std::string::npos) << amy;
    EXPECT_NE(amy.find("AMY result 8 link 0 heap 0"), std::string::npos) << amy;
    for (u32 i = 1; i < kConsoles; i++) {
        const std::string &out = results[i].output;
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << out;
        EXPECT_NE(out.find(std::string(kConsole[i].name) + " saw Amy come 1 and go 1; present 2 \n"), std::string::npos)
            << out;
        EXPECT_NE(out.find(std::string(kConsole[i].name) + " result 8 link 0 heap 0"), std::string::npos) << out;
    }
}

// Registering only (kind 1) over the service: the new identity's profile
// is in the roster, the save was written by the roster save, and the
// application ends with 10 with its link closed.
TEST(ClubThreeConsolesTest, RegisteringOnlyEndsWithTenAndAProfileInTheSave)
{
    onlinetest::Records records;
    onlinetest::MakeRecords(&records, kConsoles);
    auto service = onlinetest::StartLinkService();
    ASSERT_TRUE(service->Ready());
    const test::ChildResult child = test::ForkRun([&]() -> int {
        ClubConsole c(1, records, CLUB_KIND_REGISTER);
        if (!c.Start()) {
            return 1;
        }
        const bool before = HLX_CheckHasProfile(FriendRoster_GetUserData(SaveData_GetFriendRoster(c.save_))) != 0;
        if (!c.EnterRoom()) {
            return 2;
        }
        std::printf("profile %d then %d save %d\n", before ? 1 : 0,
            HLX_CheckHasProfile(FriendRoster_GetUserData(SaveData_GetFriendRoster(c.save_))) != 0 ? 1 : 0,
            test::FileExists("save.bin") ? 1 : 0);
        c.Report();
        return 0;
    }, 120);
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
    EXPECT_NE(child.output.find("profile 0 then 1 save 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("BEN result 10 link 0 heap 0"), std::string::npos) << child.output;
}

// The service stops while Ben is in the room: the error's message comes
// (with the reconnection question when its class allows one), and no to
// it, or reading the message, takes him out with 8 and the link closed.
TEST(ClubThreeConsolesTest, TheServiceStoppingInTheRoomOffersAReconnectionOrLeaves)
{
    onlinetest::Records records;
    onlinetest::MakeRecords(&records, kConsoles);
    auto service = onlinetest::StartLinkService();
    ASSERT_TRUE(service->Ready());
    const pid_t servicePid = service->Pid();
    const test::ChildResult child = test::ForkRun([&]() -> int {
        ClubConsole c(1, records);
        if (!c.Start() || !c.EnterRoom()) {
            return 1;
        }
        c.Frames(30);
        kill(servicePid, SIGKILL);
        if (!c.RunUntil([] { return ClubMatchApp_GetState() == 10 || ClubMatchApp_GetState() == 35; }, 4000)) {
            c.Fail("no error");
            return 3;
        }
        const s32 first = ClubMatchApp_GetState();
        bool asked = false;
        for (int i = 0; i < 4000 && c.app_ != nullptr; i++) {
            const s32 state = ClubMatchApp_GetState();
            asked = asked || state == 12;
            if (state == 12 && i % 20 == 0) {
                c.Press(SIM_BUTTON_B);
            } else if ((state == 10 || state == 35 || state == 11) && i % 20 == 0) {
                c.Press(SIM_BUTTON_A);
            } else {
                c.Frame();
            }
        }
        std::printf("error state %d asked %d\n", first, asked ? 1 : 0);
        c.Report();
        return 0;
    }, 120);
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
    const bool reconnectable = child.output.find("error state 10 asked 1\n") != std::string::npos;
    const bool leaving = child.output.find("error state 35 asked 0\n") != std::string::npos;
    EXPECT_TRUE(reconnectable || leaving) << child.output;
    EXPECT_NE(child.output.find("BEN result 8 link 0 heap 0"), std::string::npos) << child.output;
}

} // namespace
