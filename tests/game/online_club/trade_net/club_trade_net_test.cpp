// A trade recruited in the online club by two consoles, each a process of
// its own running the club application on the real link and online library
// against tools/online-service, their saves holding each other as friends
// and two fit creatures each. Ann walks up to the terminal and recruits a
// trade; Bob walks to Ann's seat, talks to her and joins. The handshake
// (syncs 13, 14, 15 and 18 with the shared status) ends both applications
// with the trade's result and both holding the trade's joining status.
#include "game/online_club/club_match_app.h"
#include "game/online_club/club_match_work.h"
#include "game/online_club/club_room_view.h"
#include "game/online_club/club_status.h"

#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/items/item_data.h"
#include "game/data/link/friend_roster.h"
#include "game/graphics/display.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "support/club_room_data.h"
#include "support/creature_builder.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/game_frame.h"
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

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace {

// Drives two forked processes through the club by button presses and judges the outcome by the
// text each one prints. TradeConsole sets up a console, runs the application frame by frame and
// notes the states it passes; RunAnn and RunBob are the two players' parts built on it. The
// processes share no memory, so they wait for each other through marker files: Bob writes in1 once
// inside, Ann then recruits and writes recruiting, and Bob walks over. The test searches the
// output for fixed strings, so a changed format in Report needs changed expectations as well.
constexpr u32 kConsoles = 2;
const char *const kNames[kConsoles] = { "ANN", "BOB" };
constexpr u8 kLook = 3;

// The smallest room: the entrance at column 7 of the bottom row, the
// terminal straight above it, friend 1's seat at column 5 of row 2.
constexpr u32 kTerminalColumn = 7;
// Ann stops here: she only walks up from the entrance, so she already faces the terminal when she
// presses A.
constexpr u32 kBelowTerminalRow = 2;
constexpr u32 kSeatColumn = 5;
// One row below the seat, so that Bob can stand there and turn up to face Ann.
constexpr u32 kBelowSeatRow = 3;

bool Exists(const std::string &path)
{
    return test::FileExists(path);
}

// Exists asks only whether the file is there, so its content has no meaning. Nothing here removes
// a mark, so one written before the other console looks is still found.
void Mark(const std::string &path)
{
    test::WriteFile(path, "1");
}

// One console in its own process. Start comes first, as it creates the process that Frame runs. A
// null app_ then means that the application has ended, and the waiting loops stop on it.
class TradeConsole {
public:
    TradeConsole(u32 own, const onlinetest::Records &records) : own_(own), records_(records) {}

    bool Start()
    {
        test::StartPxiChannelInChild();
        if (!onlinetest::StartOnlineParts(own_)) {
            return false;
        }
        // The voice chat of a match reserves its channels from the driver.
        onlinetest::StartSoundDriver();
        save_ = test::StartSaveContainer();
        if (save_ == nullptr) {
            return false;
        }
        onlinetest::FillRoster(save_, own_, kConsoles, records_);
        TrainerInfo *info = SaveData_GetTrainerInfo(save_);
        TrainerInfo_SetNameChars(info, test::GameText(kNames[own_]).data());
        TrainerInfo_SetAppearance(info, kLook);
        // 1 - own_ picks the other name: Ann's save gets BOB, Bob's gets ANN. The partner is in
        // row 0 for both, which agrees with the partner 0 expected of both.
        FriendRoster_SetFriendName(SaveData_GetFriendRoster(save_), 0, test::GameText(kNames[1 - own_]).data());
        // Two creatures fit to trade.
        for (u32 i = 0; i < 2; i++) {
            // own_ * 2 keeps the parties apart: Ann gets 10 and 11, Bob 12 and 13.
            CreatureRecord creature = test::MakeCreature({ 10 + own_ * 2 + i });
            u32 hp = 20;
            Creature_SetValue(&creature, CREATURE_VALUE_HP, &hp);
            Party_AddCreature(SaveData_GetParty(save_), &creature);
        }
        test::ReleaseAllInput();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        WriteData();
        fonts_.emplace();
        System_InitVram();
        Display_SetMainOnTop(1);
        // A member and not a local, because the process gets its address and Report reads it after
        // the application has ended. The kind goes in as CLUB_KIND_VISIT and is expected to come
        // out as 7.
        args_ = ClubVisitArgs { save_, CLUB_KIND_VISIT, 77 };
        app_ = Process_Create(&ClubMatchApp_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        return app_ != nullptr;
    }

    // Runs the application, then the link, then notes the state. A nonzero return from
    // RunGameFrame means the application is done: the process is freed and app_ cleared, while
    // Comm_Update still runs in later frames. A state is noted only when it differs from the last
    // one, so 19 19 36 37 19 is kept as 19 36 37 19.
    void Frame()
    {
        if (app_ != nullptr && test::RunGameFrame(app_) != 0) {
            Process_Free(app_);
            app_ = nullptr;
        }
        Comm_Update();
        const s32 state = ClubMatchApp_GetState();
        if (app_ != nullptr && (states_.empty() || states_.back() != state)) {
            states_.push_back(state);
        }

        // The other console and the service run in real time, so the pace turns frame limits into
        // durations: 3000 frames last at least 48 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; i++) {
            Frame();
        }
    }
    // Asks stop before each frame and once more after the loop, so a condition met by the very
    // last frame still counts. Gives up after limit frames or once the application has ended.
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
    // One frame held and one released. Without the released frame, two presses in a row, such as
    // Ann's two downs, would look like one long hold.
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    // Into the room: yes to the first entry's registration question, the
    // messages on the way read on.
    bool EnterRoom()
    {
        if (!RunUntil([] { return ClubMatchApp_GetState() == 6; })) {
            return Fail("no registration question");
        }
        Frames(30);
        Press(SIM_BUTTON_A);
        for (int i = 0; i < 4000 && app_ != nullptr && ClubMatchApp_GetState() != 19; i++) {
            // Only state 17 gets presses, one in twenty passes, so that A does not act on whatever
            // the other states show.
            if (ClubMatchApp_GetState() == 17 && i % 20 == 0) {
                Press(SIM_BUTTON_A);
            } else {
                Frame();
            }
        }
        return ClubMatchApp_GetState() == 19 || Fail("not in the room");
    }
    // The player's cell in the room, (-1, -1) without one.
    std::pair<s32, s32> Cell() const
    {
        const ClubMatchWork *work = ClubMatchApp_GetWork();
        // No cell in the room is (-1, -1), so WalkTo cannot take a missing player for an arrival.
        if (work == nullptr || work->room == nullptr || work->room->player == nullptr) {
            return { -1, -1 };
        }
        const GridObject *player = work->room->player->object;
        return { static_cast<s32>(GridObject_GetParam(player, GRID_PARAM_X) / GRID_CELL_SIZE),
            static_cast<s32>(GridObject_GetParam(player, GRID_PARAM_Y) / GRID_CELL_SIZE) };
    }
    // Steps in one direction until the column or row is reached.
    bool WalkTo(SimButton button, bool column, s32 target)
    {
        // The cell is read again before each press, so a press that did not move the player is
        // made up for by the next. A press and its wait take 14 frames, which bounds the walk at
        // 560.
        for (int i = 0; i < 40 && app_ != nullptr; i++) {
            const auto [x, y] = Cell();
            if ((column ? x : y) == target) {
                // Cell drops the remainder of its division, so it may name the target while the
                // player is still between two cells; these frames give the step time to finish.
                Frames(10);
                return true;
            }
            Press(button);
            Frames(12);
        }
        return Fail("did not get there");
    }
    u8 OwnCode() const
    {
        // Read from the application's own work, so it is of use only while that exists; 0xFF
        // stands for no table.
        const ClubMatchWork *work = ClubMatchApp_GetWork();
        return work != nullptr && work->statusTable != nullptr
            ? static_cast<const u8 *>(work->statusTable)[CLUB_STATUS_AT_CODE]
            : 0xFF;
    }
    // The own status the club's link keeps for the session after the
    // application.
    u32 LinkCode() const
    {
        const auto *table = static_cast<const u8 *>(CommState_GetWorkBlock());
        return table != nullptr ? table[CLUB_STATUS_AT_CODE] : 0xFF;
    }
    void Report()
    {
        std::string states;
        for (s32 s : states_) {
            states += std::to_string(s) + " ";
        }
        // The result and partner come from args_ and the code from the link, since both outlast
        // the application's work.
        std::printf("%s result %d partner %d code %u sync 18 %u link %u states %s\n", kNames[own_], args_.kind,
            args_.partner, LinkCode(), CommTiming_IsSyncReached(18), CommState_Exists(), states.c_str());
        std::fflush(stdout);
    }
    // The return value is false in every case, which lets a caller print and fail in one
    // expression. The link state is asked for only if a link exists and shows as -1 otherwise.
    bool Fail(const char *what) const
    {
        const auto [x, y] = Cell();
        std::string states;
        for (s32 s : states_) {
            states += std::to_string(s) + " ";
        }
        std::printf("%s: %s (state %d, cell %d %d, link state %d) states %s\n", kNames[own_], what,
            ClubMatchApp_GetState(), x, y, CommState_Exists() != 0 ? static_cast<int>(CommState_GetState()) : -1,
            states.c_str());
        std::fflush(stdout);
        return false;
    }

    Process *app_ = nullptr;
    ClubVisitArgs args_ {};
    SaveData *save_ = nullptr;
    std::vector<s32> states_;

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
            // Ends as the highest data member of any item plus one, so the archive has a record
            // for each index: a highest member of 4 would give 5 records, 0 to 4.
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        test::WriteGameArchive(15, std::vector<test::Bytes>(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
        test::WriteClubArchive();
        test::WriteGridCharacterArchive({ { 0, GRID_SHEET_LARGE }, { 97, GRID_SHEET_LARGE } });
        test::WriteGridRoomArchive();
        auto banks = test::OnlineConnectBanks();
        for (auto &[bank, data] : test::ClubMessageBanks()) {
            // The club's banks replace connection banks of the same number, except for 695, where
            // an entry from the connection set would stay.
            if (bank != 695) {
                banks[bank] = data;
            }
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }

    u32 own_;
    const onlinetest::Records &records_;
    test::TempDir dir_;
    // Optional so that the fonts are built only after WriteData has put the archives in place.
    // Declared after dir_, they are also destroyed before it.
    std::optional<test::LoadedFonts> fonts_;
};

// Ann: up to the terminal, the trade from its menu (row 2), then waiting
// for Bob.
int RunAnn(const onlinetest::Records &records, const std::string &signals)
{
    TradeConsole c(0, records);
    if (!c.Start() || !c.EnterRoom()) {
        return 1;
    }
    // Waiting runs frames, so Ann's link is kept up while Bob is on his way in.
    if (!c.RunUntil([&] { return Exists(signals + "/in1"); }, 3000)) {
        return c.Fail("Bob never came in");
    }
    if (!c.WalkTo(SIM_BUTTON_UP, false, kBelowTerminalRow)) {
        return 1;
    }
    c.Press(SIM_BUTTON_A);
    if (!c.RunUntil([] { return ClubMatchApp_GetState() == 37; }, 300)) {
        return c.Fail("no activity menu");
    }
    c.Frames(20);
    c.Press(SIM_BUTTON_DOWN);
    c.Press(SIM_BUTTON_DOWN);
    c.Press(SIM_BUTTON_A);
    // State 19 alone would not do, as it is also the state she was in before the menu; the status
    // shows that the trade was really chosen.
    if (!c.RunUntil([&] { return ClubMatchApp_GetState() == 19 && c.OwnCode() == CLUB_STATUS_RECRUIT_TRADE; }, 600)) {
        return c.Fail("not recruiting");
    }
    std::printf("ANN recruits with code %u\n", c.OwnCode());
    Mark(signals + "/recruiting");
    for (int i = 0; i < 2500 && c.app_ != nullptr; i++) {
        c.Frame();
    }
    c.Report();
    return c.app_ == nullptr ? 0 : 1;
}

// Bob: to Ann's seat once she recruits, A to talk, yes to joining.
int RunBob(const onlinetest::Records &records, const std::string &signals)
{
    TradeConsole c(1, records);
    if (!c.Start() || !c.EnterRoom()) {
        return 1;
    }
    Mark(signals + "/in1");
    if (!c.RunUntil([&] { return Exists(signals + "/recruiting"); }, 3000)) {
        return c.Fail("Ann never recruited");
    }
    // The mark tells what Ann's console holds, not what has reached Bob's over the link, so he
    // waits about two seconds more.
    c.Frames(120);
    // Up column 7 to row 3 first, then left along that row to column 5.
    if (!c.WalkTo(SIM_BUTTON_UP, false, kBelowSeatRow) || !c.WalkTo(SIM_BUTTON_LEFT, true, kSeatColumn)) {
        return 1;
    }
    c.Press(SIM_BUTTON_UP);
    c.Frames(10);
    c.Press(SIM_BUTTON_A);
    for (int i = 0; i < 2500 && c.app_ != nullptr; i++) {
        // The first press falls on i = 39, then one every forty passes, so the question is
        // answered whenever it comes up without watching for its state.
        i % 40 == 39 ? c.Press(SIM_BUTTON_A) : c.Frame();
    }
    c.Report();
    return c.app_ == nullptr ? 0 : 1;
}

TEST(ClubTradeNetTest, AnnRecruitsATradeAtTheTerminalBobTalksToHerAndJoinsAndBothEndWithTheTrade)
{
    onlinetest::Records records;
    // Made before the fork, so both children work from the same records.
    onlinetest::MakeRecords(&records, kConsoles);
    auto service = onlinetest::StartLinkService();
    ASSERT_TRUE(service->Ready());
    test::TempDir signals;
    const std::string dir = signals.path();
    const auto results = test::ForkRunSideBySide(
        { [&] { return RunAnn(records, dir); }, [&] { return RunBob(records, dir); } }, 150);
    ASSERT_EQ(results.size(), kConsoles);
    struct Expected {
        const char *end;  // result, partner, the own status kept and sync 18
        const char *path; // the states from the room to the end
    };
    // Ann goes through the menu (36, 37) and back to 19 to recruit; Bob goes through the talk and
    // joining (42 to 45). From 49 on both take the same steps. The closing -1 is seen because the
    // state drops to it while the process still exists.
    const Expected expected[kConsoles] = {
        { "ANN result 7 partner 0 code 8 sync 18 1", " 19 36 37 19 48 49 50 51 52 53 -1 " },
        { "BOB result 7 partner 0 code 8 sync 18 1", " 19 42 43 44 45 49 50 51 52 53 -1 " },
    };
    for (u32 i = 0; i < kConsoles; i++) {
        SCOPED_TRACE(kNames[i]);
        const std::string &out = results[i].output;
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << out;
        EXPECT_NE(out.find(expected[i].end), std::string::npos) << out;
        // The spaces at both ends of a path make the first and last state match as whole numbers.
        EXPECT_NE(out.find(expected[i].path), std::string::npos) << out;
    }
    // Ann's status is 15 while she recruits and 8 at the end, so this line proves the step in
    // between.
    EXPECT_NE(results[0].output.find("ANN recruits with code 15\n"), std::string::npos) << results[0].output;
}

} // namespace
