// Two to four consoles linked over the emulated wireless enter one contest: each
// creates its own record (its computer entrants drawn on its own), starts
// the link's exchange and waits for it as the hall's script does. Both
// must elect link id 0, end with the same contest contents, and show each
// player's profile name in that player's slot; the photo exchange then
// gives both the same four photos. A partner that vanishes
// during the exchange leaves the other with the link error, not a hang.
#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/contests/contest_channel.h"
#include "game/contests/contest_link.h"
#include "game/contests/dance_round.h"
#include "game/contests/results_screen.h"
#include "game/contests/visual_round.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/voice_record.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "sim/sim_net.h"
#include "support/acting_panel_driver.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/contest_hall_scene.h"
#include "support/dress_up_data.h"
#include "support/scene_field.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

#define CHECK(cond)                                                           \
    do {                                                                      \
        if (!(cond)) {                                                        \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);          \
            std::fflush(stdout);                                              \
            return 1;                                                         \
        }                                                                     \
    } while (0)

constexpr u32 kService = 7;
const char *const kNames[4] = { "host", "child1", "child2", "child3" };
const char *const kProfileNames[4] = { "ANNA", "BERT", "CARL", "DORA" };
u32 sPlayers = 2;

u32 sPolls;

bool ProfilesKnown()
{
    for (u32 i = 0; i < Comm_GetConnectedCount(); i++) {
        if (CommInfo_GetPlayerProfile(i) == nullptr) {
            return false;
        }
    }
    return true;
}

// What the counter's link does before the contest: the parent relays
// every player's info, a child sends its own until it knows everyone.
void InfoDuties()
{
    if (CommState_IsLinkRunning() == 0) {
        return;
    }
    if (Comm_GetCurrentNetId() == 0) {
        CommInfo_RelayAll();
    }
    if (!ProfilesKnown() && sPolls++ % 60 == 0) {
        CommInfo_SendOwnInfo();
    }
}

Process *sProcess;
bool sEnded;
bool sRounds;
bool sActing;
bool sDance;
u32 sFrames;
// Each console's player on its own acting panel, and what it saw.
test::ActingPanelPlayer *sPanelPlayer;
u16 sTurnStates;
std::string sActingLog;

// Each turn state shown: every slot's move and judge as the turn ended.
void NoteActingTurn()
{
    const ContestActingRoundData *data = ContestActingRound_GetRunning();
    if (data == nullptr || data->shown.commands[ACTING_CMD_TURN_STATE] == sTurnStates) {
        return;
    }
    sTurnStates = data->shown.commands[ACTING_CMD_TURN_STATE];
    std::ostringstream out;
    out << "turn state " << sTurnStates << ":";
    for (const ContestJudgingRow &row : data->turnState.finalBlock.rows) {
        out << " " << row.move << "/" << static_cast<u32>(row.judge);
    }
    out << " order";
    for (u8 slot : data->turnState.order) {
        out << " " << static_cast<u32>(slot);
    }
    out << " totals";
    for (s16 total : data->turnState.totals) {
        out << " " << total;
    }
    sActingLog += out.str() + "\n";
}

void Frame()
{
    sFrames++;
    InfoDuties();
    if (sPanelPlayer != nullptr) {
        const ContestActingRoundData *data = ContestActingRound_GetRunning();
        test::HoldButtons(sPanelPlayer->Next(data != nullptr ? data->panel : nullptr));
        NoteActingTurn();
    }
    if (sDance) {
        // Presses right now and then while the own contestant may dance.
        ContestDanceRoundWork *round = ContestDanceRound_GetRunning();
        bool press = false;
        if (round != nullptr && round->turnTask != nullptr && round->segmentStart > 0) {
            const bool leads = round->turn.leader == round->manager->ownId;
            press = DanceTurn_InputOpen(leads, DanceRound_Elapsed(round), round->state.segment, round->state.beat, 0, 1)
                && sFrames % 23 == 0;
        }
        test::HoldButtons(press ? std::vector<SimButton> { SIM_BUTTON_RIGHT } : std::vector<SimButton> {});
    }
    Input_Update();
    if (sProcess != nullptr && !sEnded) {
        sEnded = Process_Run(sProcess) != 0;
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    if (sRounds) {
        BlendFade_Update();
        Sound_Update();
    }
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
}

bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Frame();
    }
    return true;
}

u32 Fnv(const void *data, u32 size)
{
    u32 h = 2166136261u;
    for (u32 i = 0; i < size; i++) {
        h = (h ^ static_cast<const u8 *>(data)[i]) * 16777619u;
    }
    return h;
}

