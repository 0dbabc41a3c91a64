/*
 * Plays whole battles through the application's process, from a filled setup to the results
 * written back into it, and checks the path taken by the list of states the application traces.
 * Most tests write a scripted battle with a known outcome, run the process to its end and then
 * read the setup, the trace and the heaps. The local battles come first, followed by evolutions,
 * opening colours and link battles, which need a partner that is moved on every frame. The setup
 * belongs to the fixture, so a test that plays several battles frees it before making the next.
 * Tests that must look inside a running battle step the process themselves and stop at the state
 * they need.
 */
#include "game/battle/battle_app.h"
#include "game/battle/battle_app_link.h"

#include "battle_fixture.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_field.h"
#include "game/link/comm_session.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/battle_script_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/link_battle_partner.h"
#include "support/naming_typing.h"
#include "support/pxi_channel.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

using test::Battler;

class BattleAppTest : public test::BattleFixture {
protected:
    // Returns a copy, one entry per traced state and with repeats, so a later battle cannot change
    // a list already taken.
    std::vector<u8> States() const
    {
        const BattleAppTrace *trace = BattleApp_GetTrace();
        return { trace->states, trace->states + trace->count };
    }
    // The states without the frames a state repeats.
    static std::vector<u8> Distinct(const std::vector<u8> &states)
    {
        // Only neighbours are merged, so a state that is entered again later stays in the list:
        // 13, 13, 14, 13 becomes 13, 14, 13. The evolution test relies on this to see each return
        // to 13.
        std::vector<u8> distinct;
        for (u8 state : states) {
            if (distinct.empty() || distinct.back() != state) {
                distinct.push_back(state);
            }
        }
        return distinct;
    }
};

