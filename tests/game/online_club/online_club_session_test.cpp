// The online club's session on a running field, started by its script
// commands (179 with a result, 163 without): the matching screen's choices
// (its stand-in is told them) lead to the rooms, their activities, the
// facility battle, the reset and the way out, and each activity comes back
// to the matching screen; the map is closed meanwhile and open again at
// the end, where the script goes on.
#include "game/online_club/online_club_session.h"

#include "game/data/records/game_records.h"
#include "game/field_events/battles/battle_start.h"
#include "game/link/club_room_comm.h"
#include "game/link/comm.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/plaza_games/plaza_games.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_match.h"
#include "game/online/online_match_library.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/net_console.h"
#include "support/online_link_game.h"
#include "support/online_user_record_data.h"
#include "support/scene_field.h"
#include "support/club_matching_script.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResult = 0x4000;
constexpr u16 kAfter = 0x4003;
constexpr u16 kRoomRan = 0x4004;
constexpr u16 kUntouched = 0x1234;
constexpr u32 kNoMinigame = 0; // else the kind + 1

u32 ScoreOf(u32 event)
{
    GameRecords records {};
    GameRecords_AddScore(&records, event);
    return GameRecords_Get(&records, GAME_RECORD_TRAINER_SCORE);
}

class OnlineClubSessionTest : public test::SceneField {
protected:
    // The club's facility choice opens the complex's scene 14: its script
    // (archive 149 member 10) marks saved variable kRoomRan and leaves; its
    // bank is 15.
    void WriteExtraData() override
    {
        test::FacilityScriptBuilder room;
        room.Label().Op(test::FacilityOp::SetSavedVar).U16(kRoomRan).Value(14).Op(test::FacilityOp::Exit);
        test::WriteFacilityScripts({ { 10, room.Build() } });
        test::WriteFacilityRoomArchives();
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        return { { 15, test::BuildMessageBank({ test::GameText("x") }, 0x1515) } };
    }

    void OpenWith(bool withResult)
    {
        ScriptBuilder b;
        HomeScripts(b);
        if (withResult) {
            b.Op(ScriptOp::RunLinkClubFlowWithResult).Var(kResult);
        } else {
            b.Op(ScriptOp::RunLinkClubFlow);
        }
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        *VarsFlags_GetVarAddress(vars_, kResult) = kUntouched;
        PlazaGames_ResetLaunches();
        CommCmd_SetTable(nullptr, 0, nullptr);
    }

    // The session to its end: the map closed on the way and open again.
    void RunSession()
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        bool mapClosed = false;
        for (int i = 0; i < 900 && FieldSystem_HasTask(fieldSystem_); ++i) {
            Frame();
            mapClosed = mapClosed || !FieldSystem_IsMapProcessRunning(fieldSystem_);
        }
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the session and the script ended";
        EXPECT_TRUE(mapClosed) << "the club's screens ran with the map closed";
        for (int i = 0; i < 40 && !FieldSystem_IsMapActive(fieldSystem_); ++i) {
            Frame();
        }
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "and the map is open again";
        EXPECT_EQ(Var(kAfter), 1) << "the script went on";
    }

    u16 Var(u16 id) { return *VarsFlags_GetVarAddress(vars_, id); }
    u32 Score() { return GameRecords_Get(SaveData_GetGameRecords(save_), GAME_RECORD_TRAINER_SCORE); }
};

struct SessionCase {
    const char *name;
    bool withResult;
    bool profile;
    std::vector<u32> choices;
    std::vector<OnlineClubRoomAnswer> answers;
    u16 result;
    u32 matchingRuns;
    std::vector<u8> roomKinds;
    u32 minigame;         // the last minigame that ran (kind + 1)
    u32 minigameArgument; // as it read the room argument
    u32 unused;
};

class OnlineClubChoiceTest : public OnlineClubSessionTest, public testing::WithParamInterface<SessionCase> {};

