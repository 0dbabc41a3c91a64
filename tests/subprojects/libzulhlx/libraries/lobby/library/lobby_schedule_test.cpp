// The schedule image and the user table without services: image checks,
// order of equal times, write and read back, the VIP check; entry states,
// the full room and members still unknown.
#include "library_fixture.h"

namespace {

using namespace lobbylib;

// The count is given apart from the records, so that a case can claim more or fewer than the image
// holds. Header: delay in bytes 0 to 3, a second word in 4 to 7, flags from 8, the two kinds in 12
// and 13, the count in 14 and 15.
std::vector<u8> Image(u32 lockDelay, u16 count, const std::vector<std::pair<s32, u32>> &records)
{
    std::vector<u8> image(16 + records.size() * 8, 0);
    for (int i = 0; i < 4; i++) {
        image[i] = static_cast<u8>(lockDelay >> (8 * i));
        image[4 + i] = static_cast<u8>(0xA1B2C3D4u >> (8 * i));
    }
    image[8] = 1;
    image[12] = 2;
    image[13] = 4;
    image[14] = static_cast<u8>(count);
    image[15] = static_cast<u8>(count >> 8);
    for (size_t r = 0; r < records.size(); r++) {
        for (int i = 0; i < 4; i++) {
            // The cast keeps the bits of a negative time: -4 is stored as FC FF FF FF.
            image[16 + 8 * r + i] = static_cast<u8>(static_cast<u32>(records[r].first) >> (8 * i));
            image[20 + 8 * r + i] = static_cast<u8>(records[r].second >> (8 * i));
        }
    }
    return image;
}

TEST(LobbySchedule, ImagesAreCheckedSortedStablyAndWrittenBack)
{
    lobbytest::InstallHeap();
    struct Case {
        std::vector<u8> image;
        bool valid;
        std::vector<u32> order; // events in firing order
    };
    // The 15 bytes are one short of a header. Two claimed records need 16 + 2 * 8 = 32 bytes, but
    // the image has 24. In the case with -4 the times compare as signed, so event 8 comes first;
    // read as unsigned it would come last. Events 7 and 9 share time 2 and keep their order in the
    // image.
    const Case cases[] = {
        { Image(5, 0, {}), true, {} },
        { std::vector<u8>(15, 0), false, {} },
        { Image(5, 2, { { 3, 1 } }), false, {} },          // claims more records than it holds
        { Image(5, 65535, { { 3, 1 } }), false, {} },      // claims 65,535
        { Image(5, 3, { { 2, 7 }, { -4, 8 }, { 2, 9 } }), true, { 8, 7, 9 } },
        { Image(5, 1, { { 1, 3 }, { 0, 4 } }), true, { 3 } }, // bytes past the count ignored
    };
    for (const Case &k : cases) {
        ZVQ_LobbySchedule schedule;
        ZVQ_LobbySchedule_Init(&schedule);
        const u32 size = static_cast<u32>(k.image.size());
        EXPECT_EQ(ZVQ_LobbySchedule_IsValidImage(&schedule, k.image.data(), size), k.valid);
        EXPECT_EQ(ZVQ_LobbySchedule_Read(&schedule, k.image.data(), size), k.valid ? 1 : 0);
        // A refused image must leave the schedule as Init made it, with no part of the header
        // taken over.
        if (!k.valid) {
            EXPECT_TRUE(schedule.events.empty());
            EXPECT_EQ(schedule.lockDelay, 0u);
            continue;
        }
        std::vector<u32> order;
        // The pending list holds the firing order, which need not be the order in the image.
        for (const ZVQ_LobbyScheduleRecord &r : schedule.pending) {
            order.push_back(r.event);
        }
        EXPECT_EQ(order, k.order);
        u32 needed = 0;
        // With a null buffer the call returns 0 and reports the size: three events need (3 + 2) *
        // 8 = 40 bytes, the header counting as two records.
        EXPECT_EQ(ZVQ_LobbySchedule_Write(&schedule, nullptr, &needed), 0);
        EXPECT_EQ(needed, (k.order.size() + 2) * 8);
        const ZVQ_Bytes written = ZVQ_LobbySchedule_ToBytes(&schedule);
        ZVQ_LobbySchedule back;
        ZVQ_LobbySchedule_Init(&back);
        ASSERT_EQ(ZVQ_LobbySchedule_Read(&back, written.data(), static_cast<u32>(written.size())), 1);
        EXPECT_EQ(back.lockDelay, 5u);
        EXPECT_EQ(back.word1, 0xA1B2C3D4u);
        EXPECT_EQ(back.flags, 1u);
        EXPECT_EQ(back.kind1, 2);
        EXPECT_EQ(back.kind2, 4);
        // The image with bytes past its count comes back with one event, so the surplus record is
        // not written out again.
        EXPECT_EQ(back.events.size(), k.order.size());
    }
    ZVQ_LobbySchedule schedule;
    ZVQ_LobbySchedule_Init(&schedule);
    const u8 vip[16] = { 1 };
    ZVQ_LobbySchedule_SetVipList(&schedule, vip, 16);
    EXPECT_EQ(schedule.vip.size(), 16u);
    // A failed check leaves the list alone, while the passing one with 0 empties it.
    EXPECT_FALSE(ZVQ_LobbySchedule_CheckVipList(&schedule, 12));
    EXPECT_EQ(schedule.vip.size(), 16u);
    EXPECT_TRUE(ZVQ_LobbySchedule_CheckVipList(&schedule, 0));
    EXPECT_TRUE(schedule.vip.empty());
}

TEST(LobbyUserTable, EntryStatesTheFullRoomAndUnknownMembers)
{
    lobbytest::InstallHeap();
    {
        // The inner block destroys the table before the heap is checked, so its users must have
        // been given back by then.
        UnkClass_ov66_02241C44 table;
        table.InitOwnUser(500, nullptr, 0);
        // The player himself does not count as unknown, although he has no records here.
        EXPECT_TRUE(table.AreAllUsersKnown());
        EXPECT_EQ(table.FindUser(500), table.GetOwnUser());
        EXPECT_EQ(table.AddUser(7), 1);
        UnkClass_ov66_02241BD8 *first = table.FindUser(7);
        // Adding a present id again succeeds and keeps the same entry, so pointers to it stay
        // good.
        EXPECT_EQ(table.AddUser(7), 1);
        EXPECT_EQ(table.FindUser(7), first);
        EXPECT_EQ(table.RemoveUser(8), 0);
        EXPECT_FALSE(table.AreAllUsersKnown());
        // The records arrive: state 1, then the declaration: state 2.
        ZVQ_LobbyUserSystemRecord system;
        first->SetSystemRecord(system);
        first->UpdateState();
        // The system record alone is not enough; state 1 needs the profile too.
        EXPECT_EQ(first->GetState(), 0);
        const u8 profile[3] = { 1, 2, 3 };
        first->SetProfile(profile, 3, 0);
        first->UpdateState();
        EXPECT_EQ(first->GetState(), 1);
        EXPECT_TRUE(table.AreAllUsersKnown());
        // The same record twice marks one change.
        first->TakeSystemChange();
        first->SetSystemRecord(first->GetSystemRecord());
        EXPECT_FALSE(first->IsSystemChanged());
        system.entered = 1;
        first->SetSystemRecord(system);
        EXPECT_TRUE(first->IsSystemChanged());
        first->UpdateState();
        EXPECT_EQ(first->GetState(), 2);
        // A short buffer: 3 and the size.
        u32 size = 2;
        u8 out[3];
        EXPECT_FALSE(first->GetProfile(out, &size));
        EXPECT_EQ(size, 3u);
        // 19 entered others make the room full; 18 of 19 do not; 20 do not.
        for (s32 id = 100; id < 118; id++) {
            table.AddUser(id);
            table.FindUser(id)->MarkEntered();
        }
        // Member 7 has reached state 2 but has not been marked entered, so only 18 count. The
        // others count by their mark alone, without any records.
        EXPECT_FALSE(table.IsRoomFull());
        first->MarkEntered();
        EXPECT_TRUE(table.IsRoomFull());
        EXPECT_EQ(table.GetEnteredUserIds().size(), 19u);
        table.AddUser(200);
        table.FindUser(200)->MarkEntered();
        // The test for a full room is for exactly 19 entered others, not for 19 or more.
        EXPECT_FALSE(table.IsRoomFull());
    }
    EXPECT_EQ(lobbytest::gHeap.live, 0);
}

} // namespace
