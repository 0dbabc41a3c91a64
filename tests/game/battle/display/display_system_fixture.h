#pragma once
// A battle system built from a small setup (two creatures, no screens), for
// driving the display channel and the dispatcher by hand.
#include "../battle_fixture.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_handlers.h"

#include <cstring>
#include <vector>

namespace test {

class DisplaySystemFixture : public BattleFixture {
protected:
    BattleSystem *system_ = nullptr;

    void Build(u32 type = BATTLE_TYPE_WILD)
    {
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
        NewSetup(type);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        system_ = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
        std::memset(system_, 0, sizeof *system_);
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        ASSERT_TRUE(BattleSystem_InitFromSetup(system_, &view));
        ResetDisplayLog();
    }

    void TearDown() override
    {
        if (system_ != nullptr) {
            BattleSystem_FreeObjects(system_);
            Heap_Free(system_);
        }
        BattleFixture::TearDown();
    }

    // A whole message as the wire carries it.
    static std::vector<u8> Message(u8 kind, u8 battler, std::vector<u8> payload)
    {
        std::vector<u8> m { kind, battler, static_cast<u8>(payload.size()), static_cast<u8>(payload.size() >> 8) };
        m.insert(m.end(), payload.begin(), payload.end());
        return m;
    }

    u32 Pending(u32 player, u32 battler) const
    {
        u32 n = 0;
        for (u8 slot : system_->ctx->pendingCommands[player][battler]) {
            n += slot != 0 ? 1 : 0;
        }
        return n;
    }
};

} // namespace test
