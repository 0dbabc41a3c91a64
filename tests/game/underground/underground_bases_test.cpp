// The bases of a visit: regions, door spots and the occupancy grid, the
// exchange of bases and door positions, doors walked into, admission and
// sending back, goods that are examined or spring a trap, the news, a new
// base dug and its boulders, the door, exit and dig dialogs, and peers or
// saves that send anything at all.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/underground_comm_hooks.h"
#include "game/system/input/input.h"
#include "game/system/text/string.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Handler = void (*)(u32, u32, const void *, void *);

// Stands in for the link's dispatch: Deliver and DeliverAll look commands up here, and the random
// test picks its handlers from it. A command without a row is passed over silently by both
// deliveries, so a new handler needs its row here before a test can rely on its effect.
const std::pair<u32, Handler> kHandlers[] = {
    { UNDERGROUND_CMD_PLAYER_BASE, UndergroundBases_HandlePlayerBase },
    { UNDERGROUND_CMD_BASE_ADMITTED, UndergroundBases_HandleAdmitted },
    { UNDERGROUND_CMD_DOOR_POSITIONS, UndergroundBases_HandlePositions },
    { UNDERGROUND_CMD_VISIT_ENDED, UndergroundBases_HandleVisitEnded },
    { UNDERGROUND_CMD_SEND_BACK, UndergroundBases_HandleSendBack },
    { UNDERGROUND_CMD_DOOR_REACHED, UndergroundBases_HandleDoorReached },
    { UNDERGROUND_CMD_DOOR_ANSWER, UndergroundBases_HandleDoorAnswer },
    { UNDERGROUND_CMD_EXAMINE, UndergroundBases_HandleExamine },
    { UNDERGROUND_CMD_ENTRY_REFUSED, UndergroundBases_HandleEntryRefused },
    { UNDERGROUND_CMD_DIG_BASE, UndergroundBases_HandleDigRequest },
    { UNDERGROUND_CMD_DIG_BASE_ANSWER, UndergroundBases_HandleDigAnswer },
};

// A base with its door at (x, z) and the given goods {slot, goods, x, z}.
UndergroundBaseRecord BaseAt(u16 x, u16 z, u8 facing, std::vector<std::vector<u32>> goods = {})
{
    // Starts from an all-zero record, so slots not named in goods stay empty. Each inner list must
    // hold four values, since they are read by index without a check.
    UndergroundBaseRecord record {};
    UndergroundBaseRecord_SetDoor(&record, x, z, facing);
    for (const auto &g : goods) {
        UndergroundBaseRecord_SetGoods(&record, g[0], g[1], g[2], g[3]);
    }
    return record;
}

// Builds the payload of commands 53 and 54 by copying the whole entry: the slot byte, the admitted
// player's id, then the record.
std::vector<u8> EntryBytes(u8 slot, u8 admitted, const UndergroundBaseRecord &record)
{
    UndergroundBaseEntry entry { slot, admitted, record };
    std::vector<u8> bytes(sizeof entry);
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

// One word per row z and one bit per column x, where a set bit means free. Both coordinates must
// be 0 to 31, relative to the base: a larger x would shift past the word and a larger z would read
// past the array.
bool Free(const u32 *bitmap, u32 x, u32 z)
{
    return ((bitmap[z] >> x) & 1) != 0;
}

// SetUp stops short of starting the visit. Tests call GoDown themselves, so that they can first
// change what the visit starts from, such as the save, the message archive or the walls.
class UndergroundBasesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The goods' footprints from the rows the game is known by: no
        // program files here.
        UndergroundGoods_UseKnownRows();
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        s_.save = save_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    }
    // The own id is set before the visit starts. The two pointers are fetched only now and are
    // null before this call, so Place and anything else that goes through man_ or bases_ must come
    // after it.
    void GoDown(u32 ownId = 0)
    {
        s_.ownId = ownId;
        seam_.GoDown();
        man_ = CommPlayer_GetMan();
        ASSERT_NE(man_, nullptr);
        bases_ = UndergroundBases_Get();
        ASSERT_NE(bases_, nullptr);
    }
    // Writes the ruling and the shown position alike, so the player stands still on the tile, with
    // input and movement allowed. The position is put there directly; no movement step runs and no
    // door or goods are checked.
    void Place(u32 id, u16 x, u16 z, u8 direction)
    {
        man_->present[id] = 1;
        man_->ruling[id] = { x, z, direction, 0, 0, 0 };
        man_->shown[id] = man_->ruling[id];
        man_->inputState[id] = 1;
        man_->movable[id] = 1;
    }
    void Arrive(u32 id, const std::string &name)
    {
        test::SeamPlayerArrives(id, name);
    }
    // The host keeps a player's base as its command 53 gives it.
    void GiveBase(u32 id, const UndergroundBaseRecord &record)
    {
        // The slot byte is the own-base slot and not the id: the host files the record under the
        // sender's id, so it ends up in entries[id].
        Send(UndergroundBases_HandlePlayerBase, id, EntryBytes(UNDERGROUND_BASE_OWN_SLOT, 0, record));
    }
    void Send(Handler handler, u32 netId, const std::vector<u8> &data)
    {
        // An empty vector may give a null data pointer, so handlers are also called with size 0
        // and null, as for command 57 in several tests.
        handler(netId, static_cast<u32>(data.size()), data.data(), nullptr);
    }
    // The host's broadcasts since mark, run through every handler as the
    // link hands them to each machine.
    void Deliver(size_t &mark)
    {
        // The size is read again on each pass, so a broadcast that a handler sends in reply is
        // delivered in the same call. The caller's mark moves along, and a later call goes on from
        // there.
        while (mark < s_.sent.size()) {
            // Taken as a copy, because a handler may add to s_.sent while this command's data is
            // still being read.
            const test::SentCommand c = s_.sent[mark++];
            if (!c.server) {
                continue;
            }
            for (const auto &[command, handler] : kHandlers) {
                if (command == c.command) {
                    Send(handler, 0, c.data);
                }
            }
        }
    }
    // Everything sent since mark, each to its handlers as the link would
    // hand it on one machine alone: the host's as from id 0, the own
    // player's as from its own id.
    void DeliverAll(size_t &mark, u32 limit = 64)
    {
        // The limit ends the loop when handlers keep answering each other: at most 64 commands are
        // delivered per call unless the caller gives another number.
        while (mark < s_.sent.size() && limit-- > 0) {
            const test::SentCommand c = s_.sent[mark++];
            for (const auto &[command, handler] : kHandlers) {
                if (command == c.command) {
                    // The sender's id matters because handlers check it: the host's commands count
                    // only from id 0, and a player's request is filed under the id it came from.
                    Send(handler, c.server ? 0 : s_.ownId, c.data);
                }
            }
        }
    }
    std::vector<u8> Last(u32 command)
    {
        const auto sent = s_.Sent(command);
        // Gives an empty vector when the command was never sent. A comparison with the expected
        // bytes then fails in the normal way, but a test that indexes the result must first be
        // sure that it is not empty.
        return sent.empty() ? std::vector<u8> {} : sent.back().data;
    }
    UndergroundMessageBox *Box() { return UndergroundVisit_Get()->boxes[0]; }

    test::TempDir dir_;
    test::UndergroundSeam seam_;
    test::UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    CommPlayerMan *man_ = nullptr;
    UndergroundBases *bases_ = nullptr;
};

