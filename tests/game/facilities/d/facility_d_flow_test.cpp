// A battle of facility D in the complex's application: the room's script
// makes a fresh challenge, shows the points window and the round panel,
// loads the opponents and prints the first one's intro, hands the battle
// to the battle application (won by its script), takes the party back,
// scores and earns, reprints the points, opens the party screen, suspends
// and saves the game. The saved file resumes with the damage as it was.
#include "tests/game/facilities/facility_app_fixture.h"

#include "game/battle/battle_app.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_opponent_screen.h"
#include "game/facilities/d/facility_d_party_screen.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/message_bank_builder.h"
#include "support/scripted_battle.h"

#include <cstring>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// Bounds the frame loops, so a script that hangs fails an assertion instead of running for ever.
constexpr int kFrameCap = 3'000;
constexpr u32 kRoom = 11;
// Small enough to leave the first creature above half its HP, which is what makes it count 6 and
// not 7 in the score.
constexpr u32 kDamage = 7;

// Runs the whole application frame by frame: scripts and data are written to archives first,
// StartApp opens the room, and the tests watch the engine, the child process and the background
// from outside while keys are fed in. Results leave the script through shared variables.
class FacilityDFlowTest : public test::FacilityAppFixture {
protected:
    // The party screen fades in and out.
    void AfterAppFrame() override { ScreenWipe_Update(); }

    void SetUp() override
    {
        FacilityAppFixture::SetUp();
        // The round data and the text banks have to be in their archives before StartApp, because
        // the room's commands load from them.
        WriteRoundData();
        WriteBanks();
        for (u32 species : { 10u, 20u, 30u }) {
            CreatureRecord c = test::MakeCreature({ .species = species });
            u32 exp = 125'000;
            // The experience goes in before Creature_CalcStats, so the calculated stats belong to
            // it.
            Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &exp);
            const u32 move = 1;
            const u32 pp = 10;
            // All four slots get the same move with 10 PP, so a single changed slot stands out
            // later.
            for (u32 j = 0; j < 4; ++j) {
                Creature_SetValue(&c, CREATURE_VALUE_MOVE_1 + j, &move);
                Creature_SetValue(&c, CREATURE_VALUE_PP_1 + j, &pp);
            }
            Creature_CalcStats(&c);
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
        CreatureRecord *first = Party_GetCreature(SaveData_GetParty(save_), 0);
        // The damage is done to the record in the save's party, after the stats are known: HP
        // becomes the maximum less 7.
        u32 hp = Creature_GetValue(first, CREATURE_VALUE_MAX_HP, nullptr) - kDamage;
        Creature_SetValue(first, CREATURE_VALUE_HP, &hp);
        // The second move's PP drops from 10 to 3, a second mark besides the HP that has to come
        // through the battle, the suspension and the save file.
        const u32 pp = 3;
        Creature_SetValue(first, CREATURE_VALUE_PP_1 + 1, &pp);
        Random_SetSeed(12);
    }

    void TearDown() override
    {
        // The application has to finish before the base class takes down the save and the system
        // it runs on; a test that stopped at a failed assertion may have left it running.
        DrainApp(kFrameCap);
        FacilityAppFixture::TearDown();
    }