// Everything the exchange makes equal, in text.
std::string Contents(const ContestManager *m)
{
    std::ostringstream out;
    out << "host " << static_cast<u32>(m->hostId) << " theme " << static_cast<u32>(m->theme) << " players "
        << static_cast<u32>(m->playerCount) << " head judge " << static_cast<u32>(m->headJudgeSlot) << "\n";
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        out << "slot " << s << ": creature " << Fnv(m->creatures[s], sizeof(CreatureRecord)) << " entrant "
            << Fnv(m->entrants[s].bytes, CONTEST_ENTRANT_ROW) << " recording "
            << Fnv(m->recordings[s], sizeof(VoiceRecording)) << " name " << test::ContestText(m->names[s])
            << " gender " << static_cast<u32>(m->gender[s]) << " ai " << static_cast<u32>(m->aiLevel[s])
            << " ribbon " << static_cast<u32>(m->ribbonLevel[s]) << " object " << m->trainerObject[s] << "\n";
    }
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        out << "judge " << j << ": " << Fnv(m->judges[j].bytes, CONTEST_JUDGE_ROW) << "\n";
    }
    return out.str();
}

struct Console {
    SaveData *save = nullptr;
    CreatureRecord creature {};
    TrainerInfo player {};
    ContestManager *contest = nullptr;
};

int StartLinked(const std::string &base, u32 id, Console &c)
{
    const std::string dir = base + "/" + kNames[id];
    test::StartGameNetConsole(dir, kNames[id], "98e2557004", static_cast<int>(id), id == 0 ? "--net-host" : "--net-client");
    Input_Init();
    Clock_Init();
    CHECK(Heap_Create(HEAP_ID_APPLICATION, CONTEST_PARENT_HEAP, 0x20000) == 1);
    test::WriteCreatureKindArchives({});
    if (sRounds) {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        banks.merge(test::ContestMessageBanks());
        test::WriteSceneData({}, test::SceneTexts(), {}, banks);
        test::WriteDressUpScene({ 25 });
        test::WriteContestArchive(test::ContestHallVisualData());
        test::WriteContestGraphicsArchives();
        test::WriteContestResultsArchives({ 25 });
        if (sActing) {
            // Move 10 e + c has contest effect e and category c.
            std::vector<test::Bytes> moves;
            for (u32 m = 0; m < 470; ++m) {
                moves.push_back(test::MoveRecord({ .pp = 10, .contestEffect = static_cast<u8>(m / 10),
                    .contestCategory = static_cast<u8>(m % 10) }));
            }
            test::WriteGameArchive(9, moves);
        }
    } else {
        test::WriteContestArchive(test::DefaultContestData(25));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::ContestMessageBanks());
    }
    c.save = SaveData_Init();
    CHECK(c.save != nullptr);
    test::Codes name = test::GameChars(kProfileNames[id]);
    name.push_back(CHAR_END);
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(c.save), name.data());
    SaveData_GetTrainerInfo(c.save)->gender = static_cast<u8>(id);
    if (id == 0) {
        CommState_StartParent(c.save, kService, 0, nullptr);
        test::Touch(base + "/host_up");
    } else {
        CommState_StartChild(c.save, kService, 0, nullptr);
        CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && Comm_GetConnectedCount() == sPlayers; }, 60000));
    CHECK(FramesUntil(ProfilesKnown, 30000));
    // As the counter leaves it: a lost partner is the main loop's link error.
    CommState_SetErrorCheck(1, 1);
    // A different own name: the profile's is the one shown.
    c.creature = test::MakeCreature({ .species = static_cast<u16>(25) });
    // Each player's own moves: the host 50 and 11, the guests 30 and 12.
    for (u32 m = 0; m < 2; ++m) {
        u32 move = id == 0 ? (m == 0 ? 50 : 11) : (m == 0 ? 30 : 12);
        Creature_SetValue(&c.creature, CREATURE_VALUE_MOVE_1 + m, &move);
    }
    const ContestStartArgs args { 0, 0, static_cast<u8>(sDance ? 1 : 0), 0, 0, 0, &c.creature, nullptr, &c.player, nullptr, nullptr, c.save,
        nullptr };
    c.contest = ContestManager_Create(&args);
    CHECK(c.contest != nullptr);
    CHECK(ContestLink_Start(c.contest) == 1);
    return 0;
}