TEST(UndergroundBaseRegions, RegionsDoorSpotsAndTheStripFollowTheirTable)
{
    struct Case {
        u32 x, z, region;
    };
    // A region is the 32-tile block's column less one, plus 8 in the second row; 16 means none.
    // For (287, 63) the column is 287 / 32 = 8 and the row 63 / 32 = 1, so 8 - 1 + 8 = 15. Columns
    // 0 and 9 lie outside the eight regions of a row.
    const Case regions[] = {
        { 8, 8, 16 },     // block (0, 0)
        { 300, 300, 16 }, // no block
        { 40, 10, 0 },
        { 271, 31, 7 },
        { 40, 40, 8 },
        { 287, 63, 15 },
        { 300, 10, 16 },  // column 9
        { 0xFFFF, 0xFFFF, 16 },
    };
    for (const Case &c : regions) {
        EXPECT_EQ(UndergroundBases_GetRegion(c.x, c.z), c.region) << c.x << "," << c.z;
    }
    struct Spot {
        u32 x, z, isSpot;
    };
    // A door spot has x offset 15 in its block and z 24. 271 is 32 * 8 + 15, the last base of the
    // row; 303 and 15 have the same offset but lie in columns 9 and 0, which hold no linked
    // player's base.
    const Spot spots[] = { { 47, 24, 1 }, { 271, 24, 1 }, { 303, 24, 0 }, { 48, 24, 0 }, { 47, 23, 0 }, { 15, 24, 0 } };
    for (const Spot &c : spots) {
        EXPECT_EQ(UndergroundBases_IsBaseSpawnSpot(c.x, c.z), c.isSpot) << c.x;
    }
    EXPECT_EQ(UndergroundBases_InStrip(0xFFFF, 10), 0u) << "a missing position is nowhere";
    EXPECT_EQ(UndergroundBases_InStrip(72, 437), 0u);
    EXPECT_EQ(UndergroundBases_InStrip(47, 23), 1u);
}

TEST(UndergroundBaseRegions, TheGridKeepsFootprintsInsideTheRoomAndIgnoresUnknownGoods)
{
    UndergroundGoods_UseKnownRows();
    UndergroundBaseRecord record {};
    UndergroundBaseRecord_SetGoods(&record, 1, 10, 31, 5);  // full 3 x 3 at the east wall
    UndergroundBaseRecord_SetGoods(&record, 2, 200, 4, 4);  // past the goods table
    UndergroundBaseRecord_SetGoods(&record, 3, 10, 6, 30);  // past the south wall
    // Slots from 16 on are boulders, which cover 2 x 2 tiles: this one takes x 20 to 21 and z 14
    // to 15, so (22, 14) stays free.
    UndergroundBaseRecord_SetSlotPosition(&record, 16, 20, 14);
    UndergroundBaseRecord_SetSlotPosition(&record, 17, 0, 14); // a boulder needs both coordinates
    // Handed over uninitialised, so the rows read below hold only what
    // UndergroundBases_BuildBitmap writes into them.
    u32 bitmap[32];
    UndergroundBases_BuildBitmap(&record, bitmap);
    struct Case {
        u32 x, z;
        bool free;
    };
    // The goods at (31, 5) would cover x 31 to 33, but only column 31 is inside the room. A shift
    // that wrapped round would block column 0 instead, which (0, 6) would show. In the same way
    // the goods at (6, 30) keep rows 30 and 31 and lose row 32.
    const Case cases[] = {
        { 31, 5, false }, { 31, 7, false }, { 30, 5, true }, { 0, 6, true }, // nothing wraps to column 0
        { 4, 4, true }, { 5, 5, true },
        { 6, 30, false }, { 8, 31, false }, { 6, 0, true }, // nor to row 0
        { 20, 14, false }, { 21, 15, false }, { 22, 14, true }, { 0, 14, true },
        { 15, 12, false }, { 16, 12, false }, { 17, 12, true }, { 15, 13, true }, // the PC
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Free(bitmap, c.x, c.z), c.free) << c.x << "," << c.z;
    }
}

TEST_F(UndergroundBasesTest, BasesAreExchangedAndEveryKnownDoorGetsAMarker)
{
    UndergroundGoods_UseKnownRows();
    GoDown();
    Arrive(1, "ANN");
    Arrive(2, "BOB");
    s_.connected = 0x07;
    Place(1, 100, 200, 0);
    Place(2, 120, 200, 0);
    // Taken before the bases are given, so that Deliver later hands out both position broadcasts.
    size_t mark = s_.sent.size();
    GiveBase(1, BaseAt(150, 180, 2, { { 1, 10, 3, 3 } }));
    GiveBase(2, BaseAt(4095, 180, 1));
    // The host sends all the door positions again for each base it accepts, so two bases make two
    // broadcasts and the last one holds both doors.
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_DOOR_POSITIONS).size(), 2u);
    const std::vector<u8> packed = Last(UNDERGROUND_CMD_DOOR_POSITIONS);
    // Eight players at four bytes each make 32, so id 1's door begins at byte 4. The size is
    // asserted first because the bytes are then read by index.
    ASSERT_EQ(packed.size(), 32u);
    // Id 1: x 150 = 0x096, z 180 = 0x0B4, facing 2.
    EXPECT_EQ(packed[4], 0x96);
    EXPECT_EQ(packed[5], 0x00);
    EXPECT_EQ(packed[6], 0xB4);
    EXPECT_EQ(packed[7], 2);
    EXPECT_EQ(bases_->entries[1].slot, 1);
    // World tile 67 is block column 2, hence region 1, at x 3 inside the base, where goods 10
    // stand. Tile 35 has the same inner position one region further west.
    EXPECT_EQ(UndergroundBases_IsTileFree(64 + 3, 3), 0u) << "slot 1's goods in region 1";
    EXPECT_EQ(UndergroundBases_IsTileFree(32 + 3, 3), 1u) << "region 0 is the host's, empty";
    Deliver(mark);
    EXPECT_EQ(UndergroundBases_HavePositions(), 1u);
    EXPECT_EQ(bases_->markers[1].kind, 2);
    EXPECT_EQ(bases_->markers[1].x, 150);
    EXPECT_EQ(bases_->markers[2].kind, UNDERGROUND_BASE_NONE) << "x 4095 is no door";
    EXPECT_EQ(bases_->markers[0].kind, UNDERGROUND_BASE_NONE) << "the host has no base";

    // Each frame places every marker again, but not from inside a base.
    UndergroundBases_SetActive(1);
    s_.avatarX = 100;
    s_.avatarZ = 200;
    // The counter is compared with its value before the call, since delivering the positions may
    // already have placed markers.
    const u32 before = bases_->markerPlacements;
    UndergroundBases_UpdateMarkers();
    EXPECT_EQ(bases_->markerPlacements, before + 1);
    // Only z changes: (100, 20) lies in the strip of bases at small z, where the outside markers
    // are left alone.
    s_.avatarZ = 20;
    UndergroundBases_UpdateMarkers();
    EXPECT_EQ(bases_->markerPlacements, before + 1) << "inside the strip";
}

TEST_F(UndergroundBasesTest, APlayersBaseCountsOnlyAsItsOwn)
{
    GoDown();
    Arrive(1, "ANN");
    s_.connected = 0x03;
    Place(1, 100, 200, 0);
    // Slot byte 3 from id 1: another's slot is not taken.
    Send(UndergroundBases_HandlePlayerBase, 1, EntryBytes(3, 0, BaseAt(150, 180, 2)));
    // Both entries are checked: the record must land neither in the slot it names nor in the
    // sender's own slot.
    EXPECT_EQ(UndergroundBaseRecord_Exists(&bases_->entries[1].record), 0u);
    EXPECT_EQ(UndergroundBaseRecord_Exists(&bases_->entries[3].record), 0u);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_DOOR_POSITIONS).empty());
    // The sender's own id as slot byte is accepted just like the own-base slot that GiveBase uses.
    Send(UndergroundBases_HandlePlayerBase, 1, EntryBytes(1, 0, BaseAt(150, 180, 2)));
    EXPECT_EQ(UndergroundBaseRecord_Exists(&bases_->entries[1].record), 1u);
}