    // The fixture's banks, the trainer texts and bank 199 of the points
    // windows: the name, then the number.
    static void WriteBanks()
    {
        // The archive is written in a single call from this map, so the banks the room, the
        // trainers and the windows read are gathered here first.
        std::map<u32, std::vector<test::Codes>> banks;
        auto texts = [](const std::vector<std::string> &list) {
            std::vector<test::Codes> codes;
            for (const std::string &t : list) {
                codes.push_back(test::GameText(t));
            }
            return codes;
        };
        // Entries 41 and 42 are the answers, so the list needs 43 entries; the others are filler.
        std::vector<std::string> yesNo(43, "x");
        yesNo[41] = "YES";
        yesNo[42] = "NO";
        banks[204] = texts(test::RoomTexts());
        banks[200] = texts({ "HALL" });
        banks[361] = texts(yesNo);
        const std::vector<std::string> intros = test::FacilityTrainerIntros();
        banks[FACILITY_TRAINER_BANK] = texts(intros);
        banks[21] = texts(std::vector<std::string>(311, "TRAINER"));
        // The placeholder's codes are closed by hand with the end code 0xFFFF.
        test::Codes slot = test::Placeholder(0);
        slot.push_back(0xFFFF);
        banks[199] = { slot, test::GameText("x"), slot };
        std::map<u32, std::vector<u8>> built;
        u16 key = 0x2468;
        // Each bank is built with its own key, counting up from 0x2468 in the order of the bank
        // numbers.
        for (const auto &[bank, entries] : banks) {
            built[bank] = test::BuildMessageBank(entries, key++);
        }
        test::WriteMessageArchive(Archive_GetPath(26), built);
    }

    // A through the room; on the party screen B to its exit button, then A.
    static std::vector<SimButton> Keys(FacilitySystem *system, int frame)
    {
        // A child is known by its main step, compared with the screen's process template. Until
        // its data exists it counts as no screen, which also keeps the cast below from reading
        // null.
        const bool screen = system != nullptr && system->child != nullptr
            && system->child->steps.main == FacilityDPartyScreen_ProcessTemplate.main
            && system->child->data != nullptr;
        // One frame in eight has the key down and seven have it up, so each press arrives as a new
        // one.
        if (frame % 8 != 0) {
            return {};
        }
        if (!screen) {
            return { SIM_BUTTON_A };
        }
        const auto *party = static_cast<const FacilityDPartyScreen *>(system->child->data);
        // B moves towards the exit button, and once the position equals exitIndex A confirms it.
        // This needs no fixed number of presses.
        return { party->position == party->exitIndex ? SIM_BUTTON_A : SIM_BUTTON_B };
    }

    // The second operand is fixed at 0 here. Results the tests do not read go to 0x8000, away from
    // the shared variables they check.
    static FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u8 a, u16 var)
    {
        return b.Number(160).U8(op).U8(a).U8(0).Var(var);
    }

    // Shared variables start at 0x8008, so 0x8009 is read by the test as shared[1], 0x800A as
    // shared[2] and so on. The order matters: the opponents come before the intro, the battle
    // before its outcome and score, and the suspension before the save.
    static std::vector<u8> RoomScript()
    {
        FacilityScriptBuilder b;
        b.Label().Number(151).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8008);
        b.Number(152).Value(0).Number(80);
        Op(b, 37, 0, 0x8000);
        // The panel once the room is up: after the intro the player read.
        b.Number(169).U8(0).Op(FacilityOp::CloseMessage);
        Op(b, 36, 0, 0x8000);
        // Keeps the room up after 36, so the test's check, made once a frame, can meet the drawn
        // panel before the battle takes over.
        b.Op(FacilityOp::WaitFrames).U16(2).Var(0x8001);
        Op(b, 28, 0, 0x8000);
        // 156 fights, 155 takes the result and the party back, and 161 hands out the outcome. The
        // score of 27 is counted from that party, so it has to follow 155.
        b.Number(156).Number(155).Number(161).Var(0x8009);
        Op(b, 27, 0, 0x800A);
        Op(b, 5, 0, 0x8000);
        // The battle took the room's window with it, so it is made again here, after 27 has added
        // the score, and shows the new balance.
        b.Number(82);
        // The battle index moves on before the suspension, which is why the resumed challenge
        // stands at battle 1.
        Op(b, 14, 0, 0x800B);
        b.Number(154);
        Op(b, 3, 0, 0x800C);
        Op(b, 10, 0, 0x8000);
        // Sub-operation 10 has put the challenge into the save data, so the file written here
        // holds it. 153 can then free the live one without losing anything.
        b.Number(81).Op(FacilityOp::SaveGameStepwise).Var(0x800D).Number(153).Op(FacilityOp::Exit);
        return b.Build();
    }
};