void EndLinked(Console &c)
{
    ContestManager_Delete(c.contest);
    CommState_End();
    FramesUntil([] { return CommState_Exists() == 0; }, 10000);
    SIM_Net_Shutdown();
}

std::string Scores(const ContestManager *m, const char *when)
{
    std::ostringstream out;
    out << when << ":";
    for (const ContestScore &score : m->scores) {
        out << " " << score.condition << "/" << score.accessoryPoints << "/" << score.danceScore << "/"
            << score.actingScore << " placing " << static_cast<u32>(score.placing) << ";";
    }
    out << "\n";
    return out.str();
}

bool AllMarked(const std::string &base, const std::string &mark)
{
    for (u32 other = 0; other < sPlayers; other++) {
        if (!test::PathExists(base + "/" + kNames[other] + "_" + mark)) {
            return false;
        }
    }
    return true;
}

bool sGuestLast;

// The running round's channel, whichever round it is.
const ContestChannel *RoundChannel(const ContestManager *m)
{
    if (m->roundWork == nullptr) {
        return nullptr;
    }
    switch (m->roundKind) {
    case CONTEST_ROUND_VISUAL:
        return &static_cast<const ContestVisualRoundWork *>(m->roundWork)->channel;
    case CONTEST_ROUND_RESULTS:
        return &static_cast<const ContestResultsWork *>(m->roundWork)->channel;
    default:
        return nullptr;
    }
}

// The host enters first; the guest only once the host's first message
// has left and had time to arrive, as a slower machine would.
int EnterAfterTheHost(const std::string &base, u32 id, Console &c, const ProcessTemplate *round, const char *name)
{
    const std::string sent = base + "/" + name + "_sent";
    if (id == 0) {
        sProcess = Process_Create(round, c.contest, HEAP_ID_APPLICATION);
        CHECK(sProcess != nullptr);
        CHECK(FramesUntil(
            [&] {
                const ContestChannel *channel = RoundChannel(c.contest);
                return sEnded || (channel != nullptr && channel->usedIds != 0 && channel->outPending == 0);
            },
            30000));
        CHECK(!sEnded);
        test::Touch(sent);
        return 0;
    }
    CHECK(FramesUntil([&] { return test::PathExists(sent); }, 60000));
    u32 frames = 0;
    FramesUntil([&] { return ++frames > 30; }, 10000);
    sProcess = Process_Create(round, c.contest, HEAP_ID_APPLICATION);
    CHECK(sProcess != nullptr);
    return 0;
}

// Guests are in the round before the host sends its first step (or, with
// sGuestLast, after it).
int RunLinkedRound(const std::string &base, u32 id, Console &c, const ProcessTemplate *round, const char *name)
{
    const std::string in = std::string(name) + "_in";
    if (sGuestLast) {
        CHECK(EnterAfterTheHost(base, id, c, round, name) == 0);
    } else if (id != 0) {
        sProcess = Process_Create(round, c.contest, HEAP_ID_APPLICATION);
        CHECK(sProcess != nullptr);
        CHECK(FramesUntil([&] { return c.contest->roundWork != nullptr || sEnded; }, 30000));
    }
    if (!sGuestLast) {
        test::Touch(base + "/" + kNames[id] + "_" + in);
        CHECK(FramesUntil([&] { return AllMarked(base, in); }, 60000));
    }
    if (id == 0 && !sGuestLast) {
        sProcess = Process_Create(round, c.contest, HEAP_ID_APPLICATION);
        CHECK(sProcess != nullptr);
    }
    if (!FramesUntil([] { return sEnded || Comm_HasError() != 0; }, 120000)) {
        const ContestVisualRoundWork *v = ContestVisualRound_GetRunning();
        if (v != nullptr) {
            std::printf("%s: visual step %u sub %u acks %u pending %u in %u%u own %u host %u linked %u ended %u\n",
                kNames[id], v->step, v->stepState.subState, v->channel.ackCount, v->channel.outPending,
                v->channel.inPresent[0], v->channel.inPresent[1], v->channel.ownId, v->channel.hostId,
                v->channel.isLinked, v->ended);
        }
        std::printf("%s: the %s round did not end\n", kNames[id], name);
        return 1;
    }
    CHECK(Comm_HasError() == 0);
    Process_Free(sProcess);
    sProcess = nullptr;
    sEnded = false;
    return 0;
}

