// Berry mixing gathered in the club's room, in three real processes beside
// tools/online-service on 127.0.0.1: each player's club session (script
// command 163) logs in through the matching screen's stand-in, which holds
// until all three are matched on the berry kind's link and have their
// link records; then the real gathering room runs. A hosts: B applies and
// is admitted, then C (who enters once B is in); A is asked to start, says
// yes, and all three pass sync points 13, 14 and 18 and leave the room with
// result 1, a journal interaction 29 each; the session starts berry mixing
// with the room's voice byte, the three stir and end with the host's treat.
// The host's room with the three characters and the player list is
// compared with a PNG golden by both compositors.
#include "game/data/blocks/block_access.h"
#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/items/berry_data.h"
#include "game/data/records/journal.h"
#include "game/link/club_room_comm.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/data/link/friend_roster.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/minigames/berry_mixer/berry_mixer.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_match.h"
#include "game/online_club/club_gather_app.h"
#include "game/online_club/club_gather_display.h"
#include "game/online_club/online_club_session.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/text_printer.h"
#include "game/system/save/save_data.h"
#include "support/bag_keys.h"
#include "support/berry_mixer_archive.h"
#include "support/berry_tag_data.h"
#include "support/club_matching_script.h"
#include "support/club_room_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/grid_world_archives.h"
#include "support/net_console.h"
#include "support/online_link_game.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "tp/tp.h"

#include "base/hlx_user_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAfter = 0x4003;
constexpr u32 kClubWorkSize = 1188;
constexpr u32 kPlayers = 3;
// The berry kind of the club's link: three players.
constexpr u32 kBerryService = 29;
constexpr u8 kBerryJoiningCode = 18;

struct ClubPlayer {
    const char *name;
    u32 id;
    u32 look;
    u32 berry;
};
const ClubPlayer kPlayersOf[kPlayers] = { { "ANN", 12345, 0, 0 }, { "BEA", 7, 97, 2 }, { "CID", 65536 + 402, 0, 3 } };

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The matching screen's part of the club's link: the first run logs in,
// opens the berry kind's match and holds until the three are matched and
// each has made its link records (the host then sends its own, as the
// club's screen does when the first joiner comes); C also waits until B is
// in the room. A later run ends the link.
SaveData *sSave;
std::string sBase;
u32 sIndex;
bool sJoining;
bool sStarted;
bool sInfo;
bool sInfoSent;
bool sEnding;
onlinetest::Records sRecords;

std::string Mark(const std::string &name)
{
    return sBase + "/" + name;
}

bool HoldForTheMatch(u32 run)
{
    if (run == 1) {
        if (!sStarted) {
            sStarted = true;
            auto *status = static_cast<u8 *>(CommState_StartOnlineClub(sSave, kClubWorkSize));
            if (status == nullptr) {
                std::printf("the club's link did not start\n");
                return true;
            }
            // Each leaves the club's handshake with berry mixing's joining
            // code as its status, which the room's start compares.
            status[CLUB_STATUS_CODE] = kBerryJoiningCode;
            CommState_SetOnlineMode(kBerryService);
            // The club's commands, bare, as the real screen's match start
            // leaves them: a room that runs earlier sends its voice states,
            // and a link without the set cannot tell their size.
            ClubRoomComm_SetTableBare();
            test::Touch(Mark("asked_" + std::to_string(sIndex)));
        }
        if (OnlineMatch_Exists() != 0) {
            onlinetest::PollFriends();
        }
        // C joins once B is in: their net ids (1 and 2) follow.
        if (sIndex != 2 || test::PathExists(Mark("joined_1"))) {
            onlinetest::ClubJoinStep(sIndex, &sJoining);
        }
        if (sIndex == 1 && CommState_GetState() == CommStateId::Matched && Comm_GetConnectedCount() >= 2) {
            test::Touch(Mark("joined_1"));
        }
        if (!sInfo) {
            if (CommState_GetState() != CommStateId::Matched || Comm_GetConnectedCount() != kPlayers) {
                return false;
            }
            // The club's screens set the kind again once matched (the peers'
            // receivers and net ids come with it) and leave a group
            // activity's gathering with the transfer mode off.
            CommState_SetOnlineMode(kBerryService);
            Comm_SetOnlineTransferMode(0);
            // The entry the others' rosters know this player by, now that
            // the service gave it a profile.
            FriendKey own {};
            HLX_CreateOwnFriendEntry(FriendRoster_GetUserData(SaveData_GetFriendRoster(sSave)), own.bytes);
            std::ofstream(Mark("entry_" + std::to_string(sIndex)), std::ios::binary)
                .write(reinterpret_cast<const char *>(own.bytes), sizeof own.bytes);
            CommInfo_Init(sSave, nullptr);
            sInfo = true;
            std::printf("matched as net id %u\n", Comm_GetCurrentNetId());
            test::Touch(Mark("info_" + std::to_string(sIndex)));
        }
        for (u32 i = 0; i < kPlayers; i++) {
            if (!test::PathExists(Mark("info_" + std::to_string(i)))) {
                return false;
            }
        }
        if (sIndex == 0 && !sInfoSent) {
            // Friends registered both ways hold each other's profile
            // entries (the presence's exchange writes them in time; the
            // test's rosters start with login ids).
            for (u32 i = 1; i < kPlayers; i++) {
                std::ifstream(Mark("entry_" + std::to_string(i)), std::ios::binary)
                    .read(reinterpret_cast<char *>(FriendRoster_GetFriendKey(SaveData_GetFriendRoster(sSave), i - 1)->bytes),
                        sizeof(FriendKey::bytes));
            }
            sInfoSent = true;
            CommInfo_SendOwnInfo();
        }
        return sIndex != 2 || test::PathExists(Mark("admitted_1"));
    }
    if (CommState_Exists() != 0) {
        if (!sEnding) {
            sEnding = true;
            CommState_EndOnline();
        }
        return false;
    }
    return true;
}

