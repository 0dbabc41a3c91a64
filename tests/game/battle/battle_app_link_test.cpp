// The link battle's hand-shake behind the wait screen, played against a
// partner on the link seam: the exchange steps in order, what each side's blocks
// become, the waits' time-outs, the intros and the result screen, and a
// partner that sends garbage.
#include "game/battle/battle_app_link.h"

#include "battle_fixture.h"
#include "game/battle/battle_comm.h"
#include "game/battle/link_screens/team_intro.h"
#include "game/data/blocks/link_records.h"
#include "game/data/records/game_records.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/system/records/trainer_info.h"
#include "support/link_battle_partner.h"

#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

// The tests below never store this id themselves, so finding it in a trainer info or in the link
// records shows that a block from the partner landed there.
constexpr u32 kRivalId = 0x0102'0304;
constexpr u32 kRecordLinkBattles = 20;
constexpr u32 kRecordLinkWins = 21;

// What each link screen was given, noted on its first frame.
struct IntroSeen {
    u8 mode;
    u8 fourPlayers;
    u8 result;
    // Only the addresses are kept and compared, so an entry stays usable after the screen that was
    // given them has closed.
    const Party *parties[TEAM_INTRO_PLAYERS];
    u16 names[TEAM_INTRO_PLAYERS][8]; // 0xFFFF-ended; empty without a name
};

// Turns the per-frame view of the link screen into a list with one entry for each screen shown. An
// entry is made on the change from not running to running, so two screens are told apart only if
// at least one look between them finds none running.
class IntroWatch {
public:
    // Has to be called once a frame, after the tasks have run. The names are copied out here
    // because the view is asked for anew on each look.
    void Look()
    {
        TeamIntroView view;
        const bool running = TeamIntro_GetView(&view);
        if (running && !running_) {
            IntroSeen seen { view.args->mode, view.args->fourPlayers, view.args->result, {}, {} };
            for (u32 i = 0; i < TEAM_INTRO_PLAYERS; i++) {
                seen.parties[i] = view.args->parties[i];
                // The whole row is filled with the end mark first, so a position without a name
                // reads as an empty string.
                CharArray_Fill(seen.names[i], 0xFFFF, 8);
                if (view.args->names[i] != nullptr) {
                    String_CopyToChars(view.args->names[i], seen.names[i], 8);
                }
            }
            seen_.push_back(seen);
        }
        // Updated on frames without a screen too. Without that the flag would stay set after the
        // first screen, and the results screen after the versus screen would go unnoticed.
        running_ = running;
    }
    const std::vector<IntroSeen> &Seen() const { return seen_; }
    // The running flag is forgotten along with the entries, so a screen still up at the reset
    // would be noted again at the next look.
    void Reset() { seen_.clear(); running_ = false; }

private:
    std::vector<IntroSeen> seen_;
    bool running_ = false;
};

// Drives the battle process one frame at a time beside the link partner and keeps a log of the
// exchange. The log and the records are members, so a test that plays several battles adds to them
// unless it clears them itself.
class BattleAppLinkExchangeTest : public test::BattleFixture {
protected:
    // Not cleared by LinkSetup: counts from an earlier battle in the same test are still in here.
    GameRecords records_ {};
    u8 contacts_[LINK_RECORD_COUNT * LINK_RECORD_SIZE] {};
    std::vector<u32> steps_;       // each step's first frame, in order
    // The steps at whose frame start the receive buffers existed, which shows when they are made
    // and given back.
    std::set<u32> stepsWithBuffers_;
    bool handshakeSeen_ = false;
    IntroWatch intros_;

    void SetUp() override
    {
        test::BattleFixture::SetUp();
        intros_.Reset();
        // The flag is global link state. A 1 left over from an earlier test would look like a
        // time-out in this one.
        CommState_SetAuxFlag(0);
    }

    // Gives each party one creature of species 7 + p, so parties 0 to 3 start with 7, 8, 9 and 10.
    // Any other species found later came over the link.
    void LinkSetup(u32 type, u32 parties = 2)
    {
        NewSetup(type);
        for (u32 p = 0; p < parties; p++) {
            Add(p, { .species = 7 + p });
        }
        setup_->gameRecords = &records_;
        setup_->linkContacts = contacts_;
    }