int BodyExchange(const std::string &base, u32 id)
{
    Console c;
    CHECK(StartLinked(base, id, c) == 0);
    const u32 firstFrame = sFrames;
    const auto started = std::chrono::steady_clock::now();
    CHECK(FramesUntil([&] { return ContestLink_IsTaskDone(c.contest) || Comm_HasError() != 0; }, 60000));
    std::printf("%s: the exchange of %u players took %u frames, %lld ms\n", kNames[id], sPlayers, sFrames - firstFrame,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started).count()));
    CHECK(Comm_HasError() == 0);
    const u32 own = c.contest->ownId;
    CHECK(own < sPlayers && own == Comm_GetCurrentNetId());
    CHECK(c.contest->dressUpLink.linked == 1 && c.contest->dressUpLink.hostId == 0
        && c.contest->dressUpLink.players == sPlayers && c.contest->dressUpLink.ownId == own);
    // A guest's clock goes nowhere; the host's reaches both.
    CHECK(ContestLink_ReportTime(&c.contest->dressUpLink, 42) == (own == 0 ? 1u : 0u));
    CHECK(FramesUntil([&] { return c.contest->dressUpLink.seconds == 42; }, 20000));
    // Each console's dressed photo, then the photo exchange the flow starts after the dressing.
    ContestPhoto *photo = c.contest->photos[own];
    if (sRounds) {
        ContestManager_ResetPhotos(c.contest);
        ContestPhoto_SetBackdrop(photo, 1 + own);
    } else {
        photo->magic = DRESS_UP_PHOTO_TAKEN;
        std::memset(photo->contents, static_cast<int>(0x40 + own), sizeof photo->contents);
    }
    ContestLink_StartPhotoExchange(c.contest);
    CHECK(!ContestLink_IsTaskDone(c.contest));
    CHECK(FramesUntil([&] { return ContestLink_IsTaskDone(c.contest) || Comm_HasError() != 0; }, 60000));
    CHECK(Comm_HasError() == 0);
    for (u32 p = 0; p < sPlayers; p++) {
        CHECK(sRounds ? ContestPhoto_GetBackdrop(c.contest->photos[p]) == 1 + p
                      : c.contest->photos[p]->magic == DRESS_UP_PHOTO_TAKEN && c.contest->photos[p]->contents[7] == 0x40 + p);
    }
    std::string contents = Contents(c.contest);
    for (u32 p = 0; p < CONTEST_SLOTS; p++) {
        contents += "photo " + std::to_string(p) + ": " + std::to_string(Fnv(c.contest->photos[p], sizeof(ContestPhoto))) + "\n";
    }
    if (sActing) {
        // Each chooses on its own panel: the host by touch for judge 1, guests by keys for judge 2.
        test::ActingPanelPlayer player(id == 0 ? 1 : 2, id != 0);
        sPanelPlayer = &player;
        sTurnStates = 0;
        sActingLog.clear();
        const int ran = RunLinkedRound(base, id, c, &ContestActingRound, "acting");
        sPanelPlayer = nullptr;
        test::HoldButtons({});
        CHECK(ran == 0);
        contents += sActingLog;
        // The host keeps the acting scores; the results give them to every machine.
        CHECK(RunLinkedRound(base, id, c, &ContestResults, "results") == 0);
        contents += Scores(c.contest, "after the results");
    } else if (sDance) {
        CHECK(RunLinkedRound(base, id, c, &ContestDanceRound, "dance") == 0);
        test::HoldButtons({});
        // Every machine applies every move: the scores agree before the results too.
        contents += Scores(c.contest, "after the dance round");
        CHECK(RunLinkedRound(base, id, c, &ContestResults, "results") == 0);
        contents += Scores(c.contest, "after the results");
    } else if (sRounds) {
        // Only the host judges during the round; the results give every machine the scores.
        CHECK(RunLinkedRound(base, id, c, &ContestVisualRound, "visual") == 0);
        CHECK(RunLinkedRound(base, id, c, &ContestResults, "results") == 0);
        contents += Scores(c.contest, "after the results");
    }
    test::WriteFile(base + "/" + kNames[id] + "_contents.txt", contents);
    test::Touch(base + "/" + kNames[id] + "_done");
    CHECK(FramesUntil(
        [&] {
            for (u32 other = 0; other < sPlayers; other++) {
                if (!test::PathExists(base + "/" + kNames[other] + "_done")) {
                    return false;
                }
            }
            return true;
        },
        60000));
    EndLinked(c);
    return 0;
}