TEST_F(UndergroundBasesTest, TheOwnBaseGoesOutAsSlotSixteenEvenWithoutASave)
{
    s_.save = nullptr;
    GoDown(1);
    UndergroundBases_SendOwnBase();
    // Without a save the command still has its full size. The assertion also guards the index in
    // the next check, as Last may return nothing.
    ASSERT_EQ(Last(UNDERGROUND_CMD_PLAYER_BASE).size(), UNDERGROUND_BASE_ENTRY_SIZE);
    EXPECT_EQ(Last(UNDERGROUND_CMD_PLAYER_BASE)[0], UNDERGROUND_BASE_OWN_SLOT) << "the host takes only this slot";
    EXPECT_EQ(UndergroundBases_HavePositions(), 0u) << "a child waits for the host's answer";
}

TEST_F(UndergroundBasesTest, AFacingPastTheFourDoorModelsPlacesNoMarker)
{
    GoDown();
    for (u32 kind = 0; kind < 8; kind++) {
        // Clears slot 3 before each kind. Otherwise the marker of kind 3 would still stand when
        // kind 4 is refused, and the refusal could not be seen.
        UndergroundBases_RemoveEntranceProp(3);
        UndergroundBases_SetEntrance(10, 10, kind, 3);
        EXPECT_EQ(bases_->markers[3].kind, kind <= 3 ? kind : UNDERGROUND_BASE_NONE) << kind;
    }
}

TEST_F(UndergroundBasesTest, TwoPlayersAtOneDoorTheSecondIsRefused)
{
    GoDown();
    Arrive(1, "ANN");
    Arrive(2, "BOB");
    Arrive(3, "CID");
    s_.connected = 0x0F;
    Place(1, 100, 201, 0);
    Place(2, 101, 200, 2);
    Place(3, 120, 200, 0);
    // Player 3 owns the door at (100, 200). Player 1 stands south of it facing up and player 2
    // east of it facing left, so both have the same door tile in front of them.
    GiveBase(3, BaseAt(100, 200, 1));
    EXPECT_EQ(UndergroundBases_CheckDoor(1, 100, 200), 1u);
    EXPECT_EQ(UndergroundBases_CheckDoor(2, 100, 200), 1u);
    const auto reached = s_.Sent(UNDERGROUND_CMD_DOOR_REACHED);
    ASSERT_EQ(reached.size(), 2u);
    // Low byte first: x 100, z 200, then the player, the base's slot, a byte left at 0, and 1 for
    // a linked visit.
    EXPECT_EQ(reached[0].data, (std::vector<u8> { 100, 0, 200, 0, 1, 3, 0, 1 }));
    EXPECT_EQ(UndergroundBases_IsEntering(1), 1u);
    EXPECT_EQ(UndergroundBases_CheckDoor(1, 100, 200), 1u) << "still at the door: stays";
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_DOOR_REACHED).size(), 2u);

    // The answer's bytes are the slot, yes or no, and whether the visit is linked. Both players
    // say yes, so only the order of arrival decides: player 1's entry is still under way when
    // player 2's answer comes.
    Send(UndergroundBases_HandleDoorAnswer, 1, { 3, 1, 1 });
    Send(UndergroundBases_HandleDoorAnswer, 2, { 3, 1, 1 });
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_BASE_ADMITTED).size(), 1u);
    const std::vector<u8> admitted = Last(UNDERGROUND_CMD_BASE_ADMITTED);
    EXPECT_EQ(admitted[0], 3);
    EXPECT_EQ(admitted[1], 1);
    // The door spot of slot n is at x 47 + 32 * n, so slot 3 gives 143.
    EXPECT_EQ(man_->ruling[1].x, 47 + 32 * 3);
    EXPECT_EQ(man_->ruling[1].z, 23) << "one north of the door spot";
    EXPECT_EQ(Last(UNDERGROUND_CMD_ENTRY_REFUSED), (std::vector<u8> { 2 }));
    EXPECT_EQ(UndergroundBases_IsEntering(2), 0u);

    // The visit step ends: the guard goes and the next may enter.
    Send(UndergroundBases_HandleVisitEnded, 1, {});
    // The guard stays up from the door until command 57 arrives from the visitor. A visit that
    // never reported its end would keep that player marked as entering, and the host holds such a
    // player still.
    EXPECT_EQ(UndergroundBases_IsEntering(1), 0u);
    EXPECT_EQ(UndergroundBases_AdmitVisitor(3, 2), 1u);
}

TEST_F(UndergroundBasesTest, ADoorSpotWhoseBaseIsGoneSendsBackAtOnce)
{
    GoDown();
    Arrive(1, "ANN");
    s_.connected = 0x03;
    // Tile 79 is 47 + 32, the door column of base 1, and player 1 faces down towards the spot at z
    // 24. No base was given for slot 1, so there is nothing to ask about.
    Place(1, 79, 23, 1);
    UndergroundBases_SetReturnSpot(1, 90, 300, 3);
    EXPECT_EQ(UndergroundBases_CheckDoor(1, 79, 24), 1u);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_DOOR_REACHED).empty()) << "no dialog";
    // The target is the return spot set above: z 300 is 0x012C, sent as 44 and 1. Then come the
    // player, the facing 3 and the reason 0.
    EXPECT_EQ(Last(UNDERGROUND_CMD_SEND_BACK), (std::vector<u8> { 90, 0, 44, 1, 1, 3, 0, 0 }));
    EXPECT_EQ(man_->ruling[1].x, 90);
    EXPECT_EQ(man_->ruling[1].z, 300);
    // (90, 90) is no door at all. The check still reports the move as taken over, because the
    // player counts as entering until its command 57.
    EXPECT_EQ(UndergroundBases_CheckDoor(1, 90, 90), 1u) << "held until its warp ends";
    Send(UndergroundBases_HandleVisitEnded, 1, {});
    EXPECT_EQ(UndergroundBases_CheckDoor(1, 90, 90), 0u);
}