TEST_P(OnlineClubChoiceTest, EachChoiceLeadsToItsActivityAndBackToTheMatchingScreen)
{
    const SessionCase &c = GetParam();
    OpenWith(c.withResult);
    if (c.profile) {
        test::SetOnlineProfile(save_, 1234);
    }
    test::ClubMatchingScript_Set(c.choices);
    OnlineClubRoom_SetStandInAnswers(c.answers);
    const u32 scoreBefore = Score();
    RunSession();
    EXPECT_EQ(Var(kResult), c.result);
    EXPECT_EQ(test::ClubMatchingScript_GetRuns(), c.matchingRuns);
    EXPECT_EQ(OnlineClubRoom_GetKinds(), c.roomKinds);
    const PlazaGameLaunch run = PlazaGames_GetLastLaunch();
    EXPECT_EQ(run.launches != 0 ? run.kind + 1 : 0, c.minigame);
    if (c.minigame != kNoMinigame) {
        EXPECT_EQ(run.fromPlaza, 0u) << "a club launch";
        EXPECT_EQ(run.voiceChat, c.minigameArgument != 0 ? 1u : 0u);
        EXPECT_EQ(run.save, save_);
        EXPECT_EQ(Score() - scoreBefore, ScoreOf(ONLINE_CLUB_MINIGAME_SCORE)) << "one minigame scored";
    }
    if (c.matchingRuns != 0) {
        EXPECT_EQ(test::ClubMatchingScript_GetLastKind(), c.withResult ? 1u : 2u);
    }
    EXPECT_EQ(VarsFlags_CheckFlag(vars_, ONLINE_CLUB_FLAG_PROFILE), c.profile && c.matchingRuns != 0);
    if (!c.roomKinds.empty()) {
        // The room screen put its commands in and left them bare.
        EXPECT_EQ(CommCmd_GetSize(CLUB_ROOM_CMD_ANSWER), 8u);
        EXPECT_EQ(CommCmd_GetSize(CLUB_ROOM_CMD_VALUE), 4u);
        EXPECT_EQ(CommCmd_GetContext(), nullptr);
    }
}

const SessionCase kSessionCases[] = {
    { "ResultKindWithAProfileEndsAtOnceWithZero", true, true, {}, {}, 0, 0, {}, kNoMinigame, 0, 0 },
    { "ResultKindWithoutAProfileRunsTheMatching", true, false, { 8 }, {}, kUntouched, 1, {}, kNoMinigame, 0, 0 },
    { "PlainKindAlwaysRunsTheMatching", false, true, { 8 }, {}, kUntouched, 1, {}, kNoMinigame, 0, 0 },
    { "LeavingWithResultOne", true, false, { 10 }, {}, 1, 1, {}, kNoMinigame, 0, 0 },
    { "ChoiceZeroLeavesInsteadOfRereadingForEver", true, false, { 0 }, {}, kUntouched, 1, {}, kNoMinigame, 0, 0 },
    { "AChoiceAbove15Leaves", false, false, { 77 }, {}, kUntouched, 1, {}, kNoMinigame, 0, 0 },
    { "TheFacilityBattleThenBack", false, false, { 12, 8 }, {}, kUntouched, 2, {}, kNoMinigame, 0, 1 },
    { "BerryMixingRoomThenBack", false, false, { 11, 8 }, { { 1, 3 } }, kUntouched, 2, { 0 }, kNoMinigame, 0, 0 },
    { "BallTossRoomThenBack", false, false, { 13, 8 }, { { 1, 4 } }, kUntouched, 2, { 1 }, MINIGAME_BALL_TOSS + 1, 4, 0 },
    { "BounceRoomThenBack", false, false, { 14, 8 }, { { 1, 2 } }, kUntouched, 2, { 2 }, MINIGAME_BOUNCE + 1, 2, 0 },
    { "BalloonPopRoomThenBack", false, false, { 15, 8 }, { { 1, 3 } }, kUntouched, 2, { 3 }, MINIGAME_BALLOON_POP + 1, 3, 0 },
    // A room left without a choice goes back to the profile check and the
    // matching screen.
    { "ARoomWithoutAChoiceGoesBackToTheProfileCheck", true, false, { 14, 8 }, { { 0, 0 } }, kUntouched, 2, { 2 },
        kNoMinigame, 0, 0 },
};