    // One frame of the battle, noting the exchange's step as it starts.
    bool Frame(Process *process)
    {
        // The step is noted before the process runs, so the log holds the step each frame began
        // with. A step entered and left inside one run of the process would not appear.
        if (process->subState == BATTLE_APP_LINK_EXCHANGE) {
            const u32 step = BattleApp_GetLinkExchangeStep(process);
            if (steps_.empty() || steps_.back() != step) {
                steps_.push_back(step);
            }
            if (BattleApp_GetLinkReceiveBuffers(process) != nullptr) {
                stepsWithBuffers_.insert(step);
            }
            // Stays true once seen, since the handshake is over again by the end of the battle.
            handshakeSeen_ = handshakeSeen_ || CommBattle_IsHandshakeRunning() != 0;
        }
        // The order matters: the process runs first, then its tasks and the fade, then the watch
        // looks at the result, and the partner moves last. What the partner does in a frame can
        // reach the process in the next one at the earliest.
        const bool done = Process_Run(process) != 0;
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update(); // the link screens fade through the wipe
        intros_.Look();
        // There may be no partner at all, and the frame then simply runs without one.
        if (test::LinkBattlePartner *partner = test::LinkBattlePartner::Current()) {
            partner->Frame();
        }
        return done;
    }

    // Returns the number of frames before the one that ended the process. A return equal to the
    // limit means it did not end, which is why callers check for less than 3000.
    int RunToEnd(Process *process, int limit = 3000)
    {
        int frames = 0;
        while (frames < limit && !Frame(process)) {
            frames++;
        }
        return frames;
    }

    // Frames until the exchange starts the step; false past the limit.
    bool RunToStep(Process *process, u32 step, int limit = 400)
    {
        // The check comes before the frame, so on true no frame that began in this step has run
        // yet. The time-out test counts its frames from exactly this point.
        for (int i = 0; i < limit; i++) {
            if (process->subState == BATTLE_APP_LINK_EXCHANGE && BattleApp_GetLinkExchangeStep(process) == step) {
                return true;
            }
            Frame(process);
        }
        return false;
    }

    // Both ends are included: Range(0, 21) gives 22 steps.
    static std::vector<u32> Range(u32 first, u32 last)
    {
        std::vector<u32> steps;
        for (u32 s = first; s <= last; s++) {
            steps.push_back(s);
        }
        return steps;
    }

    static u32 Species(Party *party, u32 slot)
    {
        return Creature_GetValue(Party_GetCreature(party, slot), CREATURE_VALUE_SPECIES, nullptr);
    }
};

