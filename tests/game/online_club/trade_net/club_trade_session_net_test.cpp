// The club's trade over tools/online-service as two players play it, each
// console a process of its own on the real link and online library: each
// field script runs the club (command 163), whose session opens the real
// club application. Ann walks up to the terminal and recruits a trade; Bob
// walks to Ann's seat, talks to her and joins. The handshake ends both with
// the trade and its joining status, the session runs the trade screen with
// each other's parties, both quit it and are back in the club's room as
// idle (status 16), then walk out and the script goes on with the link
// closed.
#include "game/online_club/club_match_app.h"
#include "game/online_club/club_match_work.h"
#include "game/online_club/club_room_view.h"
#include "game/online_club/club_status.h"

#include "game/data/link/friend_roster.h"
#include "game/link/comm_timing.h"
#include "game/online/online_club_apps.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/text_sprite.h"
#include "support/club_room_data.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/grid_world_archives.h"
#include "support/message_bank_builder.h"
#include "support/online_connect_data.h"
#include "support/online_link_game.h"
#include "support/pxi_channel.h"
#include "support/text_sprite_cells.h"

#include "../../scenes/trade_screen/trade_screen_fixture.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs a whole visit from the field script in each of two forked processes and checks the lines
// they print. Play prepares a console, starts the script and from then on acts only through
// buttons, while Step runs the frames and notes the club's states. The session opens the club, the
// trade screen and the club again by itself; the test just waits for each to appear.
// MeetForTheTrade gives Ann and Bob their separate parts, which wait for each other through marker
// files. Printed formats and expected strings have to change together.
constexpr u16 kAfter = 0x4003;
constexpr u32 kPlayers = 2;
const char *const kNames[kPlayers] = { "ANN", "BOB" };

// Set by the parent before the fork, so both children see the same directory. It has to be an
// absolute path, because Play changes the working directory before the marks are used.
std::string sBase;
onlinetest::Records sRecords;

// Only builds the path; WriteFile sets the mark and FileExists asks for it. Being a free function,
// it can be called from lambdas that capture nothing.
std::string Mark(const std::string &name)
{
    return sBase + "/" + name;
}