TEST_F(BattleAppTest, WildBattleTakesTheLocalRoadAndWritesItsResultsBack)
{
    NewSetup(BATTLE_TYPE_WILD);
    Add(0, { .species = 7 });
    Add(1, { .species = 16 });
    setup_->ballCount = 9;
    setup_->battleCounters[0] = 100;
    // Read before the battle, which uses the setup's own seed, so that the end of the test can
    // show the global generator was put back.
    const u32 globalSeed = Random_GetSeed();
    BattleApp_CountStarts(true);
    test::WriteScriptedBattle({ .outcome = 1, .balls = 3, .turns = 5 });
    // Shown first, so that the check after the run proves the battle hid it.
    WirelessIcon_Show();
    // The recording must exist before the battle starts, because the battle writes its set-up into
    // it. The test frees it at the end.
    ASSERT_NE(BattleRecording_CreateEmpty(HEAP_ID_APPLICATION), nullptr);

    Run();

    EXPECT_FALSE(WirelessIcon_IsShown()) << "a local battle hides the wireless icon";

    // The link states 1, 2, 4, 6, 7, 11 and 12 are missing, and so is 14, the evolution, as no
    // slot is marked.
    EXPECT_EQ(Distinct(States()), (std::vector<u8> { 0, 3, 5, 8, 9, 10, 13, 15 }));
    EXPECT_EQ(BattleApp_CountStarts(false), 1u);
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(setup_->ballCount, 3u);
    EXPECT_EQ(setup_->battleStatB, 5u) << "the last turn count";
    // The counter started at 100 and the script ran 5 turns, while battleStatB just above takes
    // the 5 alone.
    EXPECT_EQ(setup_->battleCounters[0], 105u) << "turns are added up";
    EXPECT_EQ(setup_->randomSeed, 0x1234'5678u) << "the exchange seed goes back";
    EXPECT_EQ(Random_GetSeed(), globalSeed) << "the global generator is restored";
    EXPECT_EQ(Party_GetCount(setup_->parties[0]), 1u) << "the party comes back";
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
    // The battle kept its set-up, as it started, in the recording.
    const u8 *body = BattleRecording_GetData() + BATTLE_RECORD_BODY;
    u32 seed;
    std::memcpy(&seed, body + BATTLE_BODY_SEED, sizeof seed);
    EXPECT_EQ(seed, 0x1234'5678u);
    u32 terrain;
    std::memcpy(&terrain, body + BATTLE_BODY_TERRAIN, sizeof terrain);
    EXPECT_EQ(terrain, setup_->terrain);
    BattleRecording_Free();
}

// A ball thrown by the battle's own script (commands 47 and 48, the ball
// that never misses) catches the wild creature; A answers the screens the
// catch shows, yes to the nickname question among them, and the name is
// typed on the keyboard that opens. The catch is the result, and the
// caught battler and the grown party, named, go back into the setup.
TEST_F(BattleAppTest, ACatchComesBackWithItsBattlerAndTheCaughtCreature)
{
    NewSetup(BATTLE_TYPE_WILD);
    Add(0, { .species = 7 });
    Add(1, { .species = 16 });
    constexpr u32 kSet = 7;
    constexpr u32 kVarItem = 36;
    // Replaces sub-script 0. The item variable is set before the capture starts, and the wait
    // keeps the script from returning while the throw is still going on.
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE,
        test::StandardSubScripts({ { 0,
            test::BattleScriptBuilder()
                .UpdateVar(kSet, kVarItem, 1)
                .Op(test::kBtlStartCaptureSequence, { 0 })
                .Op(test::kBtlWaitForEngineTask)
                .Return()
                .Build() } }));

    test::StartPxiChannel(); // touch sampling goes through it
    Input_Init();
    // Three characters, so the end mark is expected at index 3 when the nickname is read back.
    const std::vector<u16> name = { 305, 306, 307 };
    test::NamingTyper typer;
    typer.Add(test::NamingTouches(name));
    bool named = false;

    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    int frames = 0;
    // The process runs before the input is updated, so buttons or touches set in one frame are
    // seen by the process in the next.
    for (; frames < 3000 && Process_Run(process) == 0; frames++) {
        SysTask_RunList(SysTask_GetMainList());
        // The keyboard's fades run on the screen wipe, as in the main loop.
        ScreenWipe_Update();
        // A new press every other frame passes each wait; the keyboard takes
        // only the typer's touches.
        if (NamingScreen_GetRunning() != nullptr) {
            // Remembered because the keyboard is gone by the end of the battle and could not be
            // asked for then.
            named = true;
            typer.BeforeFrame();
        } else {
            // A is down on even frames and up on odd ones. Holding it all the time would give a
            // single new press and leave the second message waiting.
            test::HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        Input_Update();
    }
    Process_Free(process);

    EXPECT_LT(frames, 3000);
    EXPECT_TRUE(named) << "yes to the nickname question opens the keyboard";
    EXPECT_TRUE(typer.Done());
    EXPECT_EQ(setup_->result, 4u) << "caught";
    EXPECT_EQ(setup_->caughtSlot, 1u) << "the wild battler";
    ASSERT_EQ(Party_GetCount(setup_->parties[0]), 2u) << "the creature joined the party";
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(setup_->parties[0], 1), CREATURE_VALUE_SPECIES, nullptr), 16u);
    // Larger than the typed name needs. Only the first four entries are compared, the three
    // characters and their end mark.
    u16 chars[11] = {};
    Creature_GetValue(Party_GetCreature(setup_->parties[0], 1), CREATURE_VALUE_NICKNAME_CHARS, chars);
    EXPECT_EQ(std::vector<u16>(chars, chars + 4), (std::vector<u16> { 305, 306, 307, 0xFFFF })) << "the typed name";
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
}

