/*
 * Runs the lobby system without a live service by writing the client's work record directly. SetUp
 * starts the save, creates the lobby on its own heap and then marks the client as connected. A
 * test writes a schedule, fires events through the library's callback table and runs frames, in
 * which the lobby takes up what has changed.
 */
#pragma once
// A lobby system record over the client's mirror, connected, with a
// schedule the test writes and a service clock it sets; events come
// through the library's callback as the service fires them.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "support/archive_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test {

struct ScheduleRecord {
    s32 time;
    u32 event;
};

class TimetableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby_, nullptr);
        cb_ = LobbyClient_GetLibraryCallbacks();
        work_ = LobbyClient_GetWork();
        work_->state = LOBBY_CLIENT_CONNECTED;
        // The clock stands still until a test sets it again.
        SetTime(1'000'000);
    }

    void TearDown() override
    {
        // The lobby lives on this heap, so it is deleted before the heap is destroyed.
        LobbySystem_Delete(lobby_);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }

    // The schedule as the client stores it; count may differ from the
    // records written (a hostile count).
    void SetSchedule(u8 variant, u8 layout, const std::vector<ScheduleRecord> &records, s32 count = -1)
    {
        // A 16-byte header comes first, with variant, layout and a two-byte count, low byte first,
        // from byte 12. Records of 8 bytes follow: two of them make 32 bytes.
        std::vector<u8> image(16 + records.size() * 8, 0);
        image[12] = variant;
        image[13] = layout;
        // A negative count stands for the number of records given.
        const u32 n = count < 0 ? static_cast<u32>(records.size()) : static_cast<u32>(count);
        image[14] = static_cast<u8>(n);
        image[15] = static_cast<u8>(n >> 8);
        for (size_t i = 0; i < records.size(); i++) {
            PutU32(image, 16 + i * 8, static_cast<u32>(records[i].time));
            PutU32(image, 16 + i * 8 + 4, records[i].event);
        }
        ASSERT_LE(image.size(), sizeof work_->schedule);
        // The old schedule is wiped first, so a shorter one leaves no records of its predecessor
        // behind.
        std::memset(work_->schedule, 0, sizeof work_->schedule);
        std::memcpy(work_->schedule, image.data(), image.size());
        work_->scheduleSize = static_cast<u32>(image.size());
    }

    void SetTime(s64 seconds) { work_->serverTime = seconds; }
    void Event(u32 kind) { cb_->scheduleEvent(static_cast<int>(kind)); }
    void Frame() { LobbySystem_Update(lobby_); }
    void Frames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            Frame();
        }
    }
    u32 Bit(u32 bit) const { return LobbySystem_IsEventBitSet(lobby_, bit); }

    TempDir dir_;
    SaveData *save_ = nullptr;
    LobbySystem *lobby_ = nullptr;
    const ZVQ_LobbyCallbacks *cb_ = nullptr;
    LobbyClientWork *work_ = nullptr;
};

} // namespace test