TEST_F(BattleAppLinkExchangeTest, ATwoPlayerBattleExchangesEverythingInOrderAndTheHostRunsIt)
{
    LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    test::WriteScriptedBattle({ .outcome = 1 });
    test::LinkBattlePartner partner;
    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    const int frames = RunToEnd(process);
    Process_Free(process);
    // Checked only after the process is freed, because a failing ASSERT leaves the test at once
    // and would skip the freeing.
    ASSERT_LT(frames, 3000) << testing::PrintToString(steps_);

    std::vector<u32> expected = Range(0, 21);
    expected.push_back(33);
    EXPECT_EQ(steps_, expected) << "steps 22-32 belong to battles with bit 0x80";
    EXPECT_EQ(stepsWithBuffers_, (std::set<u32> { 19, 20 })) << "made at step 18, gone with step 20's wait";
    EXPECT_TRUE(handshakeSeen_);
    EXPECT_EQ(CommBattle_IsHandshakeRunning(), 0u);
    // Seven points belong to the exchange, 50 to 56. The facility battle further down goes on to
    // 57 to 60 instead and never reaches 61 or 62.
    EXPECT_EQ(partner.SyncPoints(), (std::vector<u32> { 50, 51, 52, 53, 54, 55, 56, 61, 62 }))
        << "61 after the versus screen, 62 at the results screen's end";
    std::vector<u32> blocks;
    // The commands are compared as one ordered list, so a block that is sent twice, left out or
    // sent too early fails the test.
    for (const test::LinkBlock &block : partner.Blocks()) {
        blocks.push_back(block.command);
        if (block.command == BATTLE_COMM_LINK_RECORD) {
            EXPECT_EQ(block.data.size(), BATTLE_COMM_LINK_RECORD_SIZE) << "the record's own size";
        }
    }
    EXPECT_EQ(blocks, (std::vector<u32> { 24, 25, 26, 27, 28, 33, BATTLE_COMM_END }))
        << "the start-up blocks, then the battle's end from the engine host";

    // The partner's blocks went to its slot, the own ones stayed in slot 0.
    EXPECT_EQ(setup_->linkOrder[0], BATTLE_LINK_EXCHANGE_WORD);
    EXPECT_EQ(setup_->linkOrder[1], BATTLE_LINK_EXCHANGE_WORD);
    EXPECT_EQ(setup_->trainerInfos[1]->id, kRivalId);
    EXPECT_EQ(setup_->trainers[1].data.trainerClass, 5u);
    // LinkSetup put species 8 into party 1, so 25 shows that the partner's party replaced it,
    // while party 0 still holds its own 7.
    EXPECT_EQ(Species(setup_->parties[1], 0), 25u);
    EXPECT_EQ(Species(setup_->parties[0], 0), 7u);
    // A byte this far into the recording is looked at, so a copy that stopped after the first part
    // would be caught.
    EXPECT_EQ(reinterpret_cast<const u8 *>(setup_->voiceRecordings[1])[999], 0x11);
    u32 metId = 0;
    // Copied out byte by byte because the contacts are a plain byte array with no promise of
    // alignment for a u32.
    std::memcpy(&metId, contacts_ + LINK_RECORD_ID, sizeof metId);
    EXPECT_EQ(metId, kRivalId) << "the partner's link record heads the save's list";

    // Link id 0 won the tie: it runs the engine on the first side.
    EXPECT_EQ(setup_->specialFlags & BATTLE_RECORD_SECOND_SIDE, 0u);
    EXPECT_EQ(setup_->result, 1u);
    const std::vector<IntroSeen> &intros = intros_.Seen();
    // An ASSERT, since the entries are indexed right below and a missing screen would read past
    // the end.
    ASSERT_EQ(intros.size(), 2u);
    EXPECT_EQ(intros[0].mode, TEAM_INTRO_VERSUS);
    EXPECT_EQ(intros[0].fourPlayers, 0);
    EXPECT_NE(intros[0].parties[0], nullptr);
    EXPECT_NE(intros[0].parties[1], nullptr);
    const std::vector<u8> rival = test::LinkBattlePartner::TrainerInfoBlock();
    // The block holds the name's first character low byte first: bytes 0x34 and 0x12 would give
    // 0x1234.
    EXPECT_EQ(intros[0].names[1][0], rival[0] | (rival[1] << 8)) << "the partner's name at its position";
    EXPECT_EQ(intros[1].mode, TEAM_INTRO_RESULTS);
    EXPECT_EQ(intros[1].result, 1);
    EXPECT_EQ(GameRecords_Get(&records_, kRecordLinkWins), 1u) << "one win, counted once";
    EXPECT_EQ(GameRecords_Get(&records_, kRecordLinkBattles), 1u);
    EXPECT_EQ(BattleApp_GetTrace()->evolutionsStarted, 0u);
    EXPECT_EQ(CommState_GetAuxFlag(), 0u);
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
}

// The result screen shows a draw (5) as 3 and counts it once; link id 1
// loses the host election and plays the second side, waiting for a result
// (which the test brings: the engine runs on link id 0).
TEST_F(BattleAppLinkExchangeTest, TheResultScreenShowsADrawAs3AndLinkId1PlaysTheSecondSide)
{
    constexpr u32 kRecordLinkDraws = 23;
    LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    test::WriteScriptedBattle({ .outcome = 5 });
    {
        // The inner block ends the first partner's life before the second one is made further
        // down, as Frame finds its partner through Current().
        test::LinkBattlePartner partner;
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        EXPECT_LT(RunToEnd(process), 3000);
        Process_Free(process);
    }
    // These checks stand before the second battle because the watch is not reset in between and
    // would go on adding to the same list.
    ASSERT_EQ(intros_.Seen().size(), 2u);
    EXPECT_EQ(intros_.Seen()[1].result, 3);
    EXPECT_EQ(GameRecords_Get(&records_, kRecordLinkDraws), 1u);
    EXPECT_EQ(GameRecords_Get(&records_, kRecordLinkWins), 0u);
    BattleSetup_Free(setup_);
    setup_ = nullptr;

    LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    // The setup and the partner must be told the same own id, otherwise the two would disagree on
    // who is the parent.
    setup_->ownNetId = 1;
    test::WriteScriptedBattle({ .outcome = 1 });
    test::LinkBattlePartner partner(1);
    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    // Stops on reaching the running state instead of going to the end: on link id 1 nothing here
    // would bring a result, so the battle would wait until the limit.
    for (int i = 0; i < 3000 && process->subState != BATTLE_APP_RUN; i++) {
        Frame(process);
    }
    // The process data is read as a BattleSystem next, so the test must not go on from another
    // state.
    ASSERT_EQ(process->subState, BATTLE_APP_RUN);
    auto *system = static_cast<BattleSystem *>(Process_GetData(process));
    EXPECT_FALSE(BattleSystem_IsHost(system));
    EXPECT_NE(system->recordFlags & BATTLE_RECORD_SECOND_SIDE, 0u);
    EXPECT_EQ(setup_->trainerInfos[0]->id, kRivalId) << "the parent's info in slot 0";
    // The script was written with outcome 1, so the 2 found in the setup at the end can only be
    // the value given here. Both fields are set between two frames, so the process never sees the
    // battle over without its outcome.
    BattleSystem_SetOutcome(system, 2);
    system->battleOver = 1;
    EXPECT_LT(RunToEnd(process), 3000);
    Process_Free(process);
    EXPECT_EQ(setup_->result, 2u);
}