TEST_F(UndergroundBasesTest, AnAdmittedPlayerWarpsInSeesTheGoodsAndIsSentOutInFrontOfTheDoor)
{
    GoDown(1);
    Arrive(0, "HOST");
    Arrive(1, "ANN");
    s_.connected = 0x03;
    Place(1, 100, 201, 0);
    const UndergroundBaseRecord base = BaseAt(100, 200, 1, { { 1, 56, 5, 5 } });
    // Turned off first, so that the value 1 checked below must come from the admission.
    UndergroundVisit_SetRadarMode(0);
    Send(UndergroundBases_HandleAdmitted, 0, EntryBytes(0, 1, base));
    EXPECT_EQ(bases_->insideBase, 1);
    ASSERT_NE(UndergroundBases_GetVisitedRecord(), nullptr);
    // Slot 0's region is in block column 1; column 0 belongs to the solo base.
    EXPECT_EQ(UndergroundBases_GetVisitedRegionX(), 1u);
    EXPECT_EQ(UndergroundBases_GetVisitedRegionZ(), 0u);
    EXPECT_EQ(UndergroundBases_GetOwnReturnX(), 100);
    EXPECT_EQ(UndergroundBases_GetOwnReturnZ(), 200);
    // The map's goods come from the visited base.
    EXPECT_EQ(UndergroundBaseRecord_GetGoodsId(UndergroundBases_GetVisitedRecord(), 1), 56u);
    // Without a map the warp is over at once: the host hears of it.
    EXPECT_EQ(bases_->warpsDone, 1u);
    EXPECT_EQ(UndergroundVisit_Get()->radarMode, 1) << "linked, the hints stay";
    EXPECT_EQ(bases_->warp.x, 47);
    EXPECT_EQ(bases_->warp.z, 23);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_VISIT_ENDED).size(), 1u);
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_PLAYER_STATE).size(), 1u);
    // x 100, z 200 and facing 1 are the door's own tile and facing, taken from the admitted
    // record. The step in front of the door is not added here but when the player is sent out.
    EXPECT_EQ(Last(UNDERGROUND_CMD_PLAYER_STATE), (std::vector<u8> { 100, 0, 200, 0, 1, 0 })) << "the return spot";
    EXPECT_EQ(bases_->lastVisitedSlot[1], 0);

    // Sent out: one step in front of the door, the visit forgotten.
    Send(UndergroundBases_HandleSendBack, 0, { 100, 0, 201, 0, 1, 1, 0, 0 });
    // The coordinates in the command already hold the step in front of the door, so the warp uses
    // (100, 201) as given. Adding the step on this side too would put the player at z 202.
    EXPECT_EQ(bases_->insideBase, 0);
    EXPECT_EQ(UndergroundBases_GetVisitedRecord(), nullptr);
    EXPECT_EQ(bases_->warp.x, 100);
    EXPECT_EQ(bases_->warp.z, 201);
    EXPECT_EQ(bases_->warpsDone, 2u);
    // Leaving the base also sends one trap release, so that a player caught by goods inside is not
    // still held outside.
    EXPECT_EQ(s_.Sent(TRAP_CMD_RELEASE).size(), 1u);
}

// The host sends a player out one step in front of his return spot and
// rules him there too, not on the door tile behind it.
TEST_F(UndergroundBasesTest, ThePlayerSentOutIsRuledInFrontOfTheDoor)
{
    GoDown();
    Arrive(1, "ANN");
    s_.connected = 0x03;
    Place(1, 47, 24, 1);
    UndergroundBases_SetReturnSpot(1, 100, 200, 1);
    UndergroundBases_SendBack(0, 1, 0);
    // The return spot is (100, 200) with facing 1, towards larger z, so the player goes to z 201.
    // The ruling position must match at once, or the host would go on reckoning from the old tile.
    EXPECT_EQ(Last(UNDERGROUND_CMD_SEND_BACK), (std::vector<u8> { 100, 0, 201, 0, 1, 1, 0, 0 }));
    EXPECT_EQ(CommPlayer_GetRulingX(1), 100);
    EXPECT_EQ(CommPlayer_GetRulingZ(1), 201);
}

TEST_F(UndergroundBasesTest, AdmissionAfterTheParentWasLostIsUndone)
{
    GoDown(1);
    Arrive(0, "HOST");
    Arrive(1, "ANN");
    // Yes at slot 0's door, as a linked visit. From here the child waits for the host, and losing
    // the parent in that state has to be remembered until the admission arrives.
    UndergroundBases_AnswerDoor(0, 1, 1);
    EXPECT_EQ(bases_->visitState, UNDERGROUND_VISIT_ASKED);
    UndergroundBases_OnParentLost();
    EXPECT_EQ(bases_->visitState, UNDERGROUND_VISIT_PARENT_LOST);
    Send(UndergroundBases_HandleAdmitted, 0, EntryBytes(0, 1, BaseAt(100, 200, 1)));
    EXPECT_EQ(bases_->visitState, UNDERGROUND_VISIT_NONE);
    EXPECT_EQ(bases_->insideBase, 0);
    EXPECT_EQ(UndergroundBases_GetVisitedRecord(), nullptr);
    // Command 57 goes out even though the player never entered: the host raised its guard when it
    // admitted the player and drops it only on that command.
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_VISIT_ENDED).size(), 1u);
}

TEST_F(UndergroundBasesTest, IntrudersInAnAbsentPlayersRegionAreSentOut)
{
    GoDown();
    Arrive(1, "ANN");
    Arrive(2, "BOB");
    s_.connected = 0x07;
    // x 138 is block column 4, so region 3. The mask 0x07 holds ids 0 to 2, which makes that owner
    // absent. Player 2 at x 106 is in column 3, region 2, and must be left alone.
    Place(1, 32 * 4 + 10, 10, 0); // region 3: id 3 is not linked
    Place(2, 32 * 3 + 10, 10, 0); // its own region
    UndergroundBases_CheckIntruders();
    const auto back = s_.Sent(UNDERGROUND_CMD_SEND_BACK);
    ASSERT_EQ(back.size(), 1u);
    // Byte 4 of the command is the player sent back and byte 6 the reason.
    EXPECT_EQ(back[0].data[4], 1);
    EXPECT_EQ(back[0].data[6], 1) << "the owner left";
    EXPECT_EQ(UndergroundBases_IsEntering(1), 1u);
    UndergroundBases_CheckIntruders();
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_SEND_BACK).size(), 1u) << "once: it is being sent back";
}

TEST_F(UndergroundBasesTest, TrapGoodsCatchAVisitorOnceUntilTheMarkIsCleared)
{
    GoDown();
    Arrive(1, "ANN");
    s_.connected = 0x03;
    // Base 1's region begins at world x 64, so the goods at x 5 are met at tile 69. Goods 56, 57
    // and 60 are expected to spring traps of kinds 11, 12 and 20; goods 72 spring none.
    GiveBase(1, BaseAt(100, 200, 1,
                    { { 1, 56, 5, 5 }, { 2, 57, 8, 5 }, { 3, 60, 11, 5 }, { 4, 10, 14, 5 }, { 5, 72, 20, 5 } }));
    struct Case {
        u16 x;
        u32 kind;
    };
    const Case cases[] = { { 5, 11 }, { 8, 12 }, { 11, 20 }, { 20, 0 }, { 6, 0 } };
    for (const Case &c : cases) {
        // The mark from the row before would keep the next goods from catching, so it is cleared
        // by hand here. The sequence after the loop shows how it clears in play.
        UndergroundBases_ClearStepMark(1);
        Place(1, static_cast<u16>(64 + c.x), 5, 0);
        const size_t before = s_.Sent(TRAP_CMD_CAUGHT).size();
        EXPECT_EQ(UndergroundBases_CheckStep(1), c.kind != 0 ? 1u : 0u) << c.x;
        const auto caught = s_.Sent(TRAP_CMD_CAUGHT);
        ASSERT_EQ(caught.size(), before + (c.kind != 0 ? 1 : 0)) << c.x;
        if (c.kind != 0) {
            TrapEventRecord event;
            // Copied out rather than cast, since the bytes of a vector need not be aligned for the
            // record.
            std::memcpy(&event, caught.back().data.data(), sizeof event);
            EXPECT_EQ(event.trap.kind, c.kind);
            // 255 means no player set this trap; it belongs to the base's goods.
            EXPECT_EQ(event.owner, 255);
            EXPECT_EQ(UndergroundBases_CheckStep(1), 0u) << "shown once";
        }
    }
    // Stepped off the goods once free: the next goods catch again.
    UndergroundBases_ClearStepMark(1);
    Place(1, 64 + 5, 5, 0);
    ASSERT_EQ(UndergroundBases_CheckStep(1), 1u);
    // Off the goods but still caught, so this step must not clear the mark. If it did, the goods
    // at x 8 would catch a player who is already held.
    Place(1, 64 + 5, 6, 1);
    EXPECT_EQ(UndergroundBases_CheckStep(1), 0u);
    Place(1, 64 + 8, 5, 0);
    EXPECT_EQ(UndergroundBases_CheckStep(1), 0u) << "still held by the trap: the mark stays";
    // The hold on the player and the trap manager's note of trap 11 are separate states, and both
    // have to go before the player counts as free. The next step on a bare tile then clears the
    // mark.
    Underground_ClearHold(1);
    TrapManager_UnmarkCaught(1, 11);
    Place(1, 64 + 5, 6, 1);
    EXPECT_EQ(UndergroundBases_CheckStep(1), 0u);
    Place(1, 64 + 8, 5, 0);
    EXPECT_EQ(UndergroundBases_CheckStep(1), 1u) << "goods 57 after stepping off 56";
}