INSTANTIATE_TEST_SUITE_P(Choices, OnlineClubChoiceTest, testing::ValuesIn(kSessionCases),
    [](const testing::TestParamInfo<SessionCase> &info) { return std::string(info.param.name); });

// A room without a choice re-runs the profile check: a profile that became
// valid meanwhile ends the result kind at once with result 0.
TEST_F(OnlineClubSessionTest, TheProfileCheckAfterARoomEndsTheResultKindOnceTheProfileIsValid)
{
    OpenWith(true);
    test::ClubMatchingScript_Set({ 11, 8 });
    OnlineClubRoom_SetStandInAnswers({ { 0, 0 } });
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 900 && FieldSystem_HasTask(fieldSystem_); ++i) {
        if (OnlineClubRoom_GetRuns() == 1) {
            test::SetOnlineProfile(save_, 99);
        }
        Frame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(test::ClubMatchingScript_GetRuns(), 1u) << "no second matching screen";
    EXPECT_EQ(Var(kResult), 0);
}

// Choice 9 prepares the online library and resets the game (the re-run
// writes its arguments and exits).
TEST_F(OnlineClubSessionTest, Choice9ResetsTheGame)
{
    test::TempDir dir;
    const std::string probe = dir.path() + "/argv.txt";
    const test::ChildResult child = test::ForkRun([&]() -> int {
        OpenWith(false);
        test::ClubMatchingScript_Set({ 9 });
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        for (int i = 0; i < 900; ++i) {
            Frame();
        }
        return 3;
    }, 120);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(test::PathExists(probe)) << "the reset ran the program again";
}

struct PartnerCase {
    u8 own;
    u8 candidate;
    u32 index;
    u32 matches;
};

// The pairs are one way and never a code with itself; an index past the
// block's 32 candidates answers 0.
TEST(OnlineClubPartner, OnlyTheListedPairsMatchAndAnIndexPastTheBlockAnswers0)
{
    test::ResetGameHeaps();
    ASSERT_NE(CommState_StartOnlineClub(nullptr, ONLINE_CLUB_WORK_SIZE), nullptr);
    auto *block = static_cast<u8 *>(CommState_GetWorkBlock());
    const PartnerCase cases[] = {
        { 12, 5, 0, 1 }, { 16, 1, 31, 1 }, { 27, 26, 7, 1 }, { 19, 18, 2, 1 },
        { 5, 12, 0, 0 }, { 12, 12, 0, 0 }, { 28, 28, 3, 0 }, { 12, 6, 0, 0 },
        { 12, 5, 32, 0 }, { 12, 5, 0xFFFFFFFF, 0 },
    };
    for (const PartnerCase &c : cases) {
        std::memset(block, 0, ONLINE_CLUB_WORK_SIZE);
        block[ONLINE_STATUS_CODE_AT] = c.own;
        if (c.index < ONLINE_CLUB_CANDIDATES) {
            block[(c.index + 1) * ONLINE_STATUS_SIZE + ONLINE_STATUS_CODE_AT] = c.candidate;
        }
        EXPECT_EQ(OnlineClub_IsMatchingPartner(c.index), c.matches)
            << int(c.own) << " with " << int(c.candidate) << " at " << c.index;
    }
    CommState_Destroy();
    EXPECT_EQ(OnlineClub_IsMatchingPartner(0), 0u) << "no work block";
}

std::vector<u8> sPublished;
u32 CapturePublished(const void *data, u32 size)
{
    const u8 *b = static_cast<const u8 *>(data);
    sPublished.assign(b, b + size);
    return 1;
}

