// The tower's, the points' and the facility receptions' commands from
// scripts: 477's sub-commands and 716, 722 and 729's operations as tables,
// the link blocks and partner checks against a fake partner, and the
// picking task through the party menu and summary driven by keys.
#include "game/data/facilities/facility_records.h"
#include "game/data/records/game_records.h"
#include "game/field/records/facility_record_ids.h"
#include "game/field_effects/facilities/facility_tasks.h"
#include "game/link/comm_command.h"
#include "game/link/comm_partner_check.h"
#include "game/link/comm_system.h"
#include "game/online/online_match.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/facilities/script_commands_facility.h"
#include "game/scripts/tower/tower_fixture.h"
#include "support/assert_counter.h"
#include "support/link_seam.h"
#include "support/party_menu_data.h"
#include "support/party_menu_keys.h"
#include "support/summary_keys.h"

#include <gtest/gtest.h>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Drives the tower, points and facility commands through small generated map scripts and checks
// the script variables, the save and the field's BattleTower. Scripts that do not wait run inside
// one call; the others are started as a field task and stepped frame by frame, with a link frame
// after each field frame when a partner is involved. The BattleTower hangs on
// field_.facilityCommandData and survives from one script to the next, so the order of scripts
// within a test matters. Result variables are commonly filled with 0x7777 first, which tells an
// answer of 0 from no answer.
u32 sResets;
// Only counts, so the reset sub-command can run inside the test process and still be seen to have
// asked for a reset.
void CountReset(u32)
{
    ++sResets;
}

// The result variable shared by Sub and Op; both refill it before each script, so an earlier
// answer cannot pass for a new one.
constexpr u16 kDest = 0x4010;

class TowerCommandsTest : public test::TowerFixture {
protected:
    void SetUp() override
    {
        test::TowerFixture::SetUp();
        TowerCommands_SetResetHandler(CountReset);
        sResets = 0;
    }

    void TearDown() override
    {
        // The handler is global state and not part of the fixture, so it is taken out again before
        // the next test.
        TowerCommands_SetResetHandler(nullptr);
        test::TowerFixture::TearDown();
    }

    // For scripts without waits: callers read the variables as soon as this returns. A command
    // that suspends needs RunTask instead.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }

    // Returns the frames used; callers compare them with the limit to tell a finished script from
    // one that hangs.
    int RunTask(const ScriptBuilder &b, int limit = 30)
    {
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        return RunUntilDone(limit);
    }

    // A running two-player link in relay mode, the partner played by the
    // seam: every command comes back through the frames, the own one too.
    static void StartLink(test::LinkSeam &seam)
    {
        seam.Start();
        // Relay mode is only requested here. The three link frames let the switch happen before a
        // script queues its first block.
        Comm_RequestRelayMode();
        seam.Frames(3);
    }

    // The task with a link frame after each field frame.
    int RunLinked(test::LinkSeam &seam, const ScriptBuilder &b, int limit = 60)
    {
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        int frames = 0;
        // A return value equal to the limit means the task was still running, so the link tests
        // expect less than 60.
        for (; FieldSystem_HasTask(&field_) && frames < limit; frames++) {
            // The script goes first, so a block it queues can leave in the link frame of the same
            // round.
            Frame();
            seam.Frame();
        }
        return frames;
    }

    // Null after FreeBattleTower, and filled either by InitBattleTower or by a test that plants
    // its own record.
    BattleTower *FieldTower() { return static_cast<BattleTower *>(field_.facilityCommandData); }

    // 475 (new, mode) when mode >= 0, then 477 sub a into kDest (first 0x7777).
    u16 Sub(int mode, u16 sub, u16 a)
    {
        ScriptBuilder b;
        b.Script();
        // A negative mode skips the init, so the sub-command meets whatever record an earlier call
        // left on the field, or none.
        if (mode >= 0) {
            b.Op(ScriptOp::InitBattleTower).U16(0).U16(static_cast<u16>(mode));
        }
        b.Op(ScriptOp::BattleTowerCommand).U16(sub).Value(a).Var(kDest).Op(ScriptOp::End);
        Var(kDest) = 0x7777;
        RunNow(b);
        return Var(kDest);
    }
};

TEST_F(TowerCommandsTest, InitAndFreeMakeAndGiveBackTheFieldsRecord)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::InitBattleTower).U16(0).U16(1).Op(ScriptOp::End);
    RunNow(b);
    ASSERT_NE(FieldTower(), nullptr);
    EXPECT_EQ(FieldTower()->mode, 1u);
    // Taken after the first init. A second init that kept the old record would raise the field
    // heap's block count.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    RunNow(b);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks) << "a second init replaces the record";
    ScriptBuilder f;
    // The reset comes after the free on purpose: it has to cope with a field that has no record.
    f.Script().Op(ScriptOp::FreeBattleTower).Op(ScriptOp::ResetBattleTower).Op(ScriptOp::End);
    RunNow(f);
    EXPECT_EQ(FieldTower(), nullptr);
}

TEST_F(TowerCommandsTest, SubCommandsWithoutARecordAnswerZeroAndChangeNothing)
{
    // Mode -1 creates no record, so each of these sub-commands runs with a null one and has to
    // answer 0 from its own check.
    for (u16 sub : { 31, 32, 35, 41, 43, 45, 48, 49, 51, 53, 54, 55, 57 }) {
        EXPECT_EQ(Sub(-1, sub, 0), 0u) << sub;
    }
    // Sub 100 works the other way round: 1 means there is no record, and 0 follows once an init
    // has made one.
    EXPECT_EQ(Sub(-1, 100, 0), 1u);
    EXPECT_EQ(Sub(0, 100, 0), 0u);
    EXPECT_EQ(Sub(-1, 1, 0), 0u) << "a = 0 needs the record's party size";
}