TEST_F(UndergroundBasesTest, ExaminingGoodsStopsThePlayerWithItsCode)
{
    UndergroundGoods_UseKnownRows();
    GoDown();
    Arrive(1, "ANN");
    s_.connected = 0x03;
    GiveBase(1, BaseAt(100, 200, 1, { { 1, 38, 3, 3 }, { 2, 10, 10, 3 }, { 3, 250, 20, 3 } }));
    Place(1, 64 + 3, 8, 0);
    // The tile examined is one east and two south of where goods 38 were placed, so the whole
    // footprint answers and not just its corner. The command carries the player and the goods'
    // code, 45.
    EXPECT_EQ(UndergroundBases_CheckExamine(1, 64 + 4, 5), 1u);
    EXPECT_EQ(Last(UNDERGROUND_CMD_EXAMINE), (std::vector<u8> { 1, 45 }));
    EXPECT_EQ(CommPlayer_GetPlayerInputState(1), 0u);
    EXPECT_EQ(UndergroundBases_CheckExamine(1, 64 + 11, 4), 0u) << "goods 10 has no code";
    EXPECT_EQ(UndergroundBases_CheckExamine(1, 64 + 20, 3), 0u) << "goods 250 is past the table";
    EXPECT_EQ(UndergroundBases_CheckExamine(1, 64 + 25, 3), 0u) << "a free tile";
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_EXAMINE).size(), 1u);
}

TEST_F(UndergroundBasesTest, NewsComeOnePerCallInTheirOrder)
{
    // Every message is filled, so an unexpected number gives text that matches nothing expected
    // instead of a missing entry. 120 entries reach past 110, the highest one used here.
    std::vector<test::Codes> bank(120, test::GameText("x"));
    // Builds a head letter followed by placeholders 0 and 1 and the end code. The letter shows
    // which message was used, and the names show what was put in which place.
    const auto two = [](const std::string &head) {
        test::Codes text = test::GameChars(head);
        for (u16 slot : { 0, 1 }) {
            const test::Codes p = test::Placeholder(slot);
            text.insert(text.end(), p.begin(), p.end());
        }
        text.push_back(0xFFFF);
        return text;
    };
    bank[104] = two("V");
    bank[108] = two("T");
    bank[109] = two("R");
    bank[110] = two("S");
    // Written before GoDown, so that the archive is in place when the visit starts.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(bank, 0x1234) } });
    GoDown();
    Arrive(0, "HOST");
    Arrive(1, "ANN");
    Arrive(2, "BOB");
    bases_->lastVisitedSlot[1] = 0;
    // Player 1 took player 2's flag, giving T, ANN and BOB. The retaken news names one player
    // only, so its second placeholder stays empty and the text is RANN.
    UndergroundBases_SetFlagTakenNews(1, 2);
    UndergroundBases_SetFlagRetakenNews(1);
    UndergroundBases_SetFlagStolenNews(1, 0);
    bases_->lastVisitedSlot[2] = 2; // one's own base is no news
    String *out = String_New(100, 0);
    ASSERT_NE(out, nullptr);
    std::vector<std::vector<u16>> seen;
    // Each poll gives one piece of news and 0 when none is left. The bound of 8 ends the loop if
    // the ticker repeats itself; the comparison with the four expected texts then fails.
    while (UndergroundBases_PollTicker(out) != 0 && seen.size() < 8) {
        // The characters are copied out, because the same string is filled again by the next poll.
        seen.emplace_back(String_GetChars(out), String_GetChars(out) + String_GetLength(out));
    }
    String_Free(out);
    std::vector<std::vector<u16>> expected;
    for (const char *text : { "VANNHOST", "TANNBOB", "RANN", "SANNHOST" }) {
        expected.push_back(test::GameChars(text));
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(UndergroundBasesTest, DigRequestsAnswerByTheWallInFront)
{
    GoDown();
    Arrive(1, "ANN");
    s_.connected = 0x03;
    // Walls everywhere north of z 150 but for an open tile at (201, 149).
    s_.blockedAt = [](s32 x, s32 z) { return z < 150 && !(x == 201 && z == 149); };
    struct Case {
        const char *name;
        u16 x, z;
        u8 facing, mode;
        std::vector<u8> answer;
    };
    // The answer holds the player and a result: 0 for no, 1 for may dig, 4 for a new base made and
    // 6 for inside the strip. Mode 0 only asks; mode 2 makes the base, so that row comes last and
    // its record is what the checks after the loop read.
    const std::vector<Case> cases = {
        { "walls all round", 100, 150, 0, 0, { 1, 1 } },
        { "an open side tile", 200, 150, 0, 0, { 1, 0 } },
        { "inside the strip", 100, 30, 0, 0, { 1, 6 } },
        { "no wall in front", 100, 150, 1, 0, { 1, 0 } },
        { "a new base", 100, 150, 0, 2, { 1, 4 } },
    };
    for (const Case &c : cases) {
        UndergroundBases_ForgetPlayer(1);
        Place(1, c.x, c.z, c.facing);
        Send(UndergroundBases_HandleDigRequest, 1, { c.mode });
        EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE_ANSWER), c.answer) << c.name;
        // The digger reports the end of its visit after each row, so no entry is left open when
        // the next one asks.
        Send(UndergroundBases_HandleVisitEnded, 1, {});
    }
    EXPECT_EQ(UndergroundBaseRecord_GetDoorX(&bases_->entries[16].record), 100u);
    EXPECT_EQ(UndergroundBaseRecord_GetDoorZ(&bases_->entries[16].record), 149u);
    EXPECT_EQ(UndergroundBaseRecord_GetDoorFacing(&bases_->entries[16].record), 1u) << "facing the digger";
}

TEST_F(UndergroundBasesTest, TheNewLayoutsBouldersAvoidThePcAndEachOther)
{
    GoDown();
    Place(0, 100, 150, 0);
    std::set<u32> columns;
    for (u64 seed = 0; seed < 200; seed++) {
        // The multiplier is odd, so the 200 products are all different in 64 bits and spread the
        // small loop numbers over the whole seed.
        UndergroundBases_CreateOwnBase(seed * 0x9E3779B97F4A7C15ull);
        const UndergroundBaseRecord &record = bases_->entries[16].record;
        std::set<std::pair<u32, u32>> at;
        for (u32 slot = 16; slot < 32; slot++) {
            const u32 x = UndergroundBaseRecord_GetGoodsX(&record, slot);
            const u32 z = UndergroundBaseRecord_GetGoodsZ(&record, slot);
            ASSERT_EQ(UndergroundBaseRecord_GetGoodsId(&record, slot), 6u);
            // Boulders are 2 x 2 tiles on even coordinates, so two different spots cannot overlap.
            // Column 14 is left out: it would cover x 15, the PC's left half. A boulder at (16,
            // 12) would cover the right half. That leaves 5 * 6 - 1 = 29 spots for 16 boulders.
            ASSERT_TRUE(x == 10 || x == 12 || x == 16 || x == 18 || x == 20) << x;
            ASSERT_TRUE(z >= 12 && z <= 22 && z % 2 == 0) << z;
            ASSERT_FALSE(x == 16 && z == 12) << "the PC's side";
            ASSERT_TRUE(at.insert({ x, z }).second) << "twice at " << x << "," << z;
            columns.insert(x);
        }
        ASSERT_EQ(UndergroundBaseRecord_GetDoorX(&record), 100u);
        ASSERT_EQ(UndergroundBaseRecord_GetDoorZ(&record), 149u);
    }
    // Over all the seeds each of the five columns has to turn up, so a layout that favoured one
    // side would fail here.
    EXPECT_EQ(columns.size(), 5u);
    EXPECT_TRUE(s_.flags.count(UNDERGROUND_BASE_FLAG_DUG) != 0);
    EXPECT_EQ(UndergroundBaseRecord_Exists(UndergroundBaseRecord_Get(save_)), 1u) << "kept in the save";
}

