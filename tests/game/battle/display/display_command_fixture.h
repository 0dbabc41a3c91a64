#pragma once
// A battle system built from a wild battle's setup (no application) for
// the display commands: a command is put into a battler's command area and
// its handler called, the main task list runs the tasks it starts, and the
// messages the display sent back (ring 0 on the local path) are read in
// their wire form.
#include "../battle_fixture.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/system/memory/sys_task.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace test {

struct SentMessage {
    u8 kind;
    u8 battler;
    std::vector<u8> payload;
    u32 Value() const
    {
        u32 v = 0;
        for (size_t i = 0; i < payload.size() && i < 4; i++) {
            v |= static_cast<u32>(payload[i]) << (8 * i);
        }
        return v;
    }
};

class DisplayCommandFixture : public BattleFixture {
protected:
    BattleSystem *system_ = nullptr;

    void SetUp() override
    {
        BattleFixture::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
        NewSetup(BATTLE_TYPE_WILD);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        system_ = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
        std::memset(system_, 0, sizeof *system_);
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        ASSERT_TRUE(BattleSystem_InitFromSetup(system_, &view));
    }

    void TearDown() override
    {
        BattleSystem_FreeObjects(system_);
        Heap_Free(system_);
        BattleFixture::TearDown();
    }

    BattlerDisplay *Display(u32 battler) { return system_->battlers[battler]; }

    // The payload into the battler's command area.
    void Put(u32 battler, std::initializer_list<u8> bytes) { Put(battler, std::vector<u8>(bytes)); }
    void Put(u32 battler, const std::vector<u8> &bytes)
    {
        BattlerDisplay *display = Display(battler);
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        std::memcpy(display->commandArea, bytes.data(), bytes.size());
    }

    static void RunTasks(u32 frames = 1)
    {
        for (u32 i = 0; i < frames; i++) {
            SysTask_RunList(SysTask_GetMainList());
        }
    }

    // Every message the displays sent since the last call, oldest first.
    std::vector<SentMessage> Sent()
    {
        std::vector<SentMessage> out;
        while (const u8 *m = BattleRing_Peek(&system_->queue0)) {
            const u32 size = m[2] | (m[3] << 8);
            out.push_back({ m[0], m[1], std::vector<u8>(m + 4, m + 4 + size) });
            BattleRing_Advance(&system_->queue0);
        }
        return out;
    }

    // The reply values and acknowledged commands among them.
    static std::vector<u32> Replies(const std::vector<SentMessage> &sent)
    {
        std::vector<u32> v;
        for (const SentMessage &m : sent) {
            if (m.kind == 0) {
                v.push_back(m.Value());
            }
        }
        return v;
    }
    static std::vector<u32> Acks(const std::vector<SentMessage> &sent)
    {
        std::vector<u32> v;
        for (const SentMessage &m : sent) {
            if (m.kind == 2 && !m.payload.empty()) {
                v.push_back(m.payload[0]);
            }
        }
        return v;
    }

    // Draws the battle's generator made since `before`.
    static u32 Draws(u32 before, u32 after)
    {
        BattleSystem probe {};
        probe.randomState = before;
        for (u32 n = 0; n < 64; n++) {
            if (probe.randomState == after) {
                return n;
            }
            BattleSystem_Random(&probe);
        }
        return 999;
    }
};

} // namespace test