// Over the real link the flag stops the link (the main loop then shows the
// link error): a partner that comes late, within the 1800 frames, is still
// met and the battle goes on. The trainer infos' count starts with their
// send step, which waits the link's frames for the point; the frame whose
// send goes out counts no wait.
TEST_F(BattleAppLinkExchangeTest, AWaitOf1800FramesSetsNoFlagAndThe1801stSetsTheLinkErrorEveryFrame)
{
    struct Case {
        const char *name;
        u32 counted; // the step whose start the count starts from
        int uncounted; // frames of it that count no wait
        // The step the process stands on while it waits. It differs from the counted step for the
        // trainer infos: the count begins in step 7, but the waiting is done in step 8.
        u32 step;
        bool holdSync; // else the partner withholds its trainer info
    };
    const Case cases[] = { { "the first point", 3, 0, 3, true }, { "the trainer infos' wait", 7, 1, 8, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool late : { false, true }) {
            SCOPED_TRACE(late ? "the partner comes late" : "the partner never comes");
            CommState_SetAuxFlag(0);
            LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
            test::WriteScriptedBattle({ .outcome = 1 });
            test::LinkBattlePartner partner;
            if (c.holdSync) {
                // Held back before the process exists, so that the point cannot be answered before
                // the wait begins.
                partner.HoldSync(BATTLE_SYNC_START);
            } else {
                partner.Withhold(BATTLE_COMM_TRAINER_INFO);
            }
            Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
            ASSERT_TRUE(RunToStep(process, c.counted));
            // For the trainer infos this runs 1800 + 1 = 1801 frames without a flag, and the next
            // frame below must raise it. A late partner is met after 1701, still inside the limit.
            for (int i = 0; i < (late ? 1700 : 1800) + c.uncounted; i++) {
                Frame(process);
            }
            EXPECT_EQ(CommState_GetAuxFlag(), 0u);
            EXPECT_EQ(BattleApp_GetLinkExchangeStep(process), c.step);
            if (late) {
                if (c.holdSync) {
                    partner.ReleaseSync(BATTLE_SYNC_START);
                } else {
                    partner.Send(1, BATTLE_COMM_TRAINER_INFO, test::LinkBattlePartner::TrainerInfoBlock());
                }
                EXPECT_LT(RunToEnd(process), 3000);
                Process_Free(process);
                EXPECT_EQ(setup_->result, 1u);
                EXPECT_EQ(CommState_GetAuxFlag(), 0u);
            } else {
                Frame(process);
                EXPECT_EQ(CommState_GetAuxFlag(), 1u);
                EXPECT_EQ(CommState_GetErrorKind(), 1u) << "the link reports its error";
                // Cleared by hand, so that the 1 after the next frame can only have been set anew.
                CommState_SetAuxFlag(0);
                Frame(process);
                EXPECT_EQ(CommState_GetAuxFlag(), 1u) << "raised again every frame";
                EXPECT_EQ(BattleApp_GetLinkExchangeStep(process), c.step) << "the application goes on waiting";
                // The process is stopped in the middle of its wait, so the test clears up in its
                // place. The wait's memory goes first, then the heap is checked to be empty and
                // destroyed, and the process is freed last.
                BattleApp_FreeLinkWait(process);
                EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
                Heap_Destroy(BATTLE_HEAP);
                Process_Free(process);
            }
            BattleSetup_Free(setup_);
            setup_ = nullptr;
        }
    }
    CommState_SetAuxFlag(0);
}