TEST_F(TowerCommandsTest, SubCommandsAsATable)
{
    // Each entry gives species and item first; four distinct pairs let the entry checks for three
    // and for four succeed.
    SetParty({ { 10, 1 }, { 11, 2 }, { 12, 3 }, { 13, 4 } });
    test::AssertCounter asserts;
    FacilityPlayer_UpdateFlag(Player(), 8, FACILITY_OP_SET);
    // Record 3 holds the doubles streak, which sub 8 has to answer for mode 1.
    FacilityData_SetRecord(Records(), 3, FACILITY_OWN_SLOT, 12);
    // Byte 254 of the downloads is the one sub 15 reads back as the room count.
    reinterpret_cast<u8 *>(SaveData_GetFacilityDownloads(save_))[254] = 9;
    // Mode -1 in a row reuses the record of the rows before it, while any other mode makes a fresh
    // one for that row.
    struct Row {
        int mode;
        u16 sub;
        u16 a;
        u16 dest;
        const char *what;
    };
    const Row rows[] = {
        { -1, 1, 3, 1, "four distinct creatures enter three" },
        { 1, 1, 0, 1, "a = 0: the record's four" },
        { -1, 1, 5, 0, "five are too many" },
        { -1, 8, 1, 12, "the doubles streak" },
        { -1, 8, 5, 0, "mode 5 keeps none" },
        { -1, 10, 0, 1, "rank" },
        { -1, 15, 0, 9, "room count byte" },
        { 4, 43, 0, 4, "mode" },
        { 0, 41, 0, 3, "graphics of an empty opponent: class 0" },
        { 0, 41, 2, 0, "slot 2 is none" },
        { 0, 45, 0, 0, "ribbon level" },
        { 0, 47, 0, 0x7777, "no effect" },
        { 0, 51, 0, 0, "partner index" },
        { 0, 53, 0, 255, "no slot chosen" },
        { 0, 53, 4, 0, "slot 4 is past the four" },
        { 0, 55, 0, 0, "the player's graphics" },
        { 0, 55, 1, 0, "the link partner's graphics" },
        { 2, 55, 1, 141, "candidate 0's graphics" },
        { 2, 55, 2, 0, "the partner index itself" },
        { 0, 35, 0, 0, "set not complete" },
        { 0, 7, 0, 0, "no such sub-command" },
    };
    for (const Row &row : rows) {
        // A dest of 0x7777, as for sub 47, means the command must leave the result variable as Sub
        // filled it.
        EXPECT_EQ(Sub(row.mode, row.sub, row.a), row.dest) << row.what;
    }
    // One assert in the whole table, which fits the single row whose sub-command does not exist;
    // the expected refusals, such as five creatures or slot 4, raise none.
    EXPECT_EQ(asserts.count(), 1);

    // 0x0100 has a low byte of 0, so sub 12 reads back 0; the plain 1 written next reads back as
    // 1.
    Sub(-1, 11, 0x0100);
    EXPECT_EQ(Sub(-1, 12, 0), 0u) << "only the low byte counts";
    Sub(-1, 11, 1);
    EXPECT_EQ(Sub(-1, 12, 0), 1u);
    Sub(-1, 2, 0);
    EXPECT_EQ(sResets, 1u);
    // Sub 4 reports the saved mark and sub 3 clears it, so the mark is set directly in the save
    // first.
    TowerChallengeSave_SetSaved(Challenge(), true);
    EXPECT_EQ(Sub(-1, 4, 0), 1u);
    Sub(-1, 3, 0);
    EXPECT_EQ(Sub(-1, 4, 0), 0u);

    // Warp 4 and direction 2 are chosen to differ from what is stored: sub 5 copies the map and
    // coordinates but writes warp -1 and direction 0.
    location_ = { test::kScriptTestMap, 4, 17, 23, 2 };
    Sub(-1, 5, 0);
    const Location *special = FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(save_));
    EXPECT_EQ(special->mapId, test::kScriptTestMap);
    EXPECT_EQ(special->warpId, -1);
    EXPECT_EQ(special->x, 17);
    EXPECT_EQ(special->z, 23);
    EXPECT_EQ(special->direction, 0);
    // Sub 5 also raises flag 2406 and sub 6 lowers it, so the two are checked as a pair.
    EXPECT_TRUE(Flag(2406));
    Sub(-1, 6, 0);
    EXPECT_FALSE(Flag(2406));

    // The init and both sub-commands share one script, because 51 must read the record that 50 has
    // just written.
    ScriptBuilder b;
    b.Script().Op(ScriptOp::InitBattleTower).U16(0).U16(2);
    // 13 is binary 1101; keeping the low three bits leaves 101, which is 5.
    b.Op(ScriptOp::BattleTowerCommand).U16(50).Value(13).Var(kDest);
    b.Op(ScriptOp::BattleTowerCommand).U16(51).Value(0).Var(kDest).Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(kDest), 5u) << "13 & 7";
}

TEST_F(TowerCommandsTest, RankAndDropSubCommandsWriteTheSave)
{
    // Counting from rank 1, which the table test reads on a new save, the two raises make 3 and
    // sub 54 brings it to the 4 that sub 10 reads.
    FacilityPlayer_UpdateRank(Player(), FACILITY_OP_RESET);
    FacilityPlayer_UpdateRank(Player(), FACILITY_OP_RAISE);
    FacilityPlayer_UpdateRank(Player(), FACILITY_OP_RAISE);
    EXPECT_EQ(Sub(4, 54, 0), 1u);
    EXPECT_EQ(Sub(-1, 10, 0), 4u);
    EXPECT_EQ(Sub(-1, 9, 0), 0u);
    // The field's record is still the mode 4 one from sub 54, while the save is given mode 1.
    // Record 3 being cleared shows that sub 14 takes the mode from the challenge save.
    const u8 mode = 1;
    TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_MODE, &mode);
    FacilityData_SetRecord(Records(), 3, FACILITY_OWN_SLOT, 12);
    EXPECT_EQ(Sub(-1, 14, 0), 1u);
    EXPECT_EQ(Record(3), 0u);
}