TEST_F(UndergroundBasesTest, TheSoloExitAsksTwiceThenLeadsOut)
{
    GoDown();
    s_.wirelessOff = 1;
    UndergroundBases_StartDoorDialog(UNDERGROUND_BASE_OWN_SLOT, 0);
    UndergroundBases_StepDialog(0);
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Box()), UNDERGROUND_MSG_SOLO_EXIT);
    // The first empty step shows the message, the second brings up the yes and no choice. A key is
    // read only once the choice is open, so these steps cannot be left out.
    UndergroundBases_StepDialog(0);
    UndergroundBases_StepDialog(INPUT_KEY_A);
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Box()), UNDERGROUND_MSG_SOLO_EXIT_AGAIN);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_DOOR_ANSWER).empty()) << "asked again first";
    UndergroundBases_StepDialog(0);
    UndergroundBases_StepDialog(INPUT_KEY_A);
    UndergroundBases_StepDialog(0);
    // Slot 16, yes, and 0 for not linked.
    EXPECT_EQ(Last(UNDERGROUND_CMD_DOOR_ANSWER), (std::vector<u8> { 16, 1, 0 }));
    EXPECT_EQ(UndergroundBases_GetDialogState(), UNDERGROUND_BASE_NO_DIALOG);

    // No at the second question: the player stays, the host hears no.
    UndergroundBases_StartDoorDialog(UNDERGROUND_BASE_OWN_SLOT, 0);
    // Two empty steps, yes to the first question, one empty step, then no to the second. The
    // braces give all entries the type u32, which the list needs.
    for (u32 keys : { 0u, 0u, u32 { INPUT_KEY_A }, 0u, u32 { INPUT_KEY_B } }) {
        UndergroundBases_StepDialog(keys);
    }
    EXPECT_EQ(Last(UNDERGROUND_CMD_DOOR_ANSWER), (std::vector<u8> { 16, 0, 0 }));
    EXPECT_EQ(UndergroundBases_GetDialogState(), UNDERGROUND_BASE_NO_DIALOG);
}

TEST_F(UndergroundBasesTest, TheOwnDoorWhileLinkedOffersToGoSolo)
{
    GoDown();
    Arrive(0, "HOST");
    s_.connected = 0x01;
    UndergroundBases_StartDoorDialog(0, 1);
    std::vector<u32> messages;
    // Notes the box's entry after each step but keeps only changes, so the list shows the order of
    // the questions however many steps each one takes.
    const auto step = [&](u32 keys) {
        UndergroundBases_StepDialog(keys);
        const u32 entry = UndergroundMessageBox_GetLastEntry(Box());
        if (messages.empty() || messages.back() != entry) {
            messages.push_back(entry);
        }
    };
    for (u32 keys : { 0u, 0u, u32 { INPUT_KEY_A }, 0u, u32 { INPUT_KEY_DOWN }, u32 { INPUT_KEY_A }, 0u }) {
        step(keys);
    }
    EXPECT_EQ(messages, (std::vector<u32> { UNDERGROUND_MSG_OWN_DOOR, UNDERGROUND_MSG_GO_SOLO }));
    EXPECT_EQ(s_.Calls("switch off"), 1u);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_DIG_BASE).empty()) << "not alone yet";
    // The dialog has asked for the radio to be switched off and now waits for it. Only when the
    // seam reports it off may the request go out; mode 1 means entering the own base that already
    // exists.
    s_.wirelessOff = 1;
    step(0);
    EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE), (std::vector<u8> { 1 }));
    EXPECT_EQ(UndergroundBases_GetDialogState(), UNDERGROUND_BASE_NO_DIALOG);
}

TEST_F(UndergroundBasesTest, AtTheOwnDoorTheSecondQuestionChoosesLinkedAloneOrNothing)
{
    struct Case {
        const char *name;
        std::vector<u32> keys;
        std::vector<u8> answer; // command 59, empty when none
        u32 switchOffs;
    };
    const Case cases[] = {
        { "first row: in while linked", { INPUT_KEY_A }, { 0, 1, 1 }, 0 },
        { "down and up again: linked", { INPUT_KEY_DOWN, INPUT_KEY_UP, INPUT_KEY_A }, { 0, 1, 1 }, 0 },
        { "second row: alone", { INPUT_KEY_DOWN, INPUT_KEY_A }, {}, 1 },
        { "cancelled: given up", { INPUT_KEY_B }, { 0, 0, 0 }, 0 },
    };
    GoDown();
    Arrive(0, "HOST");
    s_.connected = 0x01;
    for (const Case &c : cases) {
        s_.sent.clear();
        s_.calls.clear();
        UndergroundBases_StartDoorDialog(0, 1);
        // Brings every row to the same place: the first question answered with yes and the second,
        // state 7, open for keys.
        for (u32 keys : { 0u, 0u, u32 { INPUT_KEY_A }, 0u }) {
            UndergroundBases_StepDialog(keys);
        }
        ASSERT_EQ(UndergroundBases_GetDialogState(), 7u) << c.name;
        EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Box()), UNDERGROUND_MSG_GO_SOLO) << c.name;
        for (u32 keys : c.keys) {
            UndergroundBases_StepDialog(keys);
        }
        // Lets the dialog finish in at most four empty steps. It stops early when the dialog has
        // closed or is in state 9, where it waits for the radio and more steps would change
        // nothing.
        for (u32 i = 0; i < 4 && UndergroundBases_GetDialogState() != UNDERGROUND_BASE_NO_DIALOG
             && UndergroundBases_GetDialogState() != 9;
             i++) {
            UndergroundBases_StepDialog(0);
        }
        const auto answers = s_.Sent(UNDERGROUND_CMD_DOOR_ANSWER);
        if (c.answer.empty()) {
            EXPECT_TRUE(answers.empty()) << c.name;
            EXPECT_EQ(UndergroundBases_GetDialogState(), 9u) << c.name << ": waits for the radio to go off";
            // s_.wirelessOff is not set in this test, so the waiting dialog would not end by
            // itself; it is closed here so that the next row can start its own.
            UndergroundBases_EndDialog();
        } else {
            ASSERT_EQ(answers.size(), 1u) << c.name;
            EXPECT_EQ(answers.back().data, c.answer) << c.name;
            EXPECT_EQ(UndergroundBases_GetDialogState(), UNDERGROUND_BASE_NO_DIALOG) << c.name;
        }
        EXPECT_EQ(s_.Calls("switch off"), c.switchOffs) << c.name;
    }
}