TEST_F(FacilityDFlowTest, AWonBattleEarnsItsScoreAndTheSuspensionResumesTheDamage)
{
    test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
    // The script goes into the entry that the room's scene info names, so the application loads it
    // as the room's own.
    test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
    ASSERT_TRUE(StartApp(kRoom));
    bool battled = false;
    bool windowShown = false;
    bool windowAfterBattle = false;
    bool panelDrawn = false;
    int frames = 0;
    u16 shared[8] {};
    // The callback runs once a frame and gathers what will be gone at the end. The flags stay set
    // once true, so something seen in a single frame is enough.
    frames = RunPressing(kFrameCap, Keys, [&](FacilitySystem *system, int) {
        if (system != nullptr && system->engine != nullptr) {
            // Copied every frame, because the engine does not outlive the application; the last
            // copy holds the final values.
            std::memcpy(shared, system->engine->sharedVars, sizeof shared);
            windowShown = windowShown || system->engine->pointsWindows[0] != nullptr;
            // A battle is noted further down, so a window counts here only from a later frame than
            // the first one with a battle.
            windowAfterBattle = windowAfterBattle || (battled && system->engine->pointsWindows[0] != nullptr);
            // The scene and its backgrounds do not exist in every frame, so each pointer is tested
            // before the next is taken from it.
            FacilityScene *scene = system->sceneExists ? system->scene : nullptr;
            BgConfig *bg = scene != nullptr ? FacilityScene_GetBgConfig(scene) : nullptr;
            if (bg != nullptr && Bg_GetTilemapBuffer(bg, 3) != nullptr) {
                const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(bg, 3));
                const BgLayer *layer = &bg->layers[3];
                u16 panel[FACILITY_D_PANEL_WIDTH * FACILITY_D_PANEL_HEIGHT];
                // The expected block comes from the game's own builder, so the comparison is about
                // the layer and the position it lands on, not about the tile values.
                FacilityD_BuildRoundTilemap(panel, 0);
                bool all = true;
                // A single cell that differs makes the frame not count; the whole block has to be
                // there at once.
                for (u32 row = 0; row < FACILITY_D_PANEL_HEIGHT; ++row) {
                    for (u32 column = 0; column < FACILITY_D_PANEL_WIDTH; ++column) {
                        all = all
                            && map[Bg_GetLayerTilemapIndex(layer, FACILITY_D_PANEL_X + column, FACILITY_D_PANEL_Y + row)]
                                == panel[row * FACILITY_D_PANEL_WIDTH + column];
                    }
                }
                panelDrawn = panelDrawn || all;
            }
        }
        if (BattleChild() != nullptr) {
            battled = true;
        }
    });
    ASSERT_LT(frames, kFrameCap);
    EXPECT_TRUE(battled) << "156 ran the battle application as the complex's child";
    EXPECT_TRUE(windowShown) << "80 made the points window";
    EXPECT_TRUE(panelDrawn) << "36 drew round 0's block and its mirror at (11, 6)";
    EXPECT_TRUE(windowAfterBattle) << "82 made it anew in the room rebuilt after the battle";
    EXPECT_EQ(shared[1], 1) << "161 gave 155's outcome";
    // Two full creatures (7 each), one hurt above half (6), no PP used (8).
    EXPECT_EQ(shared[2], 28) << "the score";
    EXPECT_EQ(shared[3], 1) << "the next battle";
    EXPECT_EQ(shared[4], 3) << "the party screen's exit";
    EXPECT_EQ(args_.facilityState, nullptr) << "153 freed it";
    FacilityData *data = SaveData_GetFacilityData(save_);
    // This record holds the points balance: the start bonus 10 and the score 28 make 38.
    EXPECT_EQ(FacilityData_GetRecord(data, FacilityRecordId_RunCountD(0), FACILITY_OWN_SLOT), 38u);
    EXPECT_EQ(FacilityData_GetRecord(data, FacilityRecordId_CurrentStreakD(0), FACILITY_OWN_SLOT), 1u);
    // The saved file resumes the challenge: the damage and PP as they were.
    SaveData *reloaded = ReloadSave();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(FacilityDSaved_IsSuspended(SaveData_GetFacilityDSavedChallenge(reloaded)));
    // Made with resume set, so the zeros after it do not pick a new party; the battle index and
    // the streak come from the suspended record.
    FacilityDChallenge *d = FacilityDChallenge_New(reloaded, 1, 0, 0, 0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->battleIndex, 1);
    EXPECT_EQ(d->streak, 1);
    // The party and the opponents are ready to be read only after this call.
    FacilityDChallenge_PrepareResumed(d);
    const CreatureRecord *first = Party_GetCreature(d->party, 0);
    // The difference is compared and not the HP itself, so the check does not depend on what the
    // maximum works out to.
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_MAX_HP, nullptr) - Creature_GetValue(first, CREATURE_VALUE_HP, nullptr),
        kDamage);
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_PP_1 + 1, nullptr), 3u);
    EXPECT_EQ(Party_GetCount(d->opponents), 4u);
    // This challenge was not put into args_, so it has to be freed here.
    FacilityDChallenge_Free(d);
    // The room picks it up the same way: 151 and 152 with resume.
    FacilityScriptBuilder b;
    // The operands differ on purpose from what was saved: mode 2 against the saved mode 0. A
    // resume that took the operand would show 2 in shared[2].
    b.Label().Number(151).Value(1).Value(2).Value(0).Value(0).Value(0).Var(0x8008).Number(152).Value(1);
    Op(b, 9, 0, 0x8008);
    Op(b, 23, 0, 0x8009);
    Op(b, 17, 0, 0x800A);
    b.Number(166).Value(0).Var(0x800B).Number(153).Op(FacilityOp::Exit);
    test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), b.Build() } });
    // The application takes its save and options from args_, so both have to point into the
    // reloaded save; the facility state starts empty, as after a fresh start.
    args_.save = reloaded;
    args_.options = SaveData_GetOptions(reloaded);
    args_.facilityState = nullptr;
    process_ = Process_Create(&FacilityApp_ProcessTemplate, &args_, FACILITY_HEAP);
    ASSERT_NE(process_, nullptr);
    // No keys are pressed: this script prints nothing and ends by itself. The variables are copied
    // before AppFrame, since that frame may end the process.
    for (frames = 0; frames < kFrameCap && process_ != nullptr; ++frames) {
        FacilitySystem *system = System();
        if (system != nullptr && system->engine != nullptr) {
            std::memcpy(shared, system->engine->sharedVars, sizeof shared);
        }
        AppFrame();
    }
    ASSERT_LT(frames, kFrameCap);
    EXPECT_EQ(shared[0], 1) << "the suspended bit";
    EXPECT_EQ(shared[1], 1) << "the battle index";
    EXPECT_EQ(shared[2], 0) << "the saved mode, not the operand";
    EXPECT_EQ(shared[3], 38) << "the balance as saved";
}