TEST(OnlineClubPresence, TheRecordCarriesTheTrainersValuesAndCode28AndIsPublished)
{
    OnlineMatchLibrary library = OnlineMatch_RealLibrary();
    library.putOwnStatusData = CapturePublished;
    OnlineMatch_SetLibraryForTests(&library);
    sPublished.clear();
    test::ResetGameHeaps();
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    OnlineStatusRecord *record = OnlineStatus_New(info, HEAP_ID_APPLICATION);
    ASSERT_NE(record, nullptr);
    u8 expected[ONLINE_STATUS_SIZE] = {};
    expected[24] = static_cast<u8>(TrainerInfo_GetGameVersion(info));
    expected[25] = static_cast<u8>(TrainerInfo_GetLanguage(info));
    expected[27] = 28;
    expected[29] = static_cast<u8>(TrainerInfo_GetAppearance(info));
    expected[30] = static_cast<u8>(TrainerInfo_GetGender(info));
    EXPECT_EQ(std::memcmp(record->bytes, expected, sizeof expected), 0);
    ASSERT_EQ(sPublished.size(), sizeof expected) << "published through the match context";
    EXPECT_EQ(std::memcmp(sPublished.data(), expected, sizeof expected), 0);
    OnlineStatus_Free(record);
    OnlineMatch_SetLibraryForTests(nullptr);
}

} // namespace

namespace {

// Choices 1-6 start the club's link battle: single (type 5) or double (7),
// level 50, 100 or free, with the matching screen's value. Each start is
// seen in a forked run (no partner answers the battle there).
TEST_F(OnlineClubSessionTest, BattleChoicesStartTheClubBattleOfTheirKindAndLevel)
{
    struct Case {
        u32 choice;
        u32 battleType;
        u32 level;
    };
    const Case cases[] = { { 1, 5, 50 }, { 2, 5, 100 }, { 3, 5, 0 }, { 4, 7, 50 }, { 5, 7, 100 }, { 6, 7, 0 } };
    for (const Case &c : cases) {
        const test::ChildResult child = test::ForkRun([&]() -> int {
            OpenWith(false);
            test::ClubMatchingScript_Set({ c.choice, ONLINE_CLUB_CHOICE_LEAVE }, 7);
            const u32 starts = BattleStart_GetLog()->starts;
            ScriptManager_Start(fieldSystem_, 100, nullptr);
            for (int i = 0; i < 600 && BattleStart_GetLog()->starts == starts; ++i) {
                Frame();
            }
            std::printf("starts %u type %u level %u\n", BattleStart_GetLog()->starts - starts,
                BattleStart_GetLog()->battleType, BattleStart_GetLog()->level);
            std::fflush(stdout);
            return 0;
        }, 120);
        char expected[64];
        std::snprintf(expected, sizeof expected, "starts 1 type %u level %u\n", c.battleType, c.level);
        EXPECT_TRUE(child.exited) << child.output;
        EXPECT_NE(child.output.find(expected), std::string::npos) << "choice " << c.choice << ":\n" << child.output;
    }
}

} // namespace