TEST_F(UndergroundBasesTest, ADoorDialogWhoseOwnerLeavesIsAnsweredNo)
{
    GoDown(1);
    Arrive(0, "HOST");
    Arrive(1, "ANN");
    Arrive(2, "BOB");
    UndergroundBases_StartDoorDialog(2, 1);
    UndergroundBases_StepDialog(0);
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Box()), UNDERGROUND_MSG_OTHER_DOOR);
    // The owner's profile goes while the message is still up. The next step must answer no without
    // any key, or the host would wait for this player and keep the door taken.
    s_.hasProfile[2] = false;
    UndergroundBases_StepDialog(0);
    EXPECT_EQ(Last(UNDERGROUND_CMD_DOOR_ANSWER), (std::vector<u8> { 2, 0, 0 }));
    EXPECT_EQ(UndergroundBases_GetDialogState(), UNDERGROUND_BASE_NO_DIALOG);
}

TEST_F(UndergroundBasesTest, DiggingANewBaseGoesSoloAndAsksTheHost)
{
    GoDown();
    Place(0, 100, 150, 0);
    UndergroundBases_StartDigDialog();
    // Steps until the question of state 5 without fixing how many steps that takes. The bound of
    // 40 keeps a stuck dialog from hanging the test, and the assertion after it then fails.
    for (u32 i = 0; i < 40 && UndergroundBases_GetDialogState() != 5; i++) {
        UndergroundBases_StepDialog(0);
    }
    ASSERT_EQ(UndergroundBases_GetDialogState(), 5u);
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Box()), 35u) << "no base yet";
    // The entrance marker already stands on the wall tile in front of the player, (100, 149),
    // while the question is still open.
    EXPECT_EQ(bases_->markers[16].x, 100);
    EXPECT_EQ(bases_->markers[16].z, 149);
    UndergroundBases_StepDialog(0);
    UndergroundBases_StepDialog(INPUT_KEY_A);
    UndergroundBases_StepDialog(0);
    EXPECT_EQ(s_.Calls("switch off"), 1u);
    s_.wirelessOff = 1;
    UndergroundBases_StepDialog(0);
    EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE), (std::vector<u8> { 2 }));
    // Nothing is delivered in this test, so the record was made on the digger's own side and not
    // by the host's handler for command 86.
    EXPECT_EQ(UndergroundBaseRecord_Exists(&bases_->entries[16].record), 1u);
    EXPECT_EQ(UndergroundBases_GetDialogState(), UNDERGROUND_BASE_NO_DIALOG);
}

TEST_F(UndergroundBasesTest, AloneAtTheOwnDoorThePlayerGoesSoloIntoTheOwnBase)
{
    UndergroundBaseRecord *own = UndergroundBaseRecord_Get(save_);
    *own = BaseAt(100, 149, 1, { { 1, 56, 5, 5 } });
    // Set before going down, as is the base in the save, so that the visit starts with both. The
    // wall's edge lies between the door at z 149 and the player at z 150.
    s_.blockedAt = [](s32, s32 z) { return z < 150; };
    GoDown();
    Arrive(0, "HOST");
    s_.connected = 0x01;
    s_.searching = 1;
    Place(0, 100, 150, 0);
    size_t mark = s_.sent.size();
    ASSERT_EQ(UndergroundBases_CheckDoor(0, 100, 149), 1u) << "the own door";
    // Hands the door command back to the same machine, which plays host and visitor at once; this
    // is what opens the dialog.
    DeliverAll(mark);
    std::vector<u32> messages;
    const auto step = [&](u32 keys) {
        UndergroundBases_StepDialog(keys);
        const u32 entry = UndergroundMessageBox_GetLastEntry(Box());
        if (messages.empty() || messages.back() != entry) {
            messages.push_back(entry);
        }
    };
    // Yes to entering, then the second row (message 39): alone.
    for (u32 keys : { 0u, 0u, u32 { INPUT_KEY_A }, 0u, u32 { INPUT_KEY_DOWN }, u32 { INPUT_KEY_A }, 0u }) {
        step(keys);
    }
    EXPECT_EQ(messages, (std::vector<u32> { UNDERGROUND_MSG_OWN_DOOR, UNDERGROUND_MSG_GO_SOLO }));
    // Both values change together: the radio is off and the search has ended. Only then does the
    // next step send the request.
    s_.wirelessOff = 1;
    s_.searching = 0;
    step(0);
    EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE), (std::vector<u8> { 1 }));
    DeliverAll(mark);
    // Result 2 sends the player into its existing base, unlike 1 for may dig and 4 for a new base.
    EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE_ANSWER), (std::vector<u8> { 0, 2 }));
    ASSERT_NE(UndergroundBases_GetVisitedRecord(), nullptr);
    // Alone, the visited record is the own entry 16 itself and not slot 0's copy from the link, so
    // what is changed inside reaches the own base.
    EXPECT_EQ(UndergroundBases_GetVisitedRecord(), &bases_->entries[16].record);
    EXPECT_EQ(UndergroundBaseRecord_GetGoodsId(UndergroundBases_GetVisitedRecord(), 1), 56u);
    EXPECT_EQ(bases_->warp.x, 15);
    EXPECT_EQ(bases_->warp.z, 23) << "one north of the solo door spot";
    EXPECT_EQ(UndergroundBases_GetVisitedRegionX(), 0u);
    EXPECT_EQ(UndergroundVisit_Get()->radarMode, 0) << "alone in a base the radar shows nothing";
}

TEST_F(UndergroundBasesTest, ANewBaseIsDugInFrontOfAWallWithItsSixteenBoulders)
{
    s_.blockedAt = [](s32, s32 z) { return z < 150; };
    GoDown();
    Arrive(0, "HOST");
    s_.connected = 0x01;
    Place(0, 100, 150, 0);
    size_t mark = s_.sent.size();
    UndergroundBases_RequestDig();
    EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE), (std::vector<u8> { 0 }));
    // Plays the request to the host's handler and, as the list grows meanwhile, the answer back to
    // the player as well.
    DeliverAll(mark);
    EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE_ANSWER), (std::vector<u8> { 0, 1 }));
    DeliverAll(mark);
    ASSERT_NE(UndergroundBases_GetDialogState(), UNDERGROUND_BASE_NO_DIALOG) << "the dig dialog";
    // Here the loop runs on to state 6, where the choice is open, so the next key press counts at
    // once.
    for (u32 i = 0; i < 40 && UndergroundBases_GetDialogState() != 6; i++) {
        UndergroundBases_StepDialog(0);
    }
    UndergroundBases_StepDialog(INPUT_KEY_A);
    UndergroundBases_StepDialog(0);
    s_.wirelessOff = 1;
    UndergroundBases_StepDialog(0);
    EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE), (std::vector<u8> { 2 }));
    DeliverAll(mark);
    EXPECT_EQ(Last(UNDERGROUND_CMD_DIG_BASE_ANSWER), (std::vector<u8> { 0, 4 }));
    const UndergroundBaseRecord *inside = UndergroundBases_GetVisitedRecord();
    ASSERT_NE(inside, nullptr) << "warped into the new base";
    u32 boulders = 0;
    for (u32 slot = 16; slot < 32; slot++) {
        boulders += UndergroundBaseRecord_GetGoodsId(inside, slot) == 6 ? 1 : 0;
    }
    EXPECT_EQ(boulders, 16u);
    // The door must be in the save too, not just in the visit's entry, or the base would be lost
    // when the visit ends.
    EXPECT_EQ(UndergroundBaseRecord_GetDoorX(UndergroundBaseRecord_Get(save_)), 100u);
    EXPECT_EQ(UndergroundBaseRecord_GetDoorZ(UndergroundBaseRecord_Get(save_)), 149u);
    EXPECT_EQ(bases_->warp.x, 15);
    EXPECT_EQ(bases_->warp.z, 23);
}