// The child leaves without a word once the names are in.
int BodyVanish(const std::string &base, u32 id)
{
    Console c;
    CHECK(StartLinked(base, id, c) == 0);
    if (id == 1) {
        CHECK(FramesUntil([&] { return c.contest->linkState >= 24 || ContestLink_IsTaskDone(c.contest); }, 60000));
        std::fflush(stdout);
        std::_Exit(0);
    }
    CHECK(FramesUntil([&] { return Comm_HasError() != 0 || CommState_GetErrorKind() != 0; }, 90000));
    CHECK(!ContestLink_IsTaskDone(c.contest));
    // What was copied before the partner left stays sound.
    CHECK(c.contest->linkState >= 20);
    EndLinked(c);
    test::Touch(base + "/host_survived");
    return 0;
}

// Both enter the visual round; the guest leaves without a word amid it.
int BodyVanishInRound(const std::string &base, u32 id)
{
    Console c;
    CHECK(StartLinked(base, id, c) == 0);
    CHECK(FramesUntil([&] { return ContestLink_IsTaskDone(c.contest) || Comm_HasError() != 0; }, 60000));
    CHECK(Comm_HasError() == 0);
    ContestManager_ResetPhotos(c.contest);
    if (id == 1) {
        sProcess = Process_Create(&ContestVisualRound, c.contest, HEAP_ID_APPLICATION);
        CHECK(sProcess != nullptr);
        CHECK(FramesUntil([&] { return c.contest->roundWork != nullptr; }, 30000));
        test::Touch(base + "/child1_visual_in");
        u32 frames = 0;
        FramesUntil([&] { return ++frames > 200 || sEnded; }, 30000);
        std::fflush(stdout);
        std::_Exit(0);
    }
    CHECK(FramesUntil([&] { return test::PathExists(base + "/child1_visual_in"); }, 60000));
    sProcess = Process_Create(&ContestVisualRound, c.contest, HEAP_ID_APPLICATION);
    CHECK(sProcess != nullptr);
    CHECK(FramesUntil([&] { return Comm_HasError() != 0 || CommState_GetErrorKind() != 0; }, 90000));
    CHECK(!sEnded);
    // The round goes as the error screen's reset would take it: freed with the record.
    Process_Free(sProcess);
    sProcess = nullptr;
    EndLinked(c);
    test::Touch(base + "/host_survived");
    return 0;
}

// The fuzz peer's table: the contest's sizes where they are fixed (a
// partner that breaks those breaks the link's framing, which the link's own
// tests cover), every other row of any size, and nothing handled.
u32 SizeTen()
{
    return 10;
}
u32 SizeEight()
{
    return 8;
}
const CommCmdEntry kFuzzTable[16] = {
    { nullptr, CommCmd_SizeZero, nullptr },
    { nullptr, CommCmd_SizeZero, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, SizeTen, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, SizeEight, nullptr },
    { nullptr, SizeEight, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
};

bool sFuzzInRound;

// Frames of hostile contest commands, then gone without a word: wrong
// sizes (up to the large inboxes' size and past it), slots 0-255, names
// without an end, creatures whose sums fail, one message many times over,
// floods of round acknowledgements.
int FuzzPartner(const std::string &base, Console &c)
{
    if (sFuzzInRound) {
        CHECK(FramesUntil([&] { return ContestLink_IsTaskDone(c.contest) || Comm_HasError() != 0; }, 60000));
        CHECK(Comm_HasError() == 0);
        CHECK(FramesUntil([&] { return test::PathExists(base + "/host_visual_in"); }, 60000));
    }
    CommCmd_SetTable(kFuzzTable, 16, nullptr);
    std::mt19937 random(188);
    std::vector<u8> repeated(237, 0xFF);
    u32 sent = 0;
    u32 frame = 0;
    for (; frame < 900; frame++) {
        for (u32 n = 0; n < 3; n++) {
            const u32 command = 22 + random() % 16;
            u32 size = CommCmd_GetSize(command);
            if (size == COMM_SIZE_VARIABLE) {
                const u32 sizes[] = { 0, 1, 3, 4, 5, 7, 8, 9, 19, 20, 21, 48, 49, 152, 153, 236, 237, 512, 513, 608,
                    944, 1005, 1023, 1024, 1100 };
                size = sizes[random() % std::size(sizes)];
            }
            std::vector<u8> data(size);
            for (u8 &b : data) {
                b = static_cast<u8>(random());
            }
            const u32 kind = random() % 6;
            if (kind == 0 && size >= 8) {
                // A round message whose header names a step far out of range, or an acknowledgement.
                data[0] = static_cast<u8>(random() % 3);
            } else if (kind == 1) {
                // The same creature message again and again.
                data = repeated;
                data.back() = static_cast<u8>(random() % 6);
            }
            if (kind == 1) {
                sent += Comm_SendCommand(27, data.data(), static_cast<u32>(data.size()));
            } else {
                sent += Comm_SendCommand(command, data.empty() ? nullptr : data.data(), size);
            }
        }
        Frame();
        if (Comm_HasError() != 0) {
            break;
        }
    }
    std::printf("fuzz peer sent %u commands in %u frames, link error %u\n", sent, frame, Comm_HasError());
    std::fflush(stdout);
    test::Touch(base + "/fuzz_done");
    std::_Exit(0);
}

// Whatever a partner sent, the record holds what it can hold.
int CheckRecordSound(const ContestManager *m)
{
    CHECK(m->playerCount >= 1 && m->playerCount <= CONTEST_SLOTS);
    CHECK(m->hostId < CONTEST_SLOTS && m->ownId == 0);
    CHECK(m->headJudgeSlot < CONTEST_JUDGES);
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        CHECK(m->names[s] == nullptr || String_GetLength(m->names[s]) <= CONTEST_NAME_LENGTH);
        CHECK(m->creatures[s] != nullptr);
    }
    return 0;
}