namespace {

// The matching screen's part of the club's link, as the real screen plays
// it: on its first run it starts the link (the map is closed by then, so
// heap 49 fits beside the field's heaps) and shows the choice once the
// link logged in and is matching; on a later run it notes what the
// activity left and ends the link before the player leaves.
SaveData *sClubSave;
u32 sModes[2];
bool sEnding;
bool sHeapBesideNoMap;

bool HoldForTheClubLink(u32 run)
{
    if (run == 1) {
        if (CommState_Exists() == 0 && CommState_StartOnlineClub(sClubSave, ONLINE_CLUB_WORK_SIZE) == nullptr) {
            return true;
        }
        // A first login's roster save, which the real screen makes.
        bool joining = false;
        onlinetest::ClubJoinStep(0, &joining);
        if (CommState_GetState() != CommStateId::Matching) {
            return false;
        }
        sModes[0] = Comm_GetOnlineTransferMode();
        sHeapBesideNoMap = Heap_Exists(COMM_ONLINE_HEAP_ID) && !Heap_Exists(HEAP_ID_FIELD_MAP);
        return true;
    }
    if (CommState_Exists() != 0) {
        if (!sEnding) {
            sModes[1] = Comm_GetOnlineTransferMode();
            sEnding = true;
            CommState_EndOnline();
        }
        return false;
    }
    return true;
}

// Choice 12 starts the facility battle with the link's transfer mode 0 on
// a club link logged in at tools/online-service; a room left without a
// choice leaves the mode as it was. The map is open again at the end.
TEST_F(OnlineClubSessionTest, TheFacilityBattleStartsWithTransferMode0OnTheClubsLink)
{
    struct Case {
        std::vector<u32> choices;
        u32 modeAfter;
    };
    const Case cases[] = { { { 12, ONLINE_CLUB_CHOICE_LEAVE }, 0 }, { { 11, ONLINE_CLUB_CHOICE_LEAVE }, 1 } };
    for (const Case &c : cases) {
        onlinetest::Records records;
        onlinetest::MakeRecords(&records, 1);
        auto service = onlinetest::StartLinkService();
        ASSERT_TRUE(service->Ready());
        auto field = [&]() -> int {
            if (onlinetest::StartOnlineParts(0)) {
                OpenWith(false);
                onlinetest::FillRoster(save_, 0, 1, records);
                test::ClubMatchingScript_Set(c.choices);
                OnlineClubRoom_SetStandInAnswers({ { 0, 0 } });
                sClubSave = save_;
                sModes[0] = sModes[1] = 99;
                sEnding = false;
                sHeapBesideNoMap = false;
                test::ClubMatchingScript_SetHold(HoldForTheClubLink);
                ScriptManager_Start(fieldSystem_, 100, nullptr);
                bool mapClosed = false;
                test::WaitUntil([&] {
                    // The login's 3,600 frames at the game's pace.
                    if (CommState_GetState() == CommStateId::OnlineLogin) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(16));
                    }
                    // The main loop's link update, which the field's frame leaves out.
                    Comm_Update();
                    Frame();
                    mapClosed = mapClosed || !FieldSystem_IsMapProcessRunning(fieldSystem_);
                    return !FieldSystem_HasTask(fieldSystem_) && FieldSystem_IsMapActive(fieldSystem_);
                }, 30000);
                std::printf("state %d\n", static_cast<int>(CommState_GetState()));
                std::printf("facility room ran %u\n", Var(kRoomRan));
                std::printf("modes %u %u runs %u link %u map %d after %u closed %d heap 49 %d\n", sModes[0],
                    sModes[1], test::ClubMatchingScript_GetRuns(), CommState_Exists(),
                    FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0, Var(kAfter), mapClosed ? 1 : 0,
                    sHeapBesideNoMap ? 1 : 0);
                std::fflush(stdout);
            }
            return 0;
        };
        const auto results = test::ForkRunSideBySide({ field }, 120);
        ASSERT_EQ(results.size(), 1u);
        char expected[96];
        std::snprintf(expected, sizeof expected, "modes 1 %u runs 2 link 0 map 1 after 1 closed 1 heap 49 1\n", c.modeAfter);
        EXPECT_TRUE(results[0].exited) << results[0].output;
        EXPECT_NE(results[0].output.find(expected), std::string::npos)
            << "choice " << c.choices[0] << ":\n" << results[0].output;
        // Choice 12 is the facility's: FacilityApp_Start ran room 14.
        EXPECT_NE(results[0].output.find(c.modeAfter == 0 ? "facility room ran 14\n" : "facility room ran 0\n"),
            std::string::npos) << results[0].output;
    }
}

} // namespace