// The opponent screen's walk: reveal 0, raise 1, buy 0's statistics and
// read them, then leave by the exit button.
constexpr SimButton kOpponentWalk[] = {
    SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A, // 0: the list, reveal, yes, read
    SIM_BUTTON_RIGHT, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A, // 1: level, raise, yes
    SIM_BUTTON_A, SIM_BUTTON_LEFT, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, // read; 0: information
    SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A, // statistics, yes, the view
    SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_DOWN, SIM_BUTTON_A, // back, the prompt, the exit button
};

// The screen's wipes run as the main loop runs them.
class FacilityDOpponentFlowTest : public FacilityDFlowTest {
protected:
    void AfterAppFrame() override { ScreenWipe_Update(); }
};

TEST_F(FacilityDOpponentFlowTest, TheOpponentScreenRaisesTheOpponentTheBattleFightsAndTheScoreCounts)
{
    test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
    FacilityScriptBuilder b;
    b.Label().Number(151).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8008);
    b.Number(152).Value(0);
    // 28 clears the arrays for the coming battle; the screen marks them.
    Op(b, 28, 0, 0x8000);
    // 157 comes before 156, so the battle is set up from the opponents as the screen left them. 27
    // comes after 155 and sees both the party and the marks the screen made in the arrays.
    b.Number(157).Number(156).Number(155).Number(161).Var(0x8009);
    Op(b, 27, 0, 0x800A);
    b.Number(153).Op(FacilityOp::Exit);
    test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), b.Build() } });
    ASSERT_TRUE(StartApp(kRoom));
    // The walk's next key; it moves on only when a key is really sent, so waiting frames do not
    // skip a step.
    size_t next = 0;
    bool keyDown = false;
    bool screenSeen = false;
    // Starts at a value other than the expected 3, so a screen that was never seen cannot pass.
    u16 result = 0xFFFF;
    u32 battleLevel = 0;
    u32 points = 0;
    u16 shared[8] {};
    int frames = 0;
    for (; frames < kFrameCap && process_ != nullptr; ++frames) {
        FacilitySystem *system = System();
        std::vector<SimButton> keys;
        if (system != nullptr && system->engine != nullptr) {
            std::memcpy(shared, system->engine->sharedVars, sizeof shared);
        }
        // The child is the opponent screen only while its main step is that of the template; the
        // battle is a child too and is handled apart.
        const bool onScreen = system != nullptr && system->child != nullptr
            && system->child->steps.main == FacilityDOpponentScreen_ProcessTemplate.main;
        auto *s = onScreen ? static_cast<FacilityDOpponentScreen *>(Process_GetData(system->child)) : nullptr;
        if (s != nullptr) {
            screenSeen = true;
            // Position and balance are read again in each frame of the screen, so the values from
            // its last frame remain once it is gone.
            result = s->exitPosition;
            points = FacilityDOpponentScreen_GetBalance(s);
            // A key only where the menu waits for one.
            const bool waits = s->phase == FACILITY_D_PHASE_MENU && s->step != 0 && s->step != 11 && s->step != 13;
            // A key is sent only if none was sent in the frame before; the empty frame between
            // lets two equal keys in a row count as two presses.
            if (!keyDown && waits && next < std::size(kOpponentWalk)) {
                keys = { kOpponentWalk[next++] };
            }
            keyDown = !keys.empty();
        } else if (BattleChild() != nullptr) {
            auto *d = static_cast<FacilityDChallenge *>(args_.facilityState);
            // The setup's opponents are read in the first battle frame that has them, with 0
            // meaning not read yet. Party 1 is the opposing side, and its creature 1 is the one
            // the walk raised.
            if (d != nullptr && d->setup != nullptr && battleLevel == 0) {
                battleLevel = Creature_GetValue(Party_GetCreature(d->setup->parties[1], 1), CREATURE_VALUE_LEVEL, nullptr);
            }
        } else if (frames % 8 == 0) {
            // Away from the screen and the battle, A every eighth frame carries the room along.
            keys = { SIM_BUTTON_A };
        }
        AppFrame(keys);
    }
    ASSERT_LT(frames, kFrameCap);
    ASSERT_TRUE(screenSeen) << "157 opened the opponent screen";
    EXPECT_EQ(next, std::size(kOpponentWalk)) << "the walk ran to the exit";
    EXPECT_EQ(result, 3);
    // The fresh challenge starts with 10 points, so 10 - 1 - 1 - 2 leaves 6.
    EXPECT_EQ(points, 6u) << "10 less reveal (1), raise (1), statistics (2)";
    EXPECT_EQ(battleLevel, 55u) << "156 fought the raised opponent";
    EXPECT_EQ(shared[1], 1);
    // The 28 is the same as in the plain battle, because the party is hurt in the same way; the
    // one raised opponent brings it to 35.
    EXPECT_EQ(shared[2], 28 + 7) << "the raised opponent's 7 in the score";
}