TEST_F(BattleAppLinkExchangeTest, WithBit0x80TheParentSendsSlots1And3AndNoIntroOrResultFollows)
{
    struct Case {
        u32 ownNetId;
        std::vector<u32> blocksSent;
    };
    const Case cases[] = {
        // The host ends the battle over the link (22).
        { 0, { 24, 25, 26, 27, 28, 33, 29, 30, 31, 32, BATTLE_COMM_END } },
        { 1, { 24, 25, 26, 27, 28, 33 } }, // a child only meets the parent at the points
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ownNetId);
        LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_FACILITY, 4);
        setup_->ownNetId = static_cast<u16>(c.ownNetId);
        intros_.Reset();
        // The log would otherwise still hold the first case's steps, and the comparison with 0 to
        // 33 would fail for the second.
        steps_.clear();
        test::WriteScriptedBattle({ .outcome = 1 });
        test::LinkBattlePartner partner(c.ownNetId);
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        if (c.ownNetId == 0) {
            EXPECT_LT(RunToEnd(process), 3000);
        } else {
            // Link id 0 runs the engine; a child waits for its result, which
            // the test brings.
            for (int i = 0; i < 3000 && process->subState != BATTLE_APP_RUN; i++) {
                Frame(process);
            }
            // The script has an outcome ready, so a child that ran the engine itself would have
            // time to finish in these 60 frames.
            for (int i = 0; i < 60; i++) {
                Frame(process);
            }
            ASSERT_EQ(process->subState, BATTLE_APP_RUN) << "a child never ends the battle itself";
            auto *system = static_cast<BattleSystem *>(Process_GetData(process));
            BattleSystem_SetOutcome(system, 1);
            system->battleOver = 1;
            EXPECT_LT(RunToEnd(process), 3000);
        }
        Process_Free(process);

        // Parent and child pass through the same 34 steps. Only the blocks they send differ, as
        // the child adds nothing after 33.
        EXPECT_EQ(steps_, Range(0, 33));
        EXPECT_EQ(partner.Commands(), c.blocksSent);
        EXPECT_EQ(partner.SyncPoints(), (std::vector<u32> { 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60 }))
            << "no versus intro, so no point 61";
        // The partner's trainer info takes slot 2 x its id.
        const u32 partnerSlot = 2 * partner.Link().PartnerId();
        // That is slot 2 when this machine is id 0 and its partner id 1, and slot 0 the other way
        // round.
        EXPECT_EQ(setup_->trainerInfos[partnerSlot]->id, kRivalId);
        if (c.ownNetId == 1) {
            // The setup began with species 10 in party 3, so 33 must have come from the parent.
            EXPECT_EQ(Species(setup_->parties[3], 0), 33u) << "the parent's party 3";
            EXPECT_EQ(setup_->trainers[1].data.trainerClass, 5u) << "the parent's record 1";
        }
        EXPECT_TRUE(intros_.Seen().empty());
        EXPECT_EQ(GameRecords_Get(&records_, kRecordLinkWins), 0u);
        // Holds for the child as well, unlike in the two-player battle, where link id 1 takes the
        // second side.
        EXPECT_EQ(setup_->specialFlags & BATTLE_RECORD_SECOND_SIDE, 0u);
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