TEST_F(BattleAppTest, TheBattleHeapIsWholeAfterTheTeardown)
{
    NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
    Add(0, { .species = 7 });
    Add(0, { .species = 8 });
    Add(1, { .species = 16 });
    Add(1, { .species = 17 });
    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    // Makes sure the checks inside the loop took place. Without it the test would pass even if the
    // state was never reached.
    bool checked = false;
    for (int frame = 0; frame < 50 && Process_Run(process) == 0; frame++) {
        if (process->subState == BATTLE_APP_RESULT_SCREEN && !checked) {
            checked = true;
            EXPECT_TRUE(Heap_Exists(BATTLE_HEAP));
            // At this state the heap itself still stands but everything in it must have been given
            // back. One block left over here is a leak from the battle.
            EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
        }
    }
    Process_Free(process);
    EXPECT_TRUE(checked);
}

TEST_F(BattleAppTest, AHeapTooSmallEndsTheApplicationWithTheSetupUnchanged)
{
    NewSetup(BATTLE_TYPE_WILD);
    Add(0, { .species = 7 });
    Add(1, { .species = 16 });
    const u32 free = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    // Fills the application heap so that no more than 0x40000 bytes stay free, which is too little
    // for the battle's heap to be made.
    void *filler = Heap_AllocFromHead(HEAP_ID_APPLICATION, free - 0x40000);
    ASSERT_NE(filler, nullptr);
    // A plain copy of the structure, pointers included. The memcmp below therefore proves that no
    // field changed, but does not look at what the pointers lead to.
    const BattleSetup before = *setup_;

    Run();

    // Compared without merging repeats: one frame in the first state, then straight to the last.
    EXPECT_EQ(States(), (std::vector<u8> { 0, 15 }));
    EXPECT_EQ(setup_->result, 0u);
    EXPECT_EQ(std::memcmp(&before, setup_, sizeof before), 0);
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
    Heap_Free(filler);
}

// The palettes' backups are taken before the trainers load theirs, and the
// opening flash gives them back: lines nothing had loaded must be black,
// not whatever an earlier user of the heap's memory left there.
TEST_F(BattleAppTest, ThePaletteBackupsHoldNothingAnEarlierBattleLeftInTheHeap)
{
    // Larger than the battle's heap by 0x10000, so that the dirty area covers the memory the heap
    // is then made from.
    constexpr u32 kDirty = BATTLE_APP_HEAP_SIZE + 0x10000;
    void *dirt = Heap_AllocFromHead(HEAP_ID_APPLICATION, kDirty);
    ASSERT_NE(dirt, nullptr);
    // Any value but zero would do. Memory that the battle forgot to clear would show up as colour
    // 0xA5A5 instead of black.
    std::memset(dirt, 0xA5, kDirty);
    Heap_Free(dirt);
    NewSetup(BATTLE_TYPE_TRAINER);
    Add(0, { .species = 7 });
    Add(1, { .species = 16 });
    test::WriteScriptedBattle({ .outcome = 1, .waits = 4 });
    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    for (int f = 0; f < 100 && process->subState != BATTLE_APP_RUN && Process_Run(process) == 0; f++) {
        SysTask_RunList(SysTask_GetMainList());
    }
    // Stops at the running state because the backups live in the battle's system, which can be
    // read only while the battle exists.
    ASSERT_EQ(process->subState, BATTLE_APP_RUN);
    const auto *system = static_cast<const BattleSystem *>(Process_GetData(process));
    const std::vector<u16> obj(std::begin(system->subPaletteBackup), std::end(system->subPaletteBackup));
    const std::vector<u16> bg(std::begin(system->bgPaletteBackup), std::end(system->bgPaletteBackup));
    EXPECT_EQ(obj, std::vector<u16>(obj.size(), 0));
    EXPECT_EQ(bg, std::vector<u16>(bg.size(), 0));
    // The battle is played to its end before the process is freed, so that it takes down its own
    // heap and screens.
    while (Process_Run(process) == 0) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
    }
    Process_Free(process);
}