TEST_F(TowerCommandsTest, PartyChoiceWaitsForTheSelectionAndReadsItBack)
{
    SetParty({ { 10, 1 }, { 11, 2 }, { 12, 3 }, { 13, 4 } });
    test::WritePartyMenuData();
    // The block lives on this stack frame, so the field's pointer to it has to be cleared before
    // the test returns.
    FieldProcessBlock block {};
    field_.processBlock = &block;
    // The party menu is driven by keys to the given selection (slot + 1
    // each) and exit, once.
    auto runMenu = [&](u8 exit, const std::vector<u8> &selection, u8 cancelByte) {
        int menus = 0;
        for (int frame = 0; frame < 30 && FieldSystem_HasTask(&field_); ++frame) {
            Frame();
            // Frames without a child process are the script's own; only a frame that has opened a
            // screen gets the checks and keys below.
            if (block.childProcess == nullptr) {
                continue;
            }
            auto *menu = static_cast<PartyMenuArgs *>(Process_GetArgs(block.childProcess));
            EXPECT_EQ(block.childProcess->steps.main, PartyMenu_ProcessTemplate.main);
            EXPECT_EQ(menu->mode, 17u);
            // One nibble is the least and the other the most picks, so 0x33 allows exactly three.
            EXPECT_EQ(menu->pickCounts, 0x33u) << "three picks at least and at most";
            EXPECT_EQ(menu->levelValue, 100u);
            std::vector<u8> slots;
            for (u8 value : selection) {
                // The menu's selection counts from 1 and the key driver from 0: 4, 2, 1 become
                // slots 3, 1, 0.
                slots.push_back(static_cast<u8>(value - 1));
            }
            test::PartyMenuKeys keys(test::PartyMenuKeys::Choose(menu->slot, slots, exit == FACILITY_PARTY_CONFIRMED));
            // The menu runs to its end within one field frame. Its process slot turns null when it
            // is done, and 2000 steps bound a menu that does not close.
            for (int step = 0; step < 2000 && block.childProcess != nullptr; ++step) {
                keys.Frame(block.childProcess);
                FieldSystem_RunProcessSlot(&block.childProcess);
            }
            // The arguments outlive the menu process, so the picks can be checked here, before the
            // next field frame lets the waiting task read them. The check also holds when the menu
            // was left without confirming.
            EXPECT_EQ(std::vector<u8>(menu->selection, menu->selection + selection.size()), selection);
            // Written between the menu's end and the next field frame, so the task sees the cancel
            // byte together with a complete selection.
            menu->byte = cancelByte;
            ++menus;
        }
        return menus;
    };

    ScriptBuilder b;
    b.Script().Op(ScriptOp::InitBattleTower).U16(0).U16(0);
    // Sub 30 opens the menu and suspends the script; 31 then answers whether a choice was made, 32
    // checks it, and 53 reads the first chosen slot.
    b.Op(ScriptOp::BattleTowerCommand).U16(30).Value(0).Var(kDest);
    b.Op(ScriptOp::BattleTowerCommand).U16(31).Value(0).Var(0x4011);
    b.Op(ScriptOp::BattleTowerCommand).U16(32).Value(0).Var(0x4012);
    b.Op(ScriptOp::BattleTowerCommand).U16(53).Value(0).Var(0x4013).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    EXPECT_EQ(runMenu(FACILITY_PARTY_CONFIRMED, { 4, 2, 1 }, 0), 1);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(0x4011), 1u);
    EXPECT_EQ(Var(0x4012), 0u);
    EXPECT_EQ(Var(0x4013), 3u);
    // Picks 4, 2, 1 are slots 3, 1, 0, so the first slot is 3, the second species is 11 from slot
    // 1, and the third item is 1 from slot 0.
    EXPECT_EQ(FieldTower()->slots[0], 3u);
    EXPECT_EQ(FieldTower()->species[1], 11u);
    EXPECT_EQ(FieldTower()->items[2], 1u);

    const struct {
        u8 exit;
        u8 cancelByte;
        const char *what;
    } cancels[] = { { FACILITY_PARTY_LEFT, 0, "left the menu" }, { FACILITY_PARTY_CONFIRMED, 1, "cancel byte set" } };
    // These scripts have no init, so they work on the record the confirmed choice left. Had picks
    // 1, 2, 3 been accepted, slots[0] would have turned from 3 into 0.
    for (const auto &c : cancels) {
        ScriptBuilder d;
        d.Script().Op(ScriptOp::BattleTowerCommand).U16(30).Value(0).Var(kDest);
        d.Op(ScriptOp::BattleTowerCommand).U16(31).Value(0).Var(0x4011).Op(ScriptOp::End);
        WriteMapScripts(d);
        Var(0x4011) = 0x7777;
        ScriptManager_Start(&field_, 1, nullptr);
        EXPECT_EQ(runMenu(c.exit, { 1, 2, 3 }, c.cancelByte), 1) << c.what;
        EXPECT_EQ(Var(0x4011), 0u) << c.what;
        EXPECT_EQ(FieldTower()->slots[0], 3u) << "a cancelled choice leaves the record: " << c.what;
    }
    // Besides dropping the pointer to the local block, this sets up the last case, in which sub 30
    // has nowhere to open a menu and must still let the script go on.
    field_.processBlock = nullptr;

    ScriptBuilder e;
    e.Script().Op(ScriptOp::BattleTowerCommand).U16(30).Value(0).Var(kDest);
    e.Op(ScriptOp::BattleTowerCommand).U16(31).Value(0).Var(0x4011).Op(ScriptOp::End);
    Var(0x4011) = 0x7777;
    EXPECT_LT(RunTask(e), 30) << "no process block: the choice ends opening nothing";
    EXPECT_EQ(Var(0x4011), 0u);
}

TEST_F(TowerCommandsTest, TheOnlineServiceWritesOneWithoutAProfile)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::BattleTowerCommand).U16(16).Value(3).Var(0x4015).Op(ScriptOp::End);
    // Starts at 9, so the expected 1 has to be written by the command.
    Var(0x4015) = 9;
    // More than one frame shows that sub 16 makes the script wait before it answers.
    EXPECT_GT(RunTask(b), 1);
    EXPECT_EQ(Var(0x4015), 1u);
}

TEST_F(TowerCommandsTest, PartnerCreatureTrophiesAndRoomBytes)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::InitBattleTower).U16(0).U16(2);
    b.Op(ScriptOp::BattleTowerCommand).U16(56).Value(0).Var(kDest);
    // Candidate 4 and creature 1 exist. Candidate 5 and creature 4 lie just past their ranges, and
    // both are expected to answer 0.
    b.Op(ScriptOp::GetTowerPartnerCreature).Value(4).Value(1).Var(0x4020).Var(0x4021);
    b.Op(ScriptOp::GetTowerPartnerCreature).Value(5).Value(0).Var(0x4022).Var(0x4023);
    b.Op(ScriptOp::GetTowerPartnerCreature).Value(0).Value(4).Var(0x4024).Var(0x4025);
    b.Op(ScriptOp::GiveTowerTrophy).Var(0x4026).Op(ScriptOp::CheckTowerTrophy).Var(0x4027);
    b.Op(ScriptOp::GetTowerRoomInfo).Var(0x4028).Var(0x4029).Op(ScriptOp::GetTowerRoomValue).Var(0x402A);
    b.Op(ScriptOp::End);
    auto *downloads = reinterpret_cast<u8 *>(SaveData_GetFacilityDownloads(save_));
    // The two bytes are read in descending order, 259 into the first variable and 258 into the
    // second; distinct values would expose a swap.
    downloads[259] = 11;
    downloads[258] = 22;
    downloads[255] = 33;
    // Record 0 is the streak the trophy commands look at. At 55 the first trophy is given, and the
    // check that follows reports the second as due.
    FacilityData_SetRecord(Records(), 0, FACILITY_OWN_SLOT, 55);
    for (u16 v = 0x4020; v < 0x402B; ++v) {
        Var(v) = 0x7777;
    }
    RunNow(b);
    // The script does not free the tower, so its candidates can still be compared with what the
    // commands reported.
    const FacilityCreature &creature = FieldTower()->candidates[4].creatures[1];
    // The species takes the low 11 bits of speciesForm, so the mask drops the form above it.
    EXPECT_EQ(Var(0x4020), creature.speciesForm & 0x7FF);
    // Guards the comparison before it: an empty candidate would match an answer of 0 as well.
    EXPECT_NE(Var(0x4020), 0u);
    EXPECT_EQ(Var(0x4021), creature.item);
    EXPECT_EQ(Var(0x4022), 0u);
    EXPECT_EQ(Var(0x4025), 0u);
    EXPECT_EQ(Var(0x4026), 1u) << "streak 55: trophy 1 given";
    EXPECT_EQ(Var(0x4027), 2u) << "then trophy 2 is due";
    EXPECT_EQ(Var(0x4028), 11u);
    EXPECT_EQ(Var(0x4029), 22u);
    EXPECT_EQ(Var(0x402A), 33u);
}