TEST_F(BattleAppLinkExchangeTest, AFourPlayerBattleOrdersThePairingIntroByTheOwnPosition)
{
    // No process runs in this test, so it has to make the battle heap that the intro allocates
    // from, and destroy it at the end.
    ASSERT_NE(Heap_Create(3, BATTLE_HEAP, 0x40000), 0u);
    Party parties[4] {};
    for (u32 own = 0; own < 4; own++) {
        SCOPED_TRACE(own);
        BattleSystem system {};
        system.battleType = BATTLE_BIT_LINK | BATTLE_BIT_FOUR_PLAYERS | BATTLE_BIT_DOUBLE | BATTLE_BIT_TRAINER;
        system.ownNetId = static_cast<u16>(own);
        for (u32 i = 0; i < 4; i++) {
            system.parties[i] = &parties[i];
        }
        intros_.Reset();
        ASSERT_EQ(BattleApp_StartPairingIntro(&system), 1u);
        EXPECT_EQ(BattleApp_WaitIntro(&system), 0u) << "the preview runs its frames";
        int frames = 0;
        for (; frames < 600 && BattleApp_WaitIntro(&system) == 0; frames++) {
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update();
            intros_.Look();
        }
        EXPECT_LT(frames, 600);
        // Positions 0 and 2 are both shown parties 0 and 2 in that order, and positions 1 and 3
        // both get 3 and then 1. The flip with own ^ 2 gives the other one of the pair: 1 becomes
        // 3 and 2 becomes 0. Only the fourPlayers value differs within a pair.
        const bool middle = own == 1 || own == 2;
        ASSERT_EQ(intros_.Seen().size(), 1u);
        const IntroSeen &record = intros_.Seen()[0];
        EXPECT_EQ(record.mode, TEAM_INTRO_PREVIEW);
        EXPECT_EQ(record.fourPlayers, middle ? 1 : 0);
        EXPECT_EQ(record.parties[0], middle ? &parties[own ^ 2] : &parties[own]);
        EXPECT_EQ(record.parties[2], middle ? &parties[own] : &parties[own ^ 2]);
    }
    // Without the four-player bit no intro is started and nothing is allocated, so there is no
    // wait to run.
    BattleSystem twoPlayers {};
    twoPlayers.battleType = BATTLE_BIT_LINK | BATTLE_BIT_TRAINER;
    EXPECT_EQ(BattleApp_StartPairingIntro(&twoPlayers), 0u);
    EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
    Heap_Destroy(BATTLE_HEAP);
}

// Garbage from the partner: short blocks, wrong commands, right-sized
// noise and blocks sent twice, each seed for 600 frames. Nothing faults
// (ASan watches the setup's records and the receive buffers) and the wait
// screen leaves heap 5 whole.
TEST_F(BattleAppLinkExchangeTest, APartnerSendingGarbageFaultsNothingAndLeavesTheHeapWhole)
{
    // The seeds are fixed, so a failing run can be repeated exactly with the seed shown in the
    // trace.
    for (u32 seed : { 1u, 2u, 3u, 4u, 5u }) {
        SCOPED_TRACE(seed);
        LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
        test::WriteScriptedBattle({ .outcome = 1 });
        test::LinkBattlePartner partner;
        std::mt19937 random(seed);
        partner.Link().SetReply([&random](u32 command, const std::vector<u8> &data) {
            std::vector<test::LinkBlock> blocks;
            if (command == COMM_CMD_SYNC_NO) {
                blocks.push_back({ command, data }); // every point is met
                return blocks;
            }
            // Commands below the first table id get no answer. The rest get one to four blocks
            // each.
            if (command < COMM_FIRST_TABLE_ID) {
                return blocks;
            }
            const u32 sizes[] = { 4, sizeof(TrainerInfo), BATTLE_TRAINER_RECORD_SIZE, BATTLE_COMM_BLOCK_SIZE,
                BATTLE_COMM_VOICE_SIZE, BATTLE_COMM_LINK_RECORD_SIZE };
            const u32 count = 1 + random() % 4;
            for (u32 i = 0; i < count; i++) {
                // Kind 0 cuts the block to any length from nothing to full, 1 swaps the command
                // for one of 16 from BATTLE_COMM_FIRST on, 2 changes only the contents, and 3
                // sends the block twice. The size is drawn apart from the command, so even an
                // uncut block may have the wrong length for it.
                const u32 kind = random() % 4;
                const u32 wanted = sizes[random() % std::size(sizes)];
                test::LinkBlock block { kind == 1 ? static_cast<u32>(BATTLE_COMM_FIRST + random() % 16) : command, {} };
                block.data.resize(kind == 0 ? random() % (wanted + 1) : wanted);
                for (u8 &byte : block.data) {
                    byte = static_cast<u8>(random());
                }
                blocks.push_back(block);
                if (kind == 3) {
                    blocks.push_back(block); // sent twice
                }
            }
            return blocks;
        });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        bool ended = false;
        for (int i = 0; i < 600 && !ended; i++) {
            ended = Frame(process);
        }
        // Garbage can leave the process in three places: still in the exchange, where the wait is
        // taken down by hand; past it, where the battle must still reach its end; or already
        // finished.
        if (!ended && process->subState == BATTLE_APP_LINK_EXCHANGE) {
            BattleApp_FreeLinkWait(process);
            EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
            Heap_Destroy(BATTLE_HEAP);
        } else if (!ended) {
            EXPECT_LT(RunToEnd(process), 3000);
        }
        Process_Free(process);
        BattleSetup_Free(setup_);
        setup_ = nullptr;
        CommState_SetAuxFlag(0);
    }
}

} // namespace