TEST_F(BattleAppTest, WithoutGraphicsArchivesTheBattleRunsUndrawnToItsEnd)
{
    NewSetup(BATTLE_TYPE_TRAINER);
    Add(0, { .species = 7 });
    Add(1, { .species = 16 });
    test::WriteScriptedBattle({ .outcome = 2, .waits = 4 });

    Run();

    EXPECT_EQ(setup_->result, 2u);
    // The last traced state is checked as well as the result, to show that the application closed
    // by itself and did not just run into the frame limit.
    EXPECT_EQ(States().back(), BATTLE_APP_DONE);
}

TEST_F(BattleAppTest, ABallThrowIsMadeForThePlayersSideOnlyInAWildBattle)
{
    NewSetup(BATTLE_TYPE_WILD);
    Add(0, { .species = 7 });
    Add(1, { .species = 16 });
    // The count goes on over all battles, so each half of the test compares with the value read
    // just before its run.
    u32 started = BallThrow_GetUsage()->started;
    Run();
    EXPECT_EQ(BallThrow_GetUsage()->started, started + 1);
    EXPECT_EQ(BallThrow_GetUsage()->live, 0u);

    // The pointer is not cleared here because NewSetup on the next line makes the new setup at
    // once.
    BattleSetup_Free(setup_);
    NewSetup(BATTLE_TYPE_CATCHING_ZONE);
    Add(0, { .species = 7 });
    Add(1, { .species = 16 });
    started = BallThrow_GetUsage()->started;
    Run();
    EXPECT_EQ(BallThrow_GetUsage()->started, started) << "type bit 5 makes none";
}

// Gives species 7 and 16 an evolution at level 5, into 8 and 17, and leaves all others without
// one. The party holds 7, 1 and 16 in that order, so the slots at both ends can evolve and the
// middle one cannot.
class BattleAppEvolutionTest : public BattleAppTest {
protected:
    void SetUp() override
    {
        BattleAppTest::SetUp();
        test::WriteCreatureDataTree({});
        // The member's index is the species number, so every species needs a member, even an empty
        // one, for 7 and 16 to be found in their places.
        std::vector<test::Bytes> evolutions(test::kCreatureDataSpecies, test::EvolutionMember({}));
        evolutions[7] = test::EvolutionMember({ { EVOLUTION_METHOD_LEVEL, 5, 8 } });
        evolutions[16] = test::EvolutionMember({ { EVOLUTION_METHOD_LEVEL, 5, 17 } });
        test::WriteGameArchive(34, evolutions);
        NewSetup(BATTLE_TYPE_WILD);
        Add(0, { .species = 7 });
        Add(0, { .species = 1 });
        Add(0, { .species = 16 });
        Add(1, { .species = 20 });
    }
};

// No command marks the slots that grew a level yet: the mask is put into
// the setup after the teardown wrote it, before the evolutions are looked for.
void MarkSlots0And2(BattleSetup *setup)
{
    // Bit n stands for party slot n: 0b101 marks slots 0 and 2 and leaves slot 1 out.
    setup->battleStatA = 0b101;
}

TEST_F(BattleAppEvolutionTest, FlaggedSlotsEvolveOnHeap73LowestSlotFirst)
{
    test::WriteScriptedBattle({ .outcome = 1 });

    // The frame limit is larger than elsewhere because two evolution scenes are played one after
    // the other.
    Run(4000, BATTLE_APP_RESULT_SCREEN, MarkSlots0And2);

    const BattleAppTrace *trace = BattleApp_GetTrace();
    // An ASSERT, since the two slot entries are read next and mean nothing if fewer scenes were
    // started.
    ASSERT_EQ(trace->evolutionsStarted, 2u);
    EXPECT_EQ(trace->evolutionSlots[0], 0u);
    EXPECT_EQ(trace->evolutionSlots[1], 2u);
    // The species expected in slots 0 to 2: 7 became 8, 1 stayed as it was, and 16 became 17.
    const u32 kinds[] = { 8, 1, 17 };
    for (u32 slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(setup_->parties[0], slot), CREATURE_VALUE_SPECIES, nullptr),
            kinds[slot])
            << "the scene changed slot " << slot;
    }
    EXPECT_FALSE(Heap_Exists(BATTLE_EVOLUTION_HEAP));
    EXPECT_EQ(setup_->battleStatA, 0u) << "every bit taken";
    // State 13 looks for the next marked slot and 14 plays its scene, so two evolutions give 13,
    // 14, 13, 14. The last 13 finds no bit left and goes on to 15.
    EXPECT_EQ(Distinct(States()), (std::vector<u8> { 0, 3, 5, 8, 9, 10, 13, 14, 13, 14, 13, 15 }));
}