// The host exchanges (and, with sFuzzInRound, plays the visual round)
// with a partner that turns hostile: it must end with the link error, its
// record sound and its save as it was.
int BodyFuzzed(const std::string &base, u32 id)
{
    Console c;
    CHECK(StartLinked(base, id, c) == 0);
    if (id != 0) {
        return FuzzPartner(base, c);
    }
    std::vector<u8> saved(reinterpret_cast<const u8 *>(SaveData_GetTrainerInfo(c.save)),
        reinterpret_cast<const u8 *>(SaveData_GetTrainerInfo(c.save)) + sizeof(TrainerInfo));
    if (sFuzzInRound) {
        CHECK(FramesUntil([&] { return ContestLink_IsTaskDone(c.contest) || Comm_HasError() != 0; }, 60000));
        CHECK(Comm_HasError() == 0);
        ContestManager_ResetPhotos(c.contest);
        sProcess = Process_Create(&ContestVisualRound, c.contest, HEAP_ID_APPLICATION);
        CHECK(sProcess != nullptr);
        CHECK(FramesUntil([&] { return c.contest->roundWork != nullptr; }, 30000));
        test::Touch(base + "/host_visual_in");
    }
    CHECK(FramesUntil([&] { return Comm_HasError() != 0 || CommState_GetErrorKind() != 0; }, 120000));
    CHECK(test::PathExists(base + "/fuzz_done") || Comm_HasError() != 0);
    CHECK(CheckRecordSound(c.contest) == 0);
    CHECK(std::memcmp(saved.data(), SaveData_GetTrainerInfo(c.save), saved.size()) == 0);
    if (sProcess != nullptr) {
        Process_Free(sProcess);
        sProcess = nullptr;
        sEnded = false;
    }
    EndLinked(c);
    test::Touch(base + "/host_survived");
    return 0;
}

std::vector<test::ChildResult> RunGroup(const std::string &base, int (*body)(const std::string &, u32), u32 players)
{
    sPlayers = players;
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] { return body(base, 0); });
    for (u32 id = 1; id < players; id++) {
        bodies.push_back([&, id]() -> int {
            if (!test::WaitUntil([&] { return test::PathExists(base + "/host_up"); }, 60000)) {
                return 2;
            }
            return body(base, id);
        });
    }
    return test::ForkRunSideBySide(bodies, 300);
}

TEST(ContestExchangeNet, TwoConsolesElectLinkIdZeroAndHoldTheSameContest)
{
    test::TempDir root;
    const std::string base = root.path();
    const std::vector<test::ChildResult> results = RunGroup(base, BodyExchange, 2);
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        ASSERT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    const std::string host = test::ReadFile(base + "/host_contents.txt");
    const std::string child = test::ReadFile(base + "/child1_contents.txt");
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(host, child);
    EXPECT_NE(host.find("host 0 "), std::string::npos) << host;
    EXPECT_NE(host.find("name ANNA gender 0"), std::string::npos) << host;
    EXPECT_NE(host.find("name BERT gender 1"), std::string::npos) << host;
    std::printf("%s", host.c_str());
}