// The fork copies the fixture, so each child has its own save, field and states_. Opening is put
// off until Play, when the child has moved to its own directory.
class ClubTradeSessionTest : public test::TradeScreenField {
protected:
    bool OpenInSetUp() override { return false; }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        auto banks = test::TradeScreenBanks();
        for (auto &[bank, data] : test::OnlineConnectBanks()) {
            // emplace keeps an entry that is already there, so on a shared number the trade
            // screen's bank wins over the connection's, and both win over the club's.
            banks.emplace(bank, data);
        }
        for (auto &[bank, data] : test::ClubMessageBanks()) {
            // The club's own 695 never gets in; only one of the two earlier sets can fill that
            // number.
            if (bank != 695) {
                banks.emplace(bank, data);
            }
        }
        return banks;
    }
    void WriteExtraData() override
    {
        test::WriteTradeScreenData();
        test::WriteOnlineConnectArchive(true);
        test::WriteDataFile("data/clact_default.NANR", test::GridAnimBankFile());
        test::WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(test::TextSpriteShapeCellBanks()));
        test::WriteClubArchive();
        test::WriteGridCharacterArchive({ { 0, GRID_SHEET_LARGE }, { 97, GRID_SHEET_LARGE } });
        test::WriteGridRoomArchive();
    }

    // A frame at the game's pace.
    void Step(const std::vector<SimButton> &keys = {})
    {
        Frame(keys);
        const s32 state = ClubMatchApp_GetState();
        // The state is negative while no club application runs, as during the trade. Leaving those
        // out makes the noted path end in 53, and comparing with the last entry keeps a state that
        // lasts many frames from filling the list.
        if (state >= 0 && (states_.empty() || states_.back() != state)) {
            states_.push_back(state);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // The second, empty step releases the button, so that the next tap counts as a new press.
    void Tap(SimButton button)
    {
        Step({ button });
        Step();
    }
    // Does not stop when the club ends, since the waits also span the trade screen and the map.
    // The last check after the loop counts a condition met by the final frame.
    template <typename Stop> bool Until(Stop stop, int limit)
    {
        for (int i = 0; i < limit; i++) {
            if (stop()) {
                return true;
            }
            Step();
        }
        return stop();
    }
    std::pair<s32, s32> Cell() const
    {
        const ClubMatchWork *work = ClubMatchApp_GetWork();
        // The room is missing before the player enters and during the trade; (-1, -1) then matches
        // no target of WalkTo.
        if (work == nullptr || work->room == nullptr || work->room->player == nullptr) {
            return { -1, -1 };
        }
        const GridObject *player = work->room->player->object;
        return { static_cast<s32>(GridObject_GetParam(player, GRID_PARAM_X) / GRID_CELL_SIZE),
            static_cast<s32>(GridObject_GetParam(player, GRID_PARAM_Y) / GRID_CELL_SIZE) };
    }
    bool WalkTo(SimButton button, bool column, s32 target)
    {
        for (int i = 0; i < 40; i++) {
            const auto [x, y] = Cell();
            // Checked before each tap, so a player already there does not move, and a tap that had
            // no effect is simply followed by another, up to 40.
            if ((column ? x : y) == target) {
                for (int j = 0; j < 10; j++) {
                    Step();
                }
                return true;
            }
            Tap(button);
            for (int j = 0; j < 12; j++) {
                Step();
            }
        }
        return Fail("did not get there");
    }
    u32 OwnCode() const
    {
        // Taken from the link's block and not from the application's work, so it can still be read
        // once the club has closed for the trade. 0xFF means that there is no block.
        const auto *table = static_cast<const u8 *>(CommState_GetWorkBlock());
        return table != nullptr ? table[CLUB_STATUS_AT_CODE] : 0xFF;
    }
    bool EnterRoom()
    {
        if (!Until([] { return ClubMatchApp_GetState() == 6; }, 3000)) {
            return Fail("no registration question");
        }
        for (int i = 0; i < 30; i++) {
            Step();
        }
        Tap(SIM_BUTTON_A);
        for (int i = 0; i < 4000 && ClubMatchApp_GetState() != 19; i++) {
            // Messages in state 17 are read on with a tap every twentieth pass; in other states
            // the loop only lets frames go by.
            ClubMatchApp_GetState() == 17 && i % 20 == 0 ? Tap(SIM_BUTTON_A) : Step();
        }
        return ClubMatchApp_GetState() == 19 || Fail("not in the room");
    }
    // Returns false in every case, after printing the path so far. Play relies on that: Fail(...)
    // ? 0 : 9 prints the reason and gives exit code 9.
    bool Fail(const char *what) const
    {
        std::printf("%s: %s (state %d, link state %d) states %s\n", kNames[index_], what, ClubMatchApp_GetState(),
            CommState_Exists() != 0 ? static_cast<int>(CommState_GetState()) : -1, States().c_str());
        std::fflush(stdout);
        return false;
    }
    std::string States() const
    {
        std::string out;
        for (s32 s : states_) {
            out += std::to_string(s) + " ";
        }
        return out;
    }

    // Ann recruits at the terminal; Bob joins her at her seat.
    bool MeetForTheTrade()
    {
        if (index_ == 0) {
            // Ann holds back until Bob is inside, then goes up to row 2, right below the terminal.
            if (!Until([] { return test::FileExists(Mark("in1")); }, 3000)
                || !WalkTo(SIM_BUTTON_UP, false, 2)) {
                return Fail("Bob never came in");
            }
            Tap(SIM_BUTTON_A);
            if (!Until([] { return ClubMatchApp_GetState() == 37; }, 300)) {
                return Fail("no activity menu");
            }
            for (int i = 0; i < 20; i++) {
                Step();
            }
            Tap(SIM_BUTTON_DOWN);
            Tap(SIM_BUTTON_DOWN);
            Tap(SIM_BUTTON_A);
            // State 19 was also the state before the menu, so the status is asked for as well.
            // Only then is the mark written that sends Bob on his way.
            if (!Until([this] { return ClubMatchApp_GetState() == 19 && OwnCode() == CLUB_STATUS_RECRUIT_TRADE; }, 600)) {
                return Fail("not recruiting");
            }
            test::WriteFile(Mark("recruiting"), "1");
            return true;
        }
        test::WriteFile(Mark("in1"), "1");
        if (!Until([] { return test::FileExists(Mark("recruiting")); }, 3000)) {
            return Fail("Ann never recruited");
        }
        // The file can be seen at once, while Ann's new status still has to come over the link;
        // 120 steps give it about two seconds.
        for (int i = 0; i < 120; i++) {
            Step();
        }
        // Up to row 3, then left to column 5, which puts Bob right below Ann's seat; the tap up
        // that follows turns him to her.
        if (!WalkTo(SIM_BUTTON_UP, false, 3) || !WalkTo(SIM_BUTTON_LEFT, true, 5)) {
            return false;
        }
        Tap(SIM_BUTTON_UP);
        for (int i = 0; i < 10; i++) {
            Step();
        }
        Tap(SIM_BUTTON_A);
        // Yes to joining.
        for (int i = 0; i < 600 && ClubMatchApp_GetState() != 45; i++) {
            // Taps at i = 39, 79 and so on until state 45. Stopping there matters, as further taps
            // would run on into the handshake and the trade screen.
            i % 40 == 39 ? Tap(SIM_BUTTON_A) : Step();
        }
        return ClubMatchApp_GetState() == 45 || Fail("did not join");
    }

    // The whole visit of one console; the return value becomes the child's exit code. Each setup
    // step or stage that fails has a code of its own, except that entering the room and meeting
    // share 5.
    int Play(u32 index)
    {
        index_ = index;
        const std::string own = sBase + "/p" + std::to_string(index);
        mkdir(own.c_str(), 0700);
        // Data files go by relative paths such as data/clact_default.NANR, so without separate
        // directories the two consoles would write over each other's. A failed mkdir shows up here
        // too.
        if (chdir(own.c_str()) != 0) {
            return 2;
        }
        ScriptBuilder b;
        test::HomeScripts(b);
        // The variable is set only after the club command has finished, so a 1 in it proves that
        // the script went on.
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        if (!opened_) {
            return 3;
        }
        if (!onlinetest::StartOnlineParts(index)) {
            return 4;
        }
        onlinetest::StartSoundDriver();
        onlinetest::FillRoster(save_, index, kPlayers, sRecords);
        TrainerInfo *info = SaveData_GetTrainerInfo(save_);
        TrainerInfo_SetNameChars(info, test::GameText(kNames[index]).data());
        TrainerInfo_SetAppearance(info, 3);
        FriendRoster_SetFriendName(SaveData_GetFriendRoster(save_), 0, test::GameText(kNames[1 - index]).data());
        // The first creature differs by console, 25 for Ann and 26 for Bob, so each screen can
        // show whether it really has the other's party.
        test::FillParty(SaveData_GetParty(save_), { test::TradeCreature(25 + index), test::TradeCreature(133, 30, 0x2040) });
        test::StartPxiChannelInChild();
        Input_Init();
        // Has to come before the script starts, as the session opens the application registered
        // here.
        OnlineClubMatching_RegisterApplication(&ClubMatchApp_ProcessTemplate);
        ScriptManager_Start(fieldSystem_, 100, nullptr);

        if (!EnterRoom() || !MeetForTheTrade()) {
            return 5;
        }
        // The handshake's states (syncs 13, 14, 15 and 18 with the shared
        // status) and the joining status as the application ends.
        if (!Until([] { return ClubMatchApp_GetState() < 0; }, 3000)) {
            return Fail("no handshake") ? 0 : 9;
        }
        // Printed as soon as the application has ended, while the link still holds the joining
        // status; back in the room it is expected to be 16 instead of 8.
        std::printf("%s handshake: states %scode %u sync 18 %u\n", kNames[index], States().c_str(), OwnCode(),
            CommTiming_IsSyncReached(18));
        if (!Until([this] { return Browsing(); }, 3000)) {
            return Fail("no trade screen") ? 0 : 6;
        }
        // The partner's party begins at TRADE_SCREEN_SIDE_SLOTS, right after the console's own
        // side.
        const u32 partnerSpecies = Screen()->slots[TRADE_SCREEN_SIDE_SLOTS].species;
        std::printf("%s trades: own %u partner %u\n", kNames[index], Screen()->slots[0].species, partnerSpecies);
        Tap(SIM_BUTTON_B);
        Tap(SIM_BUTTON_A);
        // Waits for the question itself before confirming, so the next A cannot land in an earlier
        // dialog.
        if (!Until([this] { return InDialog(TRADE_DIALOG_QUIT_ANSWER); }, 300)) {
            return Fail("no quit question") ? 0 : 7;
        }
        Step();
        Tap(SIM_BUTTON_A);
        // Back in the room after the trade.
        states_.clear();
        // No registration question is awaited this time. The list was emptied just before, so a
        // failure prints only the states of the second visit.
        if (!Until([] { return ClubMatchApp_GetState() == 19; }, 3000)) {
            return Fail("not back in the room") ? 0 : 8;
        }
        for (int i = 0; i < 60; i++) {
            Step();
        }
        std::printf("%s back in the room with code %u\n", kNames[index], OwnCode());
        // Out through the door.
        for (int i = 0; i < 200 && ClubMatchApp_GetState() != 57; i++) {
            // Keeps walking down until state 57 shows that the door was reached; 200 taps are the
            // limit.
            Tap(SIM_BUTTON_DOWN);
        }
        Until([] { return ClubMatchApp_GetState() == 58; }, 600);
        for (int i = 0; i < 30; i++) {
            Step();
        }
        Tap(SIM_BUTTON_A);
        // The result is not looked at here. If the wait runs out, the line below shows it, as the
        // parent expects after 1, map 1 and link 0.
        Until([this] { return !FieldSystem_HasTask(fieldSystem_) && FieldSystem_IsMapActive(fieldSystem_); }, 3000);
        std::printf("%s ended: after %u map %d link %u\n", kNames[index], Var(kAfter),
            FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0, CommState_Exists());
        std::fflush(stdout);
        return 0;
    }

    u32 index_ = 0;
    std::vector<s32> states_;
};

TEST_F(ClubTradeSessionTest, BothTradeScreensRunAndBothAreBackInTheRoomAsIdle)
{
    test::TempDir marks;
    sBase = marks.path();
    // Filled before the fork, so both children build their rosters from the same records.
    onlinetest::MakeRecords(&sRecords, kPlayers);
    auto service = onlinetest::StartLinkService();
    ASSERT_TRUE(service->Ready());
    const auto results = test::ForkRunSideBySide({ [this] { return Play(0); }, [this] { return Play(1); } }, 200);
    ASSERT_EQ(results.size(), kPlayers);
    // From the room to the application's end: Ann at the terminal and its
    // menu, recruiting, the friend connecting; Bob talking, joining and
    // connecting; then both through the handshake's 49-53.
    const char *const kPaths[kPlayers] = { "0 6 14 15 69 71 16 17 18 19 36 37 19 48 49 50 51 52 53 ",
        "0 6 14 15 69 71 16 17 18 19 42 43 44 45 49 50 51 52 53 " };
    for (u32 i = 0; i < kPlayers; i++) {
        SCOPED_TRACE(kNames[i]);
        const std::string &out = results[i].output;
        const std::string name = kNames[i];
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << out;
        // The path stands between fixed words, so it must match from the first state to the last;
        // one state more or less fails.
        EXPECT_NE(out.find(name + " handshake: states " + kPaths[i] + "code 8 sync 18 1\n"), std::string::npos) << out;
        // For i = 0 this is own 25 and partner 26, for i = 1 the reverse, so a screen showing its
        // own party twice would fail.
        EXPECT_NE(out.find(name + " trades: own " + std::to_string(25 + i) + " partner " + std::to_string(26 - i)),
            std::string::npos) << out;
        EXPECT_NE(out.find(name + " back in the room with code 16\n"), std::string::npos) << out;
        EXPECT_NE(out.find(name + " ended: after 1 map 1 link 0\n"), std::string::npos) << out;
    }
}

} // namespace