TEST_F(BattleAppEvolutionTest, ALostBattleStartsNoEvolution)
{
    for (u32 result : { 2u, 3u }) {
        test::WriteScriptedBattle({ .outcome = result });
        Run(200, BATTLE_APP_RESULT_SCREEN, MarkSlots0And2);
        EXPECT_EQ(BattleApp_GetTrace()->evolutionsStarted, 0u) << result;
        // The mask is still whole, which shows that the slots were not even looked through,
        // whereas a won battle clears each bit it takes.
        EXPECT_EQ(setup_->battleStatA, 0b101u);
    }
}

} // namespace

namespace {

TEST(BattleAppGraphicsTest, TheStartColourFollowsTheBackgroundAndTimeOfDay)
{
    struct Case {
        u32 background;
        u32 timeOfDay;
        u16 colour;
    };
    // Background 0 has the same colour at times 0 and 1, while background 5 has a different one at
    // each of the three times tried. Background 9 comes out with the colour of background 0.
    const Case cases[] = { { 0, 0, 31'569 }, { 0, 1, 31'569 }, { 2, 2, 574 }, { 4, 4, 24'064 }, { 3, 3, 5'803 },
        { 5, 0, 32'607 }, { 5, 2, 23'391 }, { 5, 3, 23'256 }, { 9, 3, 31'569 } };
    for (const Case &c : cases) {
        // Everything else in the system is zero, so the colour can depend only on the two fields
        // set here.
        BattleSystem system {};
        system.background = c.background;
        system.timeOfDay = c.timeOfDay;
        EXPECT_EQ(BattleApp_GetStartColour(&system), c.colour) << c.background << " " << c.timeOfDay;
    }
}

} // namespace