bool JournalHoldsTheGathering(SaveData *save)
{
    const JournalPage *page = Journal_GetPage(SaveData_GetJournal(save), 0);
    for (u32 i = 0; page != nullptr && i < JOURNAL_INTERACTION_COUNT; i++) {
        if (page->interactions[i][0] == CLUB_ROOM_JOURNAL_CODE) {
            return true;
        }
    }
    return false;
}

class BerryClubRoomTest : public test::SceneField {
protected:
    void WriteExtraData() override
    {
        test::WriteBerryRecords({ { 0, { 0, 0, { 20, 0, 0, 0, 0 }, 25 } }, { 1, { 0, 0, { 0, 20, 0, 0, 0 }, 30 } },
            { 2, { 0, 0, { 0, 0, 20, 0, 0 }, 35 } }, { 3, { 0, 0, { 0, 0, 0, 20, 0 }, 40 } } });
        test::WriteBerryMixerArchive();
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<test::Bytes> records(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
        for (u32 berry = 0; berry < 4; berry++) {
            records[ItemTable_GetValue(static_cast<u32>(Berry_GetItemId(berry)), ITEM_TABLE_DATA_MEMBER)]
                = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_BERRIES } });
        }
        test::WriteGameArchive(test::kSceneItemArchive, records);
        // The gathering room's graphics and its characters' looks.
        test::WriteClubArchive();
        test::WriteGridCharacterArchive({ { 0, GRID_SHEET_LARGE }, { 97, GRID_SHEET_LARGE } });
        test::WriteGridRoomArchive();
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = test::ClubMessageBanks();
        test::AddBerryMixerBanks(banks);
        return banks;
    }

    const BerryMixerGame *Game()
    {
        const Process *child = Child();
        const BerryMixerShell *shell = BerryMixer_GetShell(child);
        return shell != nullptr && shell->child != nullptr
            ? static_cast<const BerryMixerGame *>(Process_GetData(shell->child))
            : nullptr;
    }
    Process *Child()
    {
        return fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess : nullptr;
    }

    // The host's room as it stands, its colours pinned at their first row
    // (they cycle with the frames the network took).
    int ShootTheRoom(const ClubRoomWork *room)
    {
        ClubRoomWork pinned = *room;
        pinned.paletteRow = ClubRoom_PaletteRow(0);
        pinned.paletteTransfers = room->paletteTransfers + 1;
        auto still = [&] {
            test::RunGameFrameWith([&] {
                ClubRoomDisplay_Palette(room->display, &pinned);
                ClubRoomDisplay_UpdateCharacters(room->display, room);
                return 0;
            });
        };
        return test::CompareEachCompositorWithGolden(still, __FILE__, "berry_club_room_host.png");
    }

    // Player index's session in a folder of its own, to its end; prints
    // what its room and its mixing did.
    int Play(u32 index)
    {
        const std::string own = sBase + "/p" + std::to_string(index);
        mkdir(own.c_str(), 0700);
        if (chdir(own.c_str()) != 0) {
            return 2;
        }
        const bool window = index == 0 && std::getenv("ZUL_CLUB_ROOM_NO_WINDOW") == nullptr;
        if (window) {
            test::OpenCaptureWindow();
            test::ResetGeometry();
            SIM_SetUpRenderer(SIM_GetRenderProgram());
        }
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        if (!opened_) {
            return 3;
        }
        if (!onlinetest::StartOnlineParts(index)) {
            std::printf("no socket layer\n");
            return 4;
        }
        onlinetest::StartSoundDriver();
        onlinetest::FillRoster(save_, index, kPlayers, sRecords);
        const ClubPlayer &p = kPlayersOf[index];
        TrainerInfo *info = SaveData_GetTrainerInfo(save_);
        TrainerInfo_SetNameChars(info, test::GameText(p.name).data());
        TrainerInfo_SetId(info, p.id);
        TrainerInfo_SetAppearance(info, p.look);
        test::StartPxiChannelInChild();
        Input_Init();
        const u16 berry = static_cast<u16>(Berry_GetItemId(p.berry));
        if (!Bag_TryAddItem(SaveData_GetBag(save_), berry, 1, HEAP_ID_APPLICATION)) {
            return 5;
        }
        TreatCase_Init(SaveData_GetTreatCase(save_));
        test::BagKeys bag;
        bag.item = berry;
        bag.command = BAG_COMMAND_CHOOSE;
        sSave = save_;
        sIndex = index;
        sJoining = sStarted = sInfo = sInfoSent = sEnding = false;
        test::ClubMatchingScript_Set({ 11, ONLINE_CLUB_CHOICE_LEAVE });
        test::ClubMatchingScript_SetHold(HoldForTheMatch);
        ScriptManager_Start(fieldSystem_, 100, nullptr);

        std::string admissions;
        std::vector<u8> states;
        u8 lastApplicant = CLUB_ROOM_NONE;
        bool roomSeen = false;
        s32 roomResult = -1;
        bool syncAtClose = false;
        bool journal = false;
        int golden = -1;
        bool shellSeen = false;
        bool mixed = false;
        bool pressed = false;
        u32 tick = 0;
        double angle = 0;
        u32 standingFrames = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::getenv("ZUL_CLUB_ROOM_SECONDS") != nullptr ? std::atoi(std::getenv("ZUL_CLUB_ROOM_SECONDS")) : 400);
        while (std::chrono::steady_clock::now() < end
            && (FieldSystem_HasTask(fieldSystem_) || !FieldSystem_IsMapActive(fieldSystem_))) {
            Process *child = Child();
            std::vector<SimButton> keys;
            const ClubRoomWork *room = ClubRoom_GetProcessWork(child);
            if (room != nullptr && ++tick % 300 == 0) {
                std::printf("room state %u host %u applicant %u info %u %u %u count %u link %d answer %u printer %d "
                            "active %d speed %d draws %u\n",
                    room->state, room->host, room->applicant, CommInfo_GetState(0), CommInfo_GetState(1),
                    CommInfo_GetState(2), Comm_GetConnectedCount(), static_cast<int>(CommState_GetState()),
                    room->answer, room->display ? room->display->printerId : -1,
                    room->display ? TextPrinter_IsActive(room->display->printerId) : -1,
                    room->display ? room->display->textSpeed : -1, room->listDraws);
                std::fflush(stdout);
            }
            if (room != nullptr && (states.empty() || states.back() != room->state)) {
                states.push_back(room->state);
                std::printf("room enters %u answer %u step %u error %u host there %u count %u accepted %u\n", room->state,
                    room->answer, CommState_GetOnlineStep(), CommState_IsError(), Comm_IsPlayerConnected(0),
                    Comm_GetConnectedCount(), CommInfo_CountAcceptedPlayers());
            }
            if (room != nullptr) {
                roomSeen = true;
                roomResult = room->result;
                syncAtClose = CommTiming_IsSyncReached(CLUB_ROOM_SYNC_CONFIRMED) != 0;
                if (room->host != 0) {
                    // Each applicant once, as the host's question about it opens.
                    if (room->state == 5 && room->applicant != lastApplicant && room->applicant < CLUB_ROOM_PLAYERS) {
                        admissions += std::to_string(room->applicant);
                        lastApplicant = room->applicant;
                    }
                    if (CommInfo_GetState(1) == COMM_INFO_ACCEPTED) {
                        test::Touch(Mark("admitted_1"));
                    }
                    bool allStanding = true;
                    for (u32 i = 0; i < kPlayers; i++) {
                        allStanding = allStanding && room->characters[i].state == CLUB_CHARACTER_STANDING;
                    }
                    const bool startQuestion = room->state == 10 && room->yesNoOpen != 0;
                    standingFrames = startQuestion && allStanding ? standingFrames + 1 : 0;
                    if (standingFrames == 30 && golden < 0) {
                        std::printf("shot: state %u rows %u %u %u %u characters %u %u %u %u\n", room->state,
                            room->listRows[0], room->listRows[1], room->listRows[2], room->listRows[3],
                            room->characters[0].state, room->characters[1].state, room->characters[2].state,
                            room->characters[3].state);
                        golden = !window ? 0 : room->display != nullptr ? ShootTheRoom(room) : 40;
                    }
                    // Yes to each applicant, and yes to the start once shot.
                    if (room->yesNoOpen != 0 && (room->state == 5 || golden >= 0) && !pressed) {
                        keys = { SIM_BUTTON_A };
                        pressed = true;
                    } else {
                        pressed = false;
                    }
                }
            }
            journal = journal || JournalHoldsTheGathering(save_);
            shellSeen = shellSeen || BerryMixer_GetShell(child) != nullptr;
            const BerryMixerGame *game = Game();
            if (BagApp_GetRunning() != nullptr) {
                keys = bag.Next();
            } else if (game != nullptr && game->state == 10 && game->subState >= 2 && game->subState <= 5) {
                keys = ++tick % 2 == 0 ? std::vector<SimButton> { game->subState == 4 ? SIM_BUTTON_B : SIM_BUTTON_A }
                                       : std::vector<SimButton> {};
            }
            if (game != nullptr && game->state == 7) {
                mixed = true;
                angle += (game->shared.players[0].stir.direction == 0 ? 1 : -1) * 2 * 3.14159265358979 / 13;
                test::SetTouch(static_cast<u16>(128 + 56 * std::cos(angle)),
                    static_cast<u16>(96 + 56 * std::sin(angle)), 1);
            } else {
                test::SetTouch(0, 0, 0);
            }
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
            // The main loop's link update, which the field's frame leaves out.
            Comm_Update();
            if (window) {
                // The host's frames in the window, as the program runs them.
                test::HoldButtons(keys);
                test::RunGameFrameWith([&] {
                    Process_Run(process_);
                    return 0;
                });
            } else {
                Frame(keys);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(
                game != nullptr || room != nullptr || CommState_GetState() == CommStateId::OnlineLogin ? 16 : 2));
        }
        const TreatCase *treats = SaveData_GetTreatCase(save_);
        const Treat &t = treats->treats[0];
        std::ofstream(sBase + "/result_" + std::to_string(index))
            << TreatCase_CountTreats(treats) << " " << int { t.kind } << " " << int { t.flavours[0] } << " "
            << int { t.flavours[1] } << " " << int { t.flavours[2] } << " " << int { t.flavours[3] } << " "
            << int { t.flavours[4] } << " " << int { t.quality } << "\n";
        if (index == 0) {
            std::printf("admitted %s golden %d\n", admissions.c_str(), golden);
        }
        std::printf("room states %s\n", testing::PrintToString(states).c_str());
        std::printf("room %d result %d sync 18 %d journal 29 %d\n", roomSeen ? 1 : 0, roomResult, syncAtClose ? 1 : 0,
            journal ? 1 : 0);
        std::printf("shell %d stirred %d runs %u link %u map %d after %u berries left %u\n", shellSeen ? 1 : 0,
            mixed ? 1 : 0, test::ClubMatchingScript_GetRuns(), CommState_Exists(),
            FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0, Var(kAfter),
            Bag_GetItemQuantity(SaveData_GetBag(save_), berry, HEAP_ID_APPLICATION));
        std::fflush(stdout);
        return 0;
    }
};