TEST_F(TowerCommandsTest, PointsCommandsAndTheExchangeLists)
{
    ScriptBuilder b;
    // 30 - 12 = 18 points remain. Checking for 18 succeeds and for 19 fails, so the check is "at
    // least". The window is updated and hidden within the same script.
    b.Script().Op(ScriptOp::ShowPointsWindow).U8(1).U8(2).Op(ScriptOp::AddPoints).Value(30);
    b.Op(ScriptOp::SubtractPoints).Value(12).Op(ScriptOp::UpdatePointsWindow).Op(ScriptOp::GetPoints).Var(0x4030);
    b.Op(ScriptOp::CheckPoints).Value(18).Var(0x4031).Op(ScriptOp::CheckPoints).Value(19).Var(0x4032);
    b.Op(ScriptOp::HidePointsWindow).Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(0x4030), 18u);
    EXPECT_EQ(Var(0x4031), 1u);
    EXPECT_EQ(Var(0x4032), 0u);
    // Records 68 and 69 keep what was gained and what was spent apart, so they hold 30 and 12 and
    // not the balance of 18.
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 68), 30u);
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 69), 12u);

    // List 0 ends at row 25 and list 1 at row 14; the rows after them, and row 0xFFFF, answer item
    // 0 at price 0. List number 7 still yields an item.
    const struct {
        u16 list;
        u16 row;
        u16 item;
        u16 price;
    } rows[] = { { 0, 0, 46, 1 }, { 0, 6, 289, 16 }, { 0, 25, 50, 48 }, { 0, 26, 0, 0 }, { 1, 0, 333, 32 },
        { 1, 14, 353, 80 }, { 1, 15, 0, 0 }, { 7, 1, 49, 1 }, { 1, 0xFFFF, 0, 0 } };
    for (const auto &row : rows) {
        ScriptBuilder e;
        e.Script().Op(ScriptOp::GetPointsExchangeItem).Value(row.list).Value(row.row).Var(0x4033).Var(0x4034);
        e.Op(ScriptOp::End);
        // Both variables are refilled for each row, so a past-the-end answer of 0 has to be
        // written by the command.
        Var(0x4033) = Var(0x4034) = 0x7777;
        RunNow(e);
        EXPECT_EQ(Var(0x4033), row.item) << row.list << "/" << row.row;
        EXPECT_EQ(Var(0x4034), row.price);
    }
}

// The tower's link blocks against a fake partner.
class TowerLinkTest : public TowerCommandsTest {
protected:
    // Writes the words low byte first and leaves the rest zero: 30 becomes 1E 00. At most half
    // TOWER_LINK_BLOCK_SIZE words fit.
    std::vector<u8> Block(std::initializer_list<u16> words)
    {
        std::vector<u8> block(TOWER_LINK_BLOCK_SIZE);
        u32 i = 0;
        for (u16 word : words) {
            block[2 * i] = static_cast<u8>(word);
            block[2 * i + 1] = static_cast<u8>(word >> 8);
            ++i;
        }
        return block;
    }

    // Sends and then waits for the same kind: 0 is the partner info, 1 the trainer ids, 2 the
    // retire answer. The send reports in 0x4040, and the receive leaves its answer in 0x4041,
    // whose number is passed as a plain word.
    ScriptBuilder Exchange(u16 kind, u16 answer)
    {
        ScriptBuilder b;
        b.Script().Op(ScriptOp::SendTowerLinkData).Value(kind).Value(answer).Var(0x4040);
        b.Op(ScriptOp::ReceiveTowerLinkData).Value(kind).U16(0x4041).Op(ScriptOp::End);
        return b;
    }
};

TEST_F(TowerLinkTest, PartnerInfoGoesOutAndTheAnswerNamesClashingSpecies)
{
    test::LinkSeam partner(0, 1);
    StartLink(partner);
    // The partner answers with gender 1, species 25 and 30, and counter 5, in that order.
    partner.EchoWith(Block({ 1, 25, 30, 5 }));
    BattleTower *tower = New(0, TOWER_MODE_LINK_MULTI);
    field_.facilityCommandData = tower;
    // Only one of tower_ and facilityCommandData keeps the record when a test ends. Here it is the
    // field; the other tests of this class clear the field's pointer and leave the record to
    // tower_.
    tower_ = nullptr;
    tower->species[0] = 30;
    tower->species[1] = 31;
    FacilityPlayer_SetCounter(Player(), 3, 4);
    EXPECT_LT(RunLinked(partner, Exchange(0, 0)), 60);
    EXPECT_EQ(Var(0x4040), 1u);
    // Own species 30 equals the partner's second one, so the clash answer has bit 0 set for the
    // own first slot.
    EXPECT_EQ(Var(0x4041), 1u) << "own first species is the partner's second";
    ASSERT_EQ(partner.Received().size(), 1u);
    EXPECT_EQ(partner.Received()[0].command, 62u);
    // The own block has the same layout: gender 0, species 30 and 31, then counter 3's value of 4.
    EXPECT_EQ(partner.Received()[0].data, Block({ 0, 30, 31, 4 }));
    EXPECT_EQ(tower->partnerGender, 1u);
    EXPECT_EQ(tower->partnerCounter, 5u);
    EXPECT_EQ(BattleTower_GetPartnerIndex(tower), 6u) << "(1 + 5) & 7";
    // These blocks have a zero fourth word, yet the index still adds 5, giving 5, 6 and 7. The
    // partner's counter is therefore not what goes into it.
    for (u32 gender : { 0u, 1u, 2u }) {
        BattleTower_ReceivePartnerInfo(tower, Block({ static_cast<u16>(gender) }).data(), TOWER_LINK_BLOCK_SIZE);
        EXPECT_EQ(BattleTower_GetPartnerIndex(tower), (gender + 5) & 7) << "never negative";
    }
}