namespace {

class BattleAppScreensTest : public test::BattleFixture {};

TEST_F(BattleAppScreensTest, ThePalettesOpenOnTheStartColourAndTheMessageLayerSlidesIn17Frames)
{
    struct Case {
        u32 background;
        u32 timeOfDay;
        u16 colour;
    };
    for (const Case &c : { Case { 0, 0, 31'569 }, Case { 5, 3, 23'256 } }) {
        NewSetup(BATTLE_TYPE_WILD);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        setup_->background = c.background;
        setup_->timeOfDay = c.timeOfDay;
        test::WriteScriptedBattle({ .outcome = 1, .waits = 60 });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        // Only the process runs here, not the task lists. The slide is therefore still at its
        // starting offset when the running state is reached.
        while (process->subState != BATTLE_APP_RUN) {
            Process_Run(process);
        }
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        ASSERT_NE(system->paletteData, nullptr);
        // Both copies of the palette must hold the colour. If only the faded one did, the next
        // fade worked out from the unfaded one would bring other colours in.
        for (u32 which : { PALETTE_FADED, PALETTE_UNFADED }) {
            EXPECT_EQ(PaletteData_GetColor(system->paletteData, PALETTE_KIND_MAIN_BG, which, 0), c.colour);
            EXPECT_EQ(PaletteData_GetColor(system->paletteData, PALETTE_KIND_MAIN_BG, which, 200), c.colour);
            EXPECT_EQ(PaletteData_GetColor(system->paletteData, PALETTE_KIND_MAIN_OBJ, which, 222), c.colour);
        }
        EXPECT_EQ(PaletteData_GetColor(system->paletteData, PALETTE_KIND_SUB_OBJ, PALETTE_FADED, 5), 0xFFFF);
        // From -51 to 0 in 17 frames is 3 for each frame.
        EXPECT_EQ(system->slideOffset, -51);
        int frames = 0;
        while (system->slideTask != nullptr && frames < 40) {
            // The slide runs on the vertical blank list, so the main list would not move it. The
            // task's pointer becomes null when it is done, which ends the loop, and the limit of
            // 40 keeps a stuck slide from hanging the test.
            SysTask_RunList(SysTask_GetVBlankList());
            frames++;
        }
        EXPECT_EQ(frames, 17);
        EXPECT_EQ(system->slideOffset, 0);
        while (Process_Run(process) == 0) {
        }
        Process_Free(process);
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

} // namespace

namespace {

class BattleAppLinkTest : public BattleAppTest {
protected:
    // Kept for the whole test and not cleared by LinkSetup, so battles played one after another
    // add to the same counts.
    GameRecords records_ {};

    void LinkSetup(u32 type, u32 parties)
    {
        NewSetup(type);
        for (u32 p = 0; p < parties; p++) {
            Add(p, { .species = 7 + p });
        }
        setup_->gameRecords = &records_;
    }
};

TEST_F(BattleAppLinkTest, ATwoPlayerLinkBattleWaitsForTheLinkRunsItsIntrosAndEndsWithoutEvolving)
{
    LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK, 2);
    // A marked slot would start an evolution after a local battle. It is marked here, and again by
    // the callback during the run, to show that a link battle ignores it.
    setup_->battleStatA = 0b1;
    test::WriteScriptedBattle({ .outcome = 1 });
    test::LinkBattlePartner partner;

    Run(2000, BATTLE_APP_RESULT_SCREEN, MarkSlots0And2);

    // State 4, the pairing intro, is left out with two players, and 11 and 12 take the place of
    // the evolution states 13 and 14.
    EXPECT_EQ(Distinct(States()), (std::vector<u8> { 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15 }));
    EXPECT_EQ(BattleApp_GetTrace()->evolutionsStarted, 0u) << "the result screen ends a link battle";
    EXPECT_EQ(setup_->result, 1u) << "run here, the battle's engine ran on this machine";
    EXPECT_EQ(setup_->linkOrder[0], BATTLE_LINK_EXCHANGE_WORD);
    EXPECT_EQ(setup_->linkOrder[1], BATTLE_LINK_EXCHANGE_WORD) << "the partner's word";
    EXPECT_EQ(setup_->specialFlags & BATTLE_RECORD_SECOND_SIDE, 0u) << "the host plays the first side";
    EXPECT_EQ(GameRecords_Get(&records_, 20), 1u) << "one more link battle";
    EXPECT_EQ(GameRecords_Get(&records_, 25), 0u);
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
}

TEST_F(BattleAppLinkTest, AFourPlayerLinkBattleWaitsForItsPairingIntro)
{
    LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_PARTNER, 4);
    // Each of the four gets its own stand number, so no two players share a place.
    for (u32 i = 0; i < 4; i++) {
        setup_->standNumbers[i] = i;
    }
    test::WriteScriptedBattle({ .outcome = 2 });
    test::LinkBattlePartner partner;

    Run(2000);

    // The same road as with two players, but with state 4 between 3 and 5.
    EXPECT_EQ(Distinct(States()), (std::vector<u8> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15 }));
    EXPECT_EQ(setup_->result, 2u);
    EXPECT_EQ(setup_->linkOrder[0], BATTLE_LINK_EXCHANGE_WORD);
    EXPECT_EQ(setup_->linkOrder[1], BATTLE_LINK_EXCHANGE_WORD) << "the partner's";
}