// Two consoles play the visual round in step (round messages through
// command 24 into the running round's channel) and see the same results.
TEST(ContestExchangeNet, TwoConsolesPlayTheVisualRoundAndTheResultsInStep)
{
    test::TempDir root;
    const std::string base = root.path();
    sRounds = true;
    const std::vector<test::ChildResult> results = RunGroup(base, BodyExchange, 2);
    sRounds = false;
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    const std::string host = test::ReadFile(base + "/host_contents.txt");
    ASSERT_NE(host.find("after the results"), std::string::npos) << host;
    EXPECT_EQ(test::ReadFile(base + "/child1_contents.txt"), host);
    EXPECT_NE(host.find("placing 3"), std::string::npos) << "four different placings";
    std::printf("%s", host.c_str());
}

// The guest enters each round only after the host's first message of it
// has arrived: the message waits for the round and both play in step.
TEST(ContestExchangeNet, AGuestEnteringAfterTheHostsFirstMessageStillPlaysInStep)
{
    test::TempDir root;
    const std::string base = root.path();
    sRounds = true;
    sGuestLast = true;
    const std::vector<test::ChildResult> results = RunGroup(base, BodyExchange, 2);
    sRounds = false;
    sGuestLast = false;
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    const std::string host = test::ReadFile(base + "/host_contents.txt");
    ASSERT_NE(host.find("after the results"), std::string::npos) << host;
    EXPECT_EQ(test::ReadFile(base + "/child1_contents.txt"), host);
    EXPECT_NE(host.find("placing 3"), std::string::npos) << "four different placings";
}

// Linked mode 0: each player chooses its move and judge on its own acting
// panel, the host's reply handler stores both choices, and both machines
// go through the same turns to the same acting scores.
TEST(ContestExchangeNet, TwoConsolesActOnTheirOwnPanelsAndEndWithTheSameActingScores)
{
    test::TempDir root;
    const std::string base = root.path();
    sRounds = true;
    sActing = true;
    const std::vector<test::ChildResult> results = RunGroup(base, BodyExchange, 2);
    sRounds = false;
    sActing = false;
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    const std::string host = test::ReadFile(base + "/host_contents.txt");
    ASSERT_NE(host.find("after the results"), std::string::npos) << host;
    EXPECT_EQ(host.find("/0 placing"), std::string::npos) << "every slot has an acting score";
    EXPECT_EQ(test::ReadFile(base + "/child1_contents.txt"), host);
    std::printf("%s", host.c_str());
    // Four turns, and in each the host's slot 0 acted before judge 1 and the guest's slot 1 before judge 2.
    std::istringstream lines(host);
    std::string line;
    u32 turns = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("turn state ", 0) != 0) {
            continue;
        }
        std::istringstream words(line.substr(line.find(':') + 1));
        std::string row0;
        std::string row1;
        words >> row0 >> row1;
        EXPECT_TRUE(row0 == "50/1" || row0 == "11/1") << line;
        EXPECT_TRUE(row1 == "30/2" || row1 == "12/2") << line;
        turns++;
    }
    EXPECT_GE(turns, 4u) << host;
}

// Mode 1 through the real exchange: both dance the linked round (moves
// by command 25) and the results give both the same dance scores.
TEST(ContestExchangeNet, TwoConsolesDanceTheLinkedRoundAndEndWithTheSameScores)
{
    test::TempDir root;
    const std::string base = root.path();
    sRounds = true;
    sDance = true;
    const std::vector<test::ChildResult> results = RunGroup(base, BodyExchange, 2);
    sRounds = false;
    sDance = false;
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    const std::string host = test::ReadFile(base + "/host_contents.txt");
    ASSERT_NE(host.find("after the dance round"), std::string::npos) << host;
    ASSERT_NE(host.find("after the results"), std::string::npos) << host;
    EXPECT_EQ(test::ReadFile(base + "/child1_contents.txt"), host);
    EXPECT_EQ(host.find("/0/0 placing"), std::string::npos) << "every slot danced";
    std::printf("%s", host.c_str());
}

// Three and four consoles: every machine ends with the same contest.
class ContestExchangeGroupNet : public testing::TestWithParam<u32> {};