// The same exchange on the running link: the block goes through the queue
// and the frames, and the partner's comes back through the parser.
TEST_F(TowerLinkTest, PartnerInfoTravelsOverTheLink)
{
    // Runs the exchange with either id, so both sides of the link have to reach the same answer.
    for (u32 ownId : { 0u, 1u }) {
        SCOPED_TRACE(ownId);
        test::LinkSeam seam(ownId, 1);
        seam.Start();
        // The automatic partner is turned off, because this test sends the partner's block itself
        // through the frames.
        seam.SetPeersListen(false);
        Comm_RequestRelayMode();
        seam.Frames(3);
        BattleTower *tower = New(0, TOWER_MODE_LINK_MULTI);
        field_.facilityCommandData = tower;
        tower->species[0] = 30;
        tower->species[1] = 31;
        WriteMapScripts(Exchange(0, 0));
        ScriptManager_Start(&field_, 1, nullptr);
        const std::vector<u8> theirs = Block({ 1, 25, 30, 5 });
        int frames = 0;
        for (; FieldSystem_HasTask(&field_) && frames < 60; frames++) {
            Frame();
            // By the third round the script has sent its own block and is waiting, so the
            // partner's has a receiver. The assert makes a refused send fail here and not as a
            // timeout.
            if (frames == 2) {
                ASSERT_EQ(seam.PeerSend(1 - ownId, 62, theirs.data(), TOWER_LINK_BLOCK_SIZE), 1u);
            }
            seam.Frame();
        }
        EXPECT_LT(frames, 60);
        EXPECT_EQ(Var(0x4040), 1u);
        EXPECT_EQ(Var(0x4041), 1u) << "own first species is the partner's second";
        EXPECT_EQ(tower->partnerGender, 1u);
        EXPECT_EQ(tower->partnerCounter, 5u);
        EXPECT_EQ(Comm_HasError(), 0u);
        // Clears the field's pointer before the next round plants a new record, and leaves none on
        // the field at the end.
        field_.facilityCommandData = nullptr;
    }
}

TEST_F(TowerLinkTest, TrainerIdsAreTakenByTheChildOnlyAndOnlyWhenTheyNameTrainers)
{
    // 0xFFFF is what the record holds before any ids arrive, so finding it again means the
    // partner's ids were not taken.
    const struct {
        u32 ownId;
        u16 firstId;
        u16 expected;
        const char *what;
    } cases[] = { { 1, 123, 123, "the child takes them" }, { 0, 123, 0xFFFF, "the parent keeps its own" },
        { 1, 5000, 0xFFFF, "an id naming no trainer keeps the child's" } };
    for (const auto &c : cases) {
        test::LinkSeam partner(c.ownId, 1);
        StartLink(partner);
        std::vector<u8> ids(TOWER_LINK_BLOCK_SIZE);
        for (u32 i = 0; i < TOWER_TRAINERS; ++i) {
            // Only the first id varies between cases; the rest run from 201 up and are the same in
            // each one.
            const u16 id = static_cast<u16>(i == 0 ? c.firstId : 200 + i);
            ids[2 * i] = static_cast<u8>(id);
            ids[2 * i + 1] = static_cast<u8>(id >> 8);
        }
        // One block settles the wait: the partner's goes out with the game's,
        // as both sides send theirs at once.
        partner.SetPeersListen(false);
        BattleTower *tower = New(0, TOWER_MODE_LINK_MULTI);
        field_.facilityCommandData = tower;
        WriteMapScripts(Exchange(1, 0));
        ScriptManager_Start(&field_, 1, nullptr);
        bool sent = false;
        int frames = 0;
        for (; FieldSystem_HasTask(&field_) && frames < 60; frames++) {
            Frame();
            // Sending waits until command 63 is known, which happens once the game has set up its
            // table. A send that is refused leaves the flag false and is tried again in the next
            // round.
            if (!sent && CommCmd_IsKnown(63) != 0) {
                sent = partner.PeerSend(partner.PartnerId(), 63, ids.data(), TOWER_LINK_BLOCK_SIZE) != 0;
            }
            partner.Frame();
        }
        EXPECT_LT(frames, 60) << c.what;
        field_.facilityCommandData = nullptr;
        EXPECT_EQ(tower->trainerIds[0], c.expected) << c.what;
        // The answer follows the role and not the outcome: the child gets 1 even when id 5000 made
        // it keep its own ids, and the parent gets 0.
        EXPECT_EQ(Var(0x4041), c.ownId != 0 ? 1u : 0u) << c.what;
    }
}

// A block's size comes from the table on the frames, so only extra blocks
// can reach the wait.
TEST_F(TowerLinkTest, RetireAnswersOneWhenEitherSideRetiresAndExtraBlocksNeitherHangNorCount)
{
    // Only the value 1 counts as retiring, as the own answer of 2 shows; a 1 from either side is
    // enough.
    const struct {
        u16 own;
        u16 theirs;
        u16 expected;
    } cases[] = { { 0, 0, 0 }, { 1, 0, 1 }, { 0, 1, 1 }, { 2, 0, 0 } };
    for (const auto &c : cases) {
        test::LinkSeam partner(0, 1);
        StartLink(partner);
        const std::vector<u8> block = Block({ c.theirs });
        // The reply holds the block twice. The wait needs one, and the second must neither stall
        // it nor change the answer.
        partner.SetReply([block](u32 command, const std::vector<u8> &) {
            return std::vector<test::LinkBlock> { { command, block }, { command, block } };
        });
        BattleTower *tower = New(0, TOWER_MODE_LINK_MULTI);
        field_.facilityCommandData = tower;
        EXPECT_LT(RunLinked(partner, Exchange(2, c.own)), 60) << "an extra block does not hang the wait";
        field_.facilityCommandData = nullptr;
        EXPECT_EQ(Var(0x4041), c.expected) << c.own << " " << c.theirs;
    }
}

TEST_F(TowerLinkTest, WithoutALinkNothingIsSentAndTheSharedPathSendsTheOwnBlock)
{
    BattleTower *tower = New(0, TOWER_MODE_LINK_MULTI);
    field_.facilityCommandData = tower;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SendTowerLinkData).Value(0).Value(0).Var(0x4040).Op(ScriptOp::End);
    // No link exists yet, so the send has to answer 0 at once and the script ends within this
    // call.
    RunNow(b);
    EXPECT_EQ(Var(0x4040), 0u);
    {
        // The inner scope ends the link before the record is handed back below.
        test::LinkSeam partner(1, 1);
        StartLink(partner);
        // Global to the link code, so it is switched off again right after the exchange; otherwise
        // later link tests would take the shared path too.
        Comm_SetPartnerNeedsSharedData(true);
        partner.SetReply([this](u32, const std::vector<u8> &) {
            // The partner's second species is 99 and its first 31. The own first species is set to
            // 99 below, which gives the expected clash answer of 1.
            return std::vector<test::LinkBlock> { { 20, Block({ 0, 31, 99 }) } };
        });
        tower->species[0] = 99;
        EXPECT_LT(RunLinked(partner, Exchange(0, 0)), 60);
        Comm_SetPartnerNeedsSharedData(false);
        EXPECT_EQ(Var(0x4040), 1u);
        EXPECT_EQ(Var(0x4041), 1u) << "answered from the shared block";
        ASSERT_EQ(partner.Received().size(), 1u);
        // On the shared path the own block leaves as command 20 and not as 62, the command the
        // plain exchange uses.
        EXPECT_EQ(partner.Received()[0].command, 20u);
    }
    field_.facilityCommandData = nullptr;
    tower_ = tower;
}