// The linked players' movement step and frame reach the bases through the
// underground's hooks.
TEST_F(UndergroundBasesTest, TheMovementStepAndThePlayersFrameReachTheBases)
{
    GoDown();
    Arrive(1, "ANN");
    Arrive(2, "BOB");
    s_.connected = 0x07;
    Place(1, 100, 201, 0);
    GiveBase(2, BaseAt(100, 200, 1, { { 1, 10, 3, 3 }, { 2, 56, 10, 10 } }));
    // The linked players' code knows the bases only through these function pointers, so the test
    // goes through the table and not straight to the bases' functions.
    const UndergroundCommHooks &hooks = UndergroundComm_GetHooks();
    ASSERT_NE(hooks.refusesTile, nullptr);
    ASSERT_NE(hooks.isBusy, nullptr);
    EXPECT_EQ(hooks.refusesTile(100, 200, 1), 1u) << "the door takes the move over";
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_DOOR_REACHED).size(), 1u);
    EXPECT_EQ(hooks.isBusy(1), 1u) << "entering: not moved";
    // Base 2's region starts at x 96. Goods 10 at (3, 3) cover inner x 3 to 5, so tile 100 is
    // blocked and tile 116 is free.
    EXPECT_EQ(hooks.refusesTile(96 + 4, 4, 2), 1u) << "goods are walls inside the strip";
    EXPECT_EQ(hooks.refusesTile(96 + 20, 4, 2), 0u);
    // The frame's checks: a player without a link in its region, and one
    // whose profile went.
    Place(2, 96 + 10, 10, 0);
    EXPECT_EQ(hooks.skipsStep(2), 1u) << "goods 56 under the owner";
    Place(1, 32 * 5 + 4, 4, 0);
    // Player 1 is still marked as entering from the door above. The mark has to go first, since a
    // player who is entering is not sent back as an intruder.
    Send(UndergroundBases_HandleVisitEnded, 1, {});
    // x 164 is block column 5, so region 4, and id 4 is not in the mask 0x07. The call names the
    // absent owner; the command names the intruder, player 1.
    hooks.notConnected(4);
    EXPECT_EQ(Last(UNDERGROUND_CMD_SEND_BACK)[4], 1) << "an intruder in region 4";
    hooks.noInfo(1);
    EXPECT_EQ(hooks.isBusy(1), 0u) << "forgotten";
}

// A peer's commands with any bytes: defined answers, nothing written past
// the 17 entries, no save lost.
TEST_F(UndergroundBasesTest, PeersCommandsAreCheckedWhereTheyEnter)
{
    GoDown();
    Arrive(1, "ANN");
    s_.connected = 0x03;
    Place(1, 100, 150, 0);
    // A copy of the whole state, so that a refused command which changed any entry, marker or
    // dialog value shows up in the comparison.
    const UndergroundBases before = *bases_;
    // 54 with a slot past the entries, 59 with a slot past the doors, 86
    // with a mode above 3.
    for (u32 slot = 17; slot < 256; slot++) {
        Send(UndergroundBases_HandleAdmitted, 0, EntryBytes(static_cast<u8>(slot), 0, BaseAt(1, 2, 3)));
    }
    // Slots 0 to 7 are the players' doors and 16 is the own base, so 8 to 15 and everything from
    // 17 up must be ignored, for linked and solo answers alike.
    for (u32 slot : { 8u, 9u, 15u, 17u, 200u, 255u }) {
        Send(UndergroundBases_HandleDoorAnswer, 1, { static_cast<u8>(slot), 1, 1 });
        Send(UndergroundBases_HandleDoorAnswer, 1, { static_cast<u8>(slot), 1, 0 });
    }
    for (u32 mode = 4; mode < 256; mode++) {
        Send(UndergroundBases_HandleDigRequest, 1, { static_cast<u8>(mode) });
    }
    EXPECT_EQ(std::memcmp(&before, bases_, sizeof before), 0);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_DIG_BASE_ANSWER).empty());
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_BASE_ADMITTED).empty());
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_ENTRY_REFUSED).empty());
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_SEND_BACK).empty());

    // 54, 57, 58, 61 and 87 count only from link id 0; 53, 56, 59, 86 only
    // on the host.
    const u8 own = 0;
    // The payloads have the right size and name the own player, so the sender's id is the only
    // reason left to drop them.
    for (u32 from = 1; from < 8; from++) {
        Send(UndergroundBases_HandleAdmitted, from, EntryBytes(0, own, BaseAt(1, 2, 3)));
        Send(UndergroundBases_HandleSendBack, from, { 1, 0, 1, 0, own, 0, 0, 0 });
        Send(UndergroundBases_HandleDoorReached, from, { 1, 0, 1, 0, own, 0, 0, 1 });
        Send(UndergroundBases_HandleEntryRefused, from, { own });
        Send(UndergroundBases_HandleDigAnswer, from, { own, 1 });
    }
    EXPECT_EQ(std::memcmp(&before, bases_, sizeof before), 0);
    EXPECT_EQ(UndergroundBases_GetDialogState(), UNDERGROUND_BASE_NO_DIALOG);
}

TEST_F(UndergroundBasesTest, AnyBytesFromAnyPeerOrSaveEndDefined)
{
    // A fixed seed, so that a failing run can be repeated with the same build.
    std::mt19937 random(0xBA5E);
    UndergroundBaseRecord *own = UndergroundBaseRecord_Get(save_);
    ASSERT_NE(own, nullptr);
    auto *bytes = reinterpret_cast<u8 *>(own);
    // The save's record is filled with random bytes before the visit starts, so the start itself
    // has to cope with any door, goods and boulders.
    for (u32 i = 0; i < sizeof *own; i++) {
        bytes[i] = static_cast<u8>(random());
    }
    GoDown();
    Arrive(1, "ANN");
    Arrive(2, "BOB");
    s_.connected = 0x07;
    for (u32 round = 0; round < 3'000; round++) {
        const auto &[command, handler] = kHandlers[random() % std::size(kHandlers)];
        (void)command;
        // Sizes run from 0 to 159, on both sides of the sizes the handlers expect.
        std::vector<u8> data(random() % 160);
        for (u8 &b : data) {
            b = static_cast<u8>(random());
        }
        s_.ownId = random() % 3;
        Place(random() % 3, static_cast<u16>(random() % 512), static_cast<u16>(random() % 512),
            static_cast<u8>(random() % 4));
        // Senders 0 to 9 include ids past the link's last one, 7. The own id is drawn anew each
        // round, so the handlers run as host and as child.
        Send(handler, random() % 10, data);
        UndergroundBases_StepDialog(random() % 2 != 0 ? INPUT_KEY_A : INPUT_KEY_B);
        const u16 x = static_cast<u16>(random() % 600);
        const u16 z = static_cast<u16>(random() % 600);
        // Back to the host before the checks that it makes for the players. Player ids up to 8 and
        // coordinates up to 599 go just past the valid players and past the range used for placing
        // them.
        s_.ownId = 0;
        UndergroundBases_CheckDoor(random() % 9, x, z);
        UndergroundBases_CheckStep(random() % 9);
        UndergroundBases_ClearStepMark(random() % 9);
        UndergroundBases_CheckExamine(random() % 9, x, z);
        UndergroundBases_CheckIntruders();
        UndergroundBases_IsTileFree(x, z);
        UndergroundBases_UpdateMarkers();
        // Clears the players' bases in rounds 0, 500 and so on up to 2500, so the checks also meet
        // emptied entries while a dialog or visit may still be open.
        if (round % 500 == 0) {
            UndergroundBases_ClearPlayerBases();
        }
    }
    UndergroundBases_EndDialog();
    // The state must still be the same object after all rounds: no command may have ended the
    // visit or made a new one.
    EXPECT_EQ(UndergroundBases_Get(), bases_);
}

} // namespace