TEST_P(ContestExchangeGroupNet, EveryConsoleHoldsTheSameContest)
{
    test::TempDir root;
    const std::string base = root.path();
    const u32 players = GetParam();
    const std::vector<test::ChildResult> results = RunGroup(base, BodyExchange, players);
    ASSERT_EQ(results.size(), players);
    for (const test::ChildResult &result : results) {
        ASSERT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    const std::string host = test::ReadFile(base + "/host_contents.txt");
    ASSERT_FALSE(host.empty());
    EXPECT_NE(host.find("host 0 "), std::string::npos) << host;
    for (u32 id = 1; id < players; id++) {
        EXPECT_EQ(test::ReadFile(base + "/" + kNames[id] + "_contents.txt"), host) << kNames[id];
    }
    for (u32 id = 0; id < players; id++) {
        EXPECT_NE(host.find(std::string("name ") + kProfileNames[id]), std::string::npos) << host;
    }
    for (const test::ChildResult &result : results) {
        const size_t at = result.output.find("the exchange of");
        if (at != std::string::npos) {
            std::printf("%s\n", result.output.substr(at, result.output.find('\n', at) - at).c_str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Players, ContestExchangeGroupNet, testing::Values(3u, 4u));

// Three and four consoles play the contest on to its results: every
// machine ends with the same contents, photos, scores and placings.
class ContestRoundsGroupNet : public testing::TestWithParam<u32> {};

TEST_P(ContestRoundsGroupNet, EveryConsoleEndsWithTheSameContestAndPlacings)
{
    test::TempDir root;
    const std::string base = root.path();
    const u32 players = GetParam();
    sRounds = true;
    const std::vector<test::ChildResult> results = RunGroup(base, BodyExchange, players);
    sRounds = false;
    ASSERT_EQ(results.size(), players);
    for (const test::ChildResult &result : results) {
        ASSERT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    const std::string host = test::ReadFile(base + "/host_contents.txt");
    ASSERT_NE(host.find("after the results"), std::string::npos) << host;
    for (u32 id = 1; id < players; id++) {
        EXPECT_EQ(test::ReadFile(base + "/" + kNames[id] + "_contents.txt"), host) << kNames[id];
    }
    for (u32 id = 0; id < players; id++) {
        EXPECT_NE(host.find(std::string("name ") + kProfileNames[id]), std::string::npos) << host;
    }
    // Four different placings, 0 to 3, each once.
    const std::string scores = host.substr(host.find("after the results"));
    for (u32 placing = 0; placing < CONTEST_SLOTS; placing++) {
        const std::string word = "placing " + std::to_string(placing) + ";";
        const size_t first = scores.find(word);
        EXPECT_NE(first, std::string::npos) << scores;
        EXPECT_EQ(scores.find(word, first + 1), std::string::npos) << scores;
    }
    std::printf("%s", scores.c_str());
}

INSTANTIATE_TEST_SUITE_P(Players, ContestRoundsGroupNet, testing::Values(3u, 4u));

TEST(ContestExchangeNet, APartnerVanishingMidRoundLeavesTheOtherWithTheLinkError)
{
    test::TempDir root;
    const std::string base = root.path();
    sRounds = true;
    const std::vector<test::ChildResult> results = RunGroup(base, BodyVanishInRound, 2);
    sRounds = false;
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        ASSERT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    EXPECT_TRUE(test::PathExists(base + "/host_survived"));
}

TEST(ContestExchangeNet, APartnerVanishingMidExchangeLeavesTheOtherWithTheLinkError)
{
    test::TempDir root;
    const std::string base = root.path();
    const std::vector<test::ChildResult> results = RunGroup(base, BodyVanish, 2);
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        ASSERT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    EXPECT_TRUE(test::PathExists(base + "/host_survived"));
}

// A partner process sends hostile contest commands over the link during
// the exchange, and in another run during the visual round, then leaves:
// the host ends with the link error, never a crash or a hang.
class ContestFuzzPeerNet : public testing::TestWithParam<bool> {};

TEST_P(ContestFuzzPeerNet, AFuzzingPeerGetsDefinedAnswersOnly)
{
    test::TempDir root;
    const std::string base = root.path();
    sFuzzInRound = GetParam();
    sRounds = GetParam();
    const std::vector<test::ChildResult> results = RunGroup(base, BodyFuzzed, 2);
    sFuzzInRound = false;
    sRounds = false;
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    EXPECT_TRUE(test::PathExists(base + "/host_survived")) << results[0].output;
    const size_t at = results[1].output.find("fuzz peer sent");
    ASSERT_NE(at, std::string::npos) << results[1].output;
    std::printf("%s\n", results[1].output.substr(at, results[1].output.find('\n', at) - at).c_str());
}

INSTANTIATE_TEST_SUITE_P(When, ContestFuzzPeerNet, testing::Values(false, true),
    [](const testing::TestParamInfo<bool> &info) { return info.param ? "InTheVisualRound" : "InTheExchange"; });

} // namespace