// The facility receptions.
class FacilityEntryTest : public TowerCommandsTest {
protected:
    // Runs one operation of a facility and returns its answer; 0x7777 back means the operation
    // wrote none.
    u16 Op(ScriptOp opcode, u16 op, u16 value)
    {
        ScriptBuilder b;
        b.Script().Op(opcode).U16(op).Value(value).U16(kDest).Op(ScriptOp::End);
        Var(kDest) = 0x7777;
        RunNow(b);
        return Var(kDest);
    }

    // The flags are handled as one 32-bit word, so a test can set and compare all the bits at
    // once.
    void SetFlags(FacilityFlags *flags, u32 word) { std::memcpy(flags, &word, 4); }
    u32 Flags(FacilityFlags *flags)
    {
        u32 word;
        std::memcpy(&word, flags, 4);
        return word;
    }
};

TEST_F(FacilityEntryTest, OperationsOfTheThreeFacilitiesAsATable)
{
    test::AssertCounter asserts;
    // Partner 3 selects the friend's slot in the records, which is why record 106 is written in
    // slot 3 below.
    OnlineMatch_SetPartnerForTests(3);
    SetFlags(SaveData_GetFacilityFlags2(save_), 0b0110);
    // Bit 3 is set here although the table expects 0 for D's mode 3: that mode is answered from
    // the friend's record 108, which is left unset, and not from the flags.
    SetFlags(SaveData_GetFacilityFlags3(save_), 0b1001);
    SetFlags(SaveData_GetFacilityFlags4(save_), 0b0100);
    FacilityData_SetRecord(Records(), 106, 3, 1);
    // Record 48 is where C's operation 2 finds the last species used in mode 1.
    FacilityData_SetRecord(Records(), 48, FACILITY_OWN_SLOT, 387);
    struct Row {
        ScriptOp opcode;
        u16 op;
        u16 value;
        u16 result;
        const char *what;
    };
    const Row rows[] = {
        { ScriptOp::FacilityCOp, 1, 1, 1, "C bit 1" },
        { ScriptOp::FacilityCOp, 1, 0, 0, "C bit 0" },
        { ScriptOp::FacilityCOp, 1, 3, 1, "C mode 3: the friend's record 106" },
        { ScriptOp::FacilityCOp, 1, 40, 0, "C bit past the word" },
        { ScriptOp::FacilityCOp, 2, 1, 387, "C last species of mode 1" },
        { ScriptOp::FacilityCOp, 9, 0, 0, "C op 9" },
        { ScriptOp::FacilityDOp, 1, 0, 1, "D bit 0" },
        { ScriptOp::FacilityDOp, 1, 3, 0, "D mode 3: record 108" },
        { ScriptOp::FacilityDOp, 2, 0, 0, "D has no op 2" },
        { ScriptOp::FacilityEOp, 1, 2, 1, "E bit 2" },
        { ScriptOp::FacilityEOp, 2, 0, 0, "E has no op 2" },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(Op(row.opcode, row.op, row.value), row.result) << row.what;
    }
    // Matches the three rows asking for an operation the facility does not have: C's 9, D's 2 and
    // E's 2. A bit past the word answers 0 without an assert.
    EXPECT_EQ(asserts.count(), 3);
    OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
}

TEST_F(FacilityEntryTest, EntryChecksOfCCountLevelsAndPairsAndOfDAndE)
{
    // Each creature is given as species, item, egg and level. C wants level 30 or more, no eggs
    // and, for two, the same species; D accepts equal items; E refuses a repeated species.
    const struct {
        std::vector<test::TowerMon> party;
        ScriptOp opcode;
        u16 count;
        u16 result;
        const char *what;
    } cases[] = {
        { { { 5, 0, false, 40 }, { 6, 0, false, 40 } }, ScriptOp::FacilityCOp, 2, 0, "two species differ" },
        { { { 5, 0, false, 40 }, { 5, 0, false, 40 } }, ScriptOp::FacilityCOp, 2, 1, "two of one species" },
        { { { 5, 0, false, 29 }, { 5, 0, false, 40 } }, ScriptOp::FacilityCOp, 2, 0, "level 29 never counts" },
        { { { 5, 0, false, 30 } }, ScriptOp::FacilityCOp, 1, 1, "one at level 30" },
        { { { 5, 0, true, 40 } }, ScriptOp::FacilityCOp, 1, 0, "an egg" },
        { { { 5, 1 }, { 6, 1 }, { 7 } }, ScriptOp::FacilityDOp, 3, 1, "D ignores items" },
        { { { 5 }, { 5 }, { 7 } }, ScriptOp::FacilityEOp, 3, 0, "E needs distinct species" },
    };
    for (const auto &c : cases) {
        SetParty(c.party);
        EXPECT_EQ(Op(c.opcode, 0, c.count), c.result) << c.what;
    }
}