TEST_F(BattleAppLinkTest, APlaybackOrAFixedLinkBattleSkipsTheHandShakeIntrosAndResultScreen)
{
    struct Case {
        u32 type;
        u32 recordFlags;
        u32 parties;
        std::vector<u8> states;
    };
    // The playback skips states 1 and 2, where the partner is met, while the facility battle goes
    // through them. Both then leave out the intros and the result screen and pass through 13 like
    // a local battle.
    const Case cases[] = {
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK, BATTLE_RECORD_PLAYBACK, 2, { 0, 3, 5, 8, 9, 10, 13, 15 } },
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_FACILITY, 0, 4,
            { 0, 1, 2, 3, 5, 8, 9, 10, 13, 15 } },
    };
    for (const Case &c : cases) {
        LinkSetup(c.type, c.parties);
        setup_->specialFlags = c.recordFlags;
        test::WriteScriptedBattle({ .outcome = 1 });
        // A playback meets nobody; the fixed battle's exchange needs its partner.
        std::optional<test::LinkBattlePartner> partner;
        // Made only for the case without the playback flag, and gone at the end of each round
        // along with the optional.
        if (c.recordFlags == 0) {
            partner.emplace();
        }
        Run(2000);
        EXPECT_EQ(Distinct(States()), c.states) << c.type;
        EXPECT_EQ(setup_->result, 1u) << c.type;
        // The records carry over from case to case, so the order of the cases matters: the
        // playback has to come first to find 0, and the facility battle then raises the count to
        // 1.
        EXPECT_EQ(GameRecords_Get(&records_, 20), c.recordFlags == 0 ? 1u : 0u) << c.type;
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

} // namespace

namespace {

TEST_F(BattleAppLinkTest, TheBattleWaitsAtSyncPoint61UntilThePartnerReachesIt)
{
    LinkSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK, 2);
    test::WriteScriptedBattle({ .outcome = 1 });
    test::LinkBattlePartner partner;
    // Set before the process starts, so that the partner cannot answer the point before the battle
    // reaches it.
    partner.HoldSync(61);
    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    for (int frame = 0; frame < 2000 && process->subState != BATTLE_APP_WAIT_SYNC; frame++) {
        Process_Run(process);
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update(); // the versus screen fades through the wipe
        partner.Frame();
    }
    ASSERT_EQ(process->subState, BATTLE_APP_WAIT_SYNC);
    // The point goes out with the link's next frames.
    for (int frame = 0; frame < 10 && (partner.SyncPoints().empty() || partner.SyncPoints().back() != 61); frame++) {
        Process_Run(process);
        partner.Frame();
    }
    const std::vector<u32> points = partner.SyncPoints();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), 61u) << "this machine told the partner it is at point 61";
    // Ten more frames with the partner still held back. The battle must not go on just because its
    // own point has been sent.
    for (int frame = 0; frame < 10; frame++) {
        Process_Run(process);
        partner.Frame();
    }
    EXPECT_EQ(process->subState, BATTLE_APP_WAIT_SYNC) << "the partner is not there yet";
    // The partner's point and the parent's word take the link's frames.
    partner.ReleaseSync(61);
    int frames = 0;
    for (; frames < 10 && process->subState == BATTLE_APP_WAIT_SYNC; frames++) {
        // The partner moves before the process here, the other way round from the loops above, so
        // that a word arriving in a frame is read in that same frame.
        partner.Frame();
        Process_Run(process);
    }
    EXPECT_EQ(process->subState, BATTLE_APP_INIT_GRAPHICS);
    EXPECT_LE(frames, 3) << "met at the frame the word came";
    // The partner still gets its frames after the point, because the battle's later link states
    // need it too.
    for (int frame = 0; frame < 3000 && Process_Run(process) == 0; frame++) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        partner.Frame();
    }
    Process_Free(process);
    EXPECT_EQ(setup_->result, 1u);
}

} // namespace