TEST_F(BerryClubRoomTest, TheHostAdmitsTwoFriendsInTurnAndAllThreeMixAfterTheRoomsStart)
{
    test::TempDir marks;
    sBase = marks.path();
    onlinetest::MakeRecords(&sRecords, kPlayers);
    auto service = onlinetest::StartLinkService();
    ASSERT_TRUE(service->Ready()) << "the online service did not start";
    std::vector<std::function<int()>> bodies;
    for (u32 i = 0; i < kPlayers; i++) {
        bodies.push_back([this, i]() -> int {
            // The host opens the match; the others join it.
            if (i != 0 && !test::WaitUntil([&] { return test::PathExists(Mark("asked_0")); }, 60000)) {
                return 6;
            }
            return Play(i);
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 600);
    ASSERT_EQ(results.size(), kPlayers);
    for (u32 i = 0; i < kPlayers; i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << results[i].output;
        EXPECT_NE(results[i].output.find("room 1 result 1 sync 18 1 journal 29 1\n"), std::string::npos)
            << results[i].output;
        EXPECT_NE(results[i].output.find("shell 1 stirred 1 runs 2 link 0 map 1 after 1 berries left 0\n"),
            std::string::npos) << results[i].output;
    }
    EXPECT_NE(results[0].output.find("shot: state 10 rows 1 1 1 0 characters 3 3 3 0\n"), std::string::npos)
        << results[0].output;
    EXPECT_NE(results[0].output.find("admitted 12 golden 0\n"), std::string::npos) << results[0].output;
    const std::string host = ReadFile(sBase + "/result_0");
    for (u32 i = 1; i < kPlayers; i++) {
        EXPECT_EQ(ReadFile(sBase + "/result_" + std::to_string(i)), host) << "every case got the host's treat";
    }
    // One copy of the treat for each of the three.
    EXPECT_EQ(host.substr(0, 2), "3 ") << host;
}

} // namespace