TEST_F(FacilityEntryTest, ResetsClearTheModesFlagStreaksAndCounters)
{
    // Partner 1 makes slot 1 the friend's slot for the records that belong to linked modes.
    OnlineMatch_SetPartnerForTests(1);
    // 7 is neither 0 nor 1, so afterwards a record shows whether it was cleared, set as a flag or
    // left alone.
    for (u32 id = 0; id < 100; ++id) {
        FacilityData_SetRecord(Records(), id, FACILITY_OWN_SLOT, 7);
    }
    for (u32 id : { 102u, 104u, 106u, 108u, 110u, 119u, 121u, 123u, 135u, 136u }) {
        FacilityData_SetRecord(Records(), id, 1, 7);
    }
    for (auto flags : { SaveData_GetFacilityFlags1, SaveData_GetFacilityFlags2, SaveData_GetFacilityFlags3,
             SaveData_GetFacilityFlags4 }) {
        // With all bits set, the word after a reset shows exactly which single bit it cleared.
        SetFlags(flags(save_), 0xFFFFFFFF);
    }
    auto run = [this](ScriptOp opcode, std::initializer_list<u16> values) {
        ScriptBuilder b;
        b.Script().Op(opcode);
        for (u16 v : values) {
            b.Value(v);
        }
        b.Op(ScriptOp::End);
        RunNow(b);
    };
    // Mode 1 of D clears its two counters 79 and 80, sets 83 to 85 to 1 and leaves 86 at 7. In the
    // flags only bit 1 goes: 0xFFFFFFFD.
    run(ScriptOp::FacilityDReset, { 1 });
    EXPECT_EQ(Record(79), 0u);
    EXPECT_EQ(Record(80), 0u);
    EXPECT_EQ(Record(83), 1u);
    EXPECT_EQ(Record(84), 1u);
    EXPECT_EQ(Record(85), 1u);
    EXPECT_EQ(Record(86), 7u);
    EXPECT_EQ(Flags(SaveData_GetFacilityFlags3(save_)), 0xFFFFFFFDu);
    // The bit is mode + 4 * level: 3 + 4 * 1 = 7. With level 20 it would be 3 + 80 = 83, beyond
    // the 32 bits, so the word has to stay as it is.
    run(ScriptOp::FacilityBReset, { 3, 1 });
    EXPECT_EQ(Flags(SaveData_GetFacilityFlags1(save_)), 0xFFFFFF7Fu) << "bit 7";
    EXPECT_EQ(Record(104, 1), 0u);
    EXPECT_EQ(Record(102, 1), 1u) << "level 1 leaves 102's flag";
    EXPECT_EQ(Record(119, 1), 0u);
    EXPECT_EQ(Record(121, 1), 0u);
    run(ScriptOp::FacilityBReset, { 3, 20 });
    EXPECT_EQ(Flags(SaveData_GetFacilityFlags1(save_)), 0xFFFFFF7Fu) << "bit 83 is past the word: nothing";
    // Mode 3 is the linked one, so the friend's records 106 and 123 are cleared, along with bit 3
    // of the flags.
    run(ScriptOp::FacilityCReset, { 3 });
    EXPECT_EQ(Record(106, 1), 0u);
    EXPECT_EQ(Record(123, 1), 0u);
    EXPECT_EQ(Flags(SaveData_GetFacilityFlags2(save_)), 0xFFFFFFF7u);
    run(ScriptOp::FacilityEReset, { 0 });
    EXPECT_EQ(Record(95), 0u);
    EXPECT_EQ(Flags(SaveData_GetFacilityFlags4(save_)), 0xFFFFFFFEu);
    // Operation 3 works on the save alone: record 59 drops from 7 to 0 while the result variable
    // keeps its filler.
    EXPECT_EQ(Op(ScriptOp::FacilityCOp, 3, 2), 0x7777u) << "op 3 leaves the result";
    EXPECT_EQ(Record(59), 0u);

    // The streak check compares for exactly 50: 50 answers 1 and 51 answers 0, so going past it no
    // longer counts.
    FacilityData_SetRecord(Records(), 35, FACILITY_OWN_SLOT, 50);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::CheckFacilityCStreak50).Var(kDest).Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(kDest), 1u);
    FacilityData_SetRecord(Records(), 35, FACILITY_OWN_SLOT, 51);
    RunNow(b);
    EXPECT_EQ(Var(kDest), 0u);
    OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
}

TEST_F(FacilityEntryTest, PartnerChecksAgainstAScriptedPartner)
{
    // C answers 1 when the two species differ. D and E answer with a bit per own species that the
    // partner also has: 25 and 26 against 26 and 30 give 2, against 26 and 25 they give 3.
    const struct {
        ScriptOp opcode;
        u32 command;
        u16 first;
        u16 second;
        u16 theirFirst;
        u16 theirSecond;
        u16 result;
    } cases[] = {
        { ScriptOp::FacilityCPartnerCheck, 132, 5, 0, 5, 0, 0 },
        { ScriptOp::FacilityCPartnerCheck, 132, 5, 0, 6, 0, 1 },
        { ScriptOp::FacilityDPartnerCheck, 133, 25, 26, 26, 30, 2 },
        { ScriptOp::FacilityDPartnerCheck, 133, 25, 26, 26, 25, 3 },
        { ScriptOp::FacilityEPartnerCheck, 134, 25, 26, 40, 41, 0 },
        { ScriptOp::FacilityEPartnerCheck, 134, 25, 26, 25, 41, 1 },
    };
    for (const auto &c : cases) {
        test::LinkSeam partner(0, 1);
        partner.Start();
        Comm_RequestRelayMode();
        partner.Frames(3);
        // Command 132 carries one species, the other two commands carry two, which also decides
        // the record's size below.
        const bool two = c.command != 132;
        const u16 theirFirst = c.theirFirst;
        const u16 theirSecond = c.theirSecond;
        // The reply is as large as the block received, with the species low byte first at offsets
        // 4 and 6 and zeros elsewhere. The values are captured by copy, so the callback does not
        // depend on the loop's locals.
        partner.SetReply([=](u32 command, const std::vector<u8> &data) {
            std::vector<u8> reply(data.size());
            reply[4] = static_cast<u8>(theirFirst);
            reply[5] = static_cast<u8>(theirFirst >> 8);
            reply[6] = static_cast<u8>(theirSecond);
            reply[7] = static_cast<u8>(theirSecond >> 8);
            return std::vector<test::LinkBlock> { { command, reply } };
        });
        ScriptBuilder b;
        b.Script().Op(c.opcode).Value(c.first);
        if (two) {
            b.Value(c.second);
        }
        b.Var(kDest).Op(ScriptOp::End);
        Var(kDest) = 0x7777;
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        int frames = 0;
        for (; FieldSystem_HasTask(&field_) && frames < 60; frames++) {
            Frame();
            partner.Frame();
        }
        EXPECT_LT(frames, 60);
        EXPECT_EQ(Var(kDest), c.result) << c.command << " " << c.first << "/" << c.second;
        ASSERT_EQ(partner.Received().size(), 1u);
        const std::vector<u8> &sent = partner.Received()[0].data;
        EXPECT_EQ(partner.Received()[0].command, c.command);
        EXPECT_EQ(sent.size(), two ? 24u : 16u);
        // The last eight bytes of either record hold pointers in memory, and they must cross the
        // link as zeros: bytes 16-23 of 24, or 8-15 of 16.
        const u32 pointerAt = two ? 16 : 8;
        for (u32 i = pointerAt; i < pointerAt + 8; ++i) {
            EXPECT_EQ(sent[i], 0u) << "no host address on the link";
        }
        EXPECT_EQ(sent[4], static_cast<u8>(c.first));
    }
    // The last partner went away with its loop pass, so this check runs without a link and must
    // write 0 and not wait for an answer.
    ScriptBuilder b;
    b.Script().Op(ScriptOp::FacilityCPartnerCheck).Value(5).Var(kDest).Op(ScriptOp::End);
    Var(kDest) = 0x7777;
    RunTask(b);
    EXPECT_EQ(Var(kDest), 0u) << "no link: answered at once";
}