// On the party screen of 154 the keys buy an HP restore for the damaged
// first creature (10 of the 38 points), then leave by the exit button;
// the saved file holds the restored creature and the new balance.
TEST_F(FacilityDFlowTest, ThePartyScreenSpendsPointsOnARestoreThroughTheRoomScript)
{
    test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
    test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
    // The other entries are blank records; item 24 alone gets fields of its own. The archive has
    // to be written before the application starts.
    std::vector<test::Bytes> items(468, test::ItemRecord({}));
    items[24] = test::ItemRecord({ { 38, 1 }, { 54, 255 } });
    test::WriteGameArchive(15, items);
    ASSERT_TRUE(StartApp(kRoom));
    // The first five presses of A choose the creature and buy the restore; B then goes to the exit
    // button and the last A leaves.
    const std::vector<SimButton> onScreen = { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A,
        SIM_BUTTON_B, SIM_BUTTON_A };
    size_t next = 0;
    u32 message = 0;
    u16 exitWord = 0;
    // Unlike the other test's keys, these follow a fixed list, so a press that the screen ignored
    // would put the rest out of step. The conditions below hold a key back until it can be taken.
    const auto keys = [&](FacilitySystem *system, int frame) -> std::vector<SimButton> {
        const bool screen = system != nullptr && system->child != nullptr
            && system->child->steps.main == FacilityDPartyScreen_ProcessTemplate.main;
        if (!screen) {
            return frame % 8 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {};
        }
        const auto *party = static_cast<const FacilityDPartyScreen *>(system->child->data);
        // One key every fourth frame, none while an effect plays.
        if (party == nullptr || party->phase != 1 || frame % 4 != 0 || next >= onScreen.size()
            || party->state == FACILITY_D_STATE_EFFECT) {
            return {};
        }
        // The index moves on only with a key that is sent, so at the end it equals the length of
        // the list exactly if the whole list was used.
        return { onScreen[next++] };
    };
    const int frames = RunPressing(kFrameCap, keys, [&](FacilitySystem *system, int) {
        if (system != nullptr && system->child != nullptr
            && system->child->steps.main == FacilityDPartyScreen_ProcessTemplate.main && system->child->data != nullptr) {
            const auto *party = static_cast<const FacilityDPartyScreen *>(system->child->data);
            // The message number goes back to 0, so the last one that was not 0 is kept.
            message = party->message != 0 ? party->message : message;
        }
        if (system != nullptr && system->engine != nullptr) {
            exitWord = system->engine->sharedVars[4];
        }
    });
    ASSERT_LT(frames, kFrameCap);
    EXPECT_EQ(next, onScreen.size()) << "every key reached the screen";
    EXPECT_EQ(message, 34u) << "the restore's message";
    EXPECT_EQ(exitWord, 3) << "left by the exit button";
    // Earned first and spent later: 10 + 28 = 38 after the battle, and 38 - 10 = 28 after the
    // restore.
    EXPECT_EQ(FacilityD_GetPoints(save_, 0), 28) << "38 less the restore's 10";
    SaveData *reloaded = ReloadSave();
    ASSERT_NE(reloaded, nullptr);
    FacilityDChallenge *d = FacilityDChallenge_New(reloaded, 1, 0, 0, 0, 0);
    ASSERT_NE(d, nullptr);
    FacilityDChallenge_PrepareResumed(d);
    const CreatureRecord *first = Party_GetCreature(d->party, 0);
    // In the plain flow the same creature comes back 7 HP short; here the restore has to be in the
    // saved file, so HP equals the maximum.
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_HP, nullptr), Creature_GetValue(first, CREATURE_VALUE_MAX_HP, nullptr));
    FacilityDChallenge_Free(d);
}

} // namespace