// The check on a running link, the partner played below the link system:
// every copy comes back through the relay-mode frames, the own one too.
TEST_F(FacilityEntryTest, PartnerChecksOverTheLink)
{
    const struct {
        u32 ownId;
        ScriptOp opcode;
        u32 command;
        u32 size;
        u16 first;
        u16 second;
        u16 theirFirst;
        u16 theirSecond;
        u16 result;
    } cases[] = {
        { 0, ScriptOp::FacilityCPartnerCheck, 132, 16, 5, 0, 6, 0, 1 },
        { 1, ScriptOp::FacilityCPartnerCheck, 132, 16, 5, 0, 5, 0, 0 },
        { 1, ScriptOp::FacilityDPartnerCheck, 133, 24, 25, 26, 26, 25, 3 },
        { 0, ScriptOp::FacilityEPartnerCheck, 134, 24, 25, 26, 25, 41, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        test::LinkSeam seam(c.ownId, 1);
        seam.Start();
        // The partner's record is sent by hand below, so the automatic answer is switched off.
        seam.SetPeersListen(false);
        Comm_RequestRelayMode();
        seam.Frames(3);
        // Confirms that the request and the three frames did reach relay mode; without it a
        // failure would only show later as a missing answer.
        ASSERT_EQ(Comm_GetTransferMode(), 1u);
        std::vector<u8> theirs(c.size);
        // Same layout as the own record: two species low byte first from offset 4, with the rest
        // left at zero.
        theirs[4] = static_cast<u8>(c.theirFirst);
        theirs[5] = static_cast<u8>(c.theirFirst >> 8);
        theirs[6] = static_cast<u8>(c.theirSecond);
        theirs[7] = static_cast<u8>(c.theirSecond >> 8);
        ScriptBuilder b;
        b.Script().Op(c.opcode).Value(c.first);
        if (c.command != 132) {
            b.Value(c.second);
        }
        b.Var(kDest).Op(ScriptOp::End);
        Var(kDest) = 0x7777;
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        int frames = 0;
        for (; FieldSystem_HasTask(&field_) && frames < 60; frames++) {
            Frame();
            if (frames == 2) {
                // The partner's table is up: its record goes out.
                ASSERT_EQ(seam.PeerSend(1 - c.ownId, c.command, theirs.data(), c.size), 1u);
            }
            seam.Frame();
        }
        EXPECT_LT(frames, 60);
        // Cases run from either id, and the result is expected to depend on the species alone.
        EXPECT_EQ(Var(kDest), c.result);
        EXPECT_EQ(Comm_HasError(), 0u);
    }
}

TEST_F(FacilityEntryTest, ThePickingTaskRunsMenuAndSummaryAndKeepsTheMenusArgumentsAtItsEnd)
{
    // Three creatures are enough for the largest pick count in the table, 0x33.
    SetParty({ { 5, 0, false, 40 }, { 6, 0, false, 40 }, { 7, 0, false, 40 } });
    test::WritePartyMenuData();
    FieldProcessBlock block {};
    field_.processBlock = &block;
    // The menu's expected settings per facility and mode, then the result it ends with: 6 when the
    // picks are confirmed, 7 when the menu is left.
    const struct {
        ScriptOp opcode;
        u16 value;
        u8 counts;
        u8 mode;
        u16 level;
        u8 ending;
    } cases[] = { { ScriptOp::FacilityCOp, 0, 0x11, 22, 30, 6 }, { ScriptOp::FacilityCOp, 1, 0x22, 22, 30, 7 },
        { ScriptOp::FacilityDOp, 2, 0x22, 23, 100, 6 }, { ScriptOp::FacilityEOp, 0, 0x33, 23, 100, 6 } };
    for (const auto &c : cases) {
        ScriptBuilder b;
        // Operation 4 starts the picking task and suspends the script until the menus are done.
        b.Script().Op(c.opcode).U16(4).Value(c.value).U16(kDest).Op(ScriptOp::End);
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        // Menu: slot 2's summary; summary: cursor left on 1; menu: the end.
        std::vector<std::string> screens;
        // Lives across the frames of one case, because the menu is opened twice and gets new keys
        // each time.
        test::PartyMenuKeys menuKeys;
        PartyMenuArgs *kept = nullptr;
        u8 cursorAtSecondMenu = 0xFF;
        for (int frame = 0; frame < 40 && FieldSystem_HasTask(&field_); ++frame) {
            Frame();
            if (block.childProcess == nullptr) {
                continue;
            }
            void *args = Process_GetArgs(block.childProcess);
            // The main function tells the two screens apart; any child process other than the
            // party menu is read as the summary.
            if (block.childProcess->steps.main == PartyMenu_ProcessTemplate.main) {
                auto *menu = static_cast<PartyMenuArgs *>(args);
                screens.push_back("menu");
                EXPECT_EQ(menu->mode, c.mode);
                EXPECT_EQ(menu->pickCounts, c.counts);
                EXPECT_EQ(menu->levelValue, c.level);
                if (screens.size() == 1) {
                    // Slot 2's command list: add, summary, cancel.
                    std::vector<SimButton> toSummary = test::PartyMenuKeys::Path(menu->slot, 2);
                    // A opens slot 2's command list, Down moves from add to summary, and A picks
                    // it.
                    toSummary.insert(toSummary.end(), { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A });
                    menuKeys.SetKeys(toSummary);
                } else {
                    // Read before the menu runs, since its end overwrites slot with the result 6
                    // or 7.
                    cursorAtSecondMenu = menu->slot;
                    std::vector<u8> slots;
                    // The high nibble of the counts gives how many to pick: 0x22 picks slots 0 and
                    // 1.
                    for (u8 slot = 0; slot < (c.counts >> 4); ++slot) {
                        slots.push_back(slot);
                    }
                    menuKeys.SetKeys(test::PartyMenuKeys::Choose(menu->slot, slots, c.ending == 6));
                    // Remembered because the process is gone by the time the arguments are checked
                    // after the loop.
                    kept = menu;
                }
            } else {
                screens.push_back("summary");
                EXPECT_EQ(static_cast<SummaryScreenArgs *>(args)->index, 2u);
            }
            // The summary steps up to slot 1 by keys, then B.
            test::SummaryKeys keys({ SIM_BUTTON_UP });
            // Runs whichever screen is open to its end. The process slot turns null when it
            // closes, and the step limit keeps a stuck screen from hanging the test.
            for (int step = 0; step < 2000 && block.childProcess != nullptr; ++step) {
                keys.Frame(block.childProcess);
                menuKeys.Frame(block.childProcess);
                FieldSystem_RunProcessSlot(&block.childProcess);
            }
        }
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(screens, (std::vector<std::string> { "menu", "summary", "menu" }));
        // The summary opened on index 2 and one Up moved it to 1; the second menu has to start
        // there and not on the slot it was left at.
        EXPECT_EQ(cursorAtSecondMenu, 1u) << "the summary's cursor comes back";
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->slot, c.ending) << "results 6 and 7 keep the block for the scripts";
        // The task ends without releasing the second menu's arguments, so each case has to free
        // them itself.
        Heap_Free(kept);
    }
    // The block is a local of this test, so the field must not keep its address.
    field_.processBlock = nullptr;
}

} // namespace
