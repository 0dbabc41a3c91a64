#pragma once
// A live battle of a real window (the command menu's data, archive 72 and
// the party list's texts, items 28 (a revive) and 38 (one move's PP)) for
// tests that open the battle party list through the player's tasks and
// work it by touch and keys, in a forked child. CHECK reports a failed
// condition with the list's state and makes the child fail.
#include "../menu/menu_battle_fixture.h"
#include "game/battle/battle_context.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/party_list/party_list_internal.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/memory/sys_task.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/party_list_data.h"

#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace test {


inline constexpr u32 kPlayer = 0;
inline constexpr u32 kRevive = 28;
inline constexpr u32 kEther = 38;
inline constexpr u32 kElixir = 40;
inline constexpr u32 kPotion = 17;

struct Member {
    u32 kind;
    u32 hp = 20;
    bool egg = false;
    std::vector<u16> moves = { 33, 45 };
    u32 pp = 35;
    std::string name = "";
    u32 item = 0;
};

class PartyListBattleFixture : public MenuBattleFixture {
protected:
    // The battle running with the player's party and the list's data.
    Process *Start(const std::vector<Member> &party, bool shortArchive = false, u32 frames = 3000,
        u32 type = BATTLE_TYPE_TRAINER, const std::vector<Member> &partner = {})
    {
        WriteData();
        WritePartyListArchive();
        WritePartyListIconArchive();
        WritePartyListStatusArchive();
        WritePartyListObjectArchive();
        WritePartyListMarkArchive();
        if (shortArchive) {
            // Three members, the last cut to a few bytes.
            WriteDataFile(Archive_GetPath(PARTY_LIST_TEST_ARCHIVE),
                BuildArchive({ std::vector<u8>(4), std::vector<u8>(2), std::vector<u8>(7) }));
        }
        WriteMenuCaptions(PartyListBanks());
        WriteGameArchive(BATTLE_ITEM_ARCHIVE, ItemMembers());
        OpenCaptureWindow();
        ResetTextSystems();
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        NewSetup(type);
        for (const auto &[m, slot] : Members(party, partner)) {
            CreatureRecord c = MakeBattler({ .species = m.kind, .hp = m.hp, .egg = m.egg });
            const u32 maxHp = 20;
            Creature_SetValue(&c, CREATURE_VALUE_MAX_HP, &maxHp);
            for (u32 i = 0; i < 4; i++) {
                const u32 move = i < m.moves.size() ? m.moves[i] : 0;
                Creature_SetValue(&c, 54 + i, &move);
                // 255: full.
                const u32 full = Creature_GetValue(&c, CREATURE_VALUE_MAX_PP_1 + i, nullptr);
                const u32 pp = move == 0 ? 0 : m.pp == 255 ? full : m.pp;
                Creature_SetValue(&c, 58 + i, &pp);
            }
            Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &m.item);
            if (!m.name.empty()) {
                std::vector<u16> name = GameText(m.name);
                name.resize(11, 0xFFFF);
                Creature_SetValue(&c, CREATURE_VALUE_NICKNAME_CHARS, name.data());
            }
            BattleSetup_AddCreatureToParty(setup_, &c, slot);
        }
        Add(1, { .species = 16 });
        if (!partner.empty()) {
            Add(3, { .species = 17 });
        }
        if (setup_->bagCursor == nullptr) {
            setup_->bagCursor = BagCursor_New(HEAP_ID_APPLICATION);
        }
        if (fought_) {
            WriteFoughtBattle();
        } else {
            WriteScriptedBattle({ .outcome = 1, .waits = WaitsForFrames(frames) });
        }
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process->subState != BATTLE_APP_RUN) {
            Frame(process);
        }
        for (int f = 0; f < 30; f++) {
            Frame(process);
        }
        system_ = static_cast<BattleSystem *>(Process_GetData(process));
        return process;
    }

    // A battle fought on the demonstration's scripts instead of a scripted
    // wait: the foe, faster and far stronger, strikes first with the hit
    // move; a fainted battler's replacement asks its trainer (request 18,
    // mode 1) and sends the answer in.
    void WriteFoughtBattle()
    {
        WriteBattleDemoData();
        GiveBattleDemoBadges(setup_);
        BattleScriptBuilder replace;
        replace.Op(kBtlRequestReplacements)
            .Op(kBtlWaitReplacements)
            .Op(kBtlSwitchInBattler, { kSwitchingSelector })
            .Op(kBtlSendOutCreature, { kSwitchingSelector })
            .Op(kBtlWaitDisplay)
            .Return();
        std::map<u32, Bytes> subs = BattleDemoSubScripts();
        subs[10] = replace.Build();
        subs[231] = replace.Build();
        WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, StandardSubScripts(subs));
        for (u32 side = 0; side < 2; side++) {
            for (u32 slot = 0; slot < Party_GetCount(setup_->parties[side]); slot++) {
                CreatureRecord *c = Party_GetCreature(setup_->parties[side], slot);
                const u32 attack = side == 0 ? 10 : 250;
                const u32 defense = 50;
                const u32 speed = side == 0 ? 10 : 200;
                Creature_SetValue(c, CREATURE_VALUE_ATTACK, &attack);
                Creature_SetValue(c, CREATURE_VALUE_ATTACK + 1, &defense);
                Creature_SetValue(c, CREATURE_VALUE_ATTACK + 2, &speed);
                if (side == 1) {
                    const u32 move = kDemoMove;
                    const u32 pp = 10;
                    Creature_SetValue(c, CREATURE_VALUE_MOVE_1, &move);
                    Creature_SetValue(c, CREATURE_VALUE_PP_1, &pp);
                }
            }
        }
    }

    static std::vector<std::pair<Member, u32>> Members(const std::vector<Member> &party, const std::vector<Member> &partner)
    {
        std::vector<std::pair<Member, u32>> all;
        for (const Member &m : party) {
            all.push_back({ m, 0 });
        }
        for (const Member &m : partner) {
            all.push_back({ m, 2 });
        }
        return all;
    }

    static std::vector<Bytes> ItemMembers()
    {
        std::vector<Bytes> items(ITEM_COUNT, ItemRecord({}));
        items[kRevive] = ItemRecord({ { 23, 1 }, { 38, 1 }, { 54, 254 } });
        items[kEther] = ItemRecord({ { 36, 1 }, { 55, 10 } });
        items[kElixir] = ItemRecord({ { 37, 1 }, { 55, 10 } });
        items[kPotion] = ItemRecord({ { 38, 1 }, { 54, 20 } });
        return items;
    }

    BattlePartyListScreen *Screen() { return PartyList_GetOpenScreen(); }

    // The list opened on the live battle as the bag opens it, for an item.
    void OpenForItem(BattlePartyListArgs *args, u32 item)
    {
        *args = BattlePartyListArgs {};
        args->party = BattleSystem_GetParty(system_, kPlayer);
        args->system = system_;
        args->heapId = BATTLE_HEAP;
        args->outSlotA = 0;
        args->outSlotB = BATTLE_PARTY_LIST_NONE;
        args->excludedSlot = BATTLE_PARTY_LIST_NONE;
        for (u8 i = 0; i < 6; i++) {
            args->order[i] = i;
        }
        args->item = static_cast<u16>(item);
        args->mode = BATTLE_PARTY_LIST_USE_ITEM;
        BattlePartyList_Open(args);
    }

    // A game frame with the printers' task list, as the main loop runs it.
    static void Step(Process *process)
    {
        Frame(process);
        SysTask_RunList(SysTask_GetPrintList());
    }

    void Idle(Process *process, int frames = 1)
    {
        for (int i = 0; i < frames; i++) {
            ReleaseAllInput();
            Step(process);
        }
    }

    // A tap, then frames until the list settles on a page or closes.
    void Tap(Process *process, int x, int y)
    {
        ReleaseAllInput();
        Step(process);
        SetTouch(static_cast<u16>(x), static_cast<u16>(y), 1);
        Step(process);
        Idle(process, 8);
    }

    void Key(Process *process, SimButton button)
    {
        ReleaseAllInput();
        Step(process);
        HoldButtons({ button });
        Step(process);
        Idle(process, 8);
    }

    // Frames until the player's reply has come (at most 200); its first byte.
    int WaitReply(Process *process)
    {
        for (int i = 0; i < 200; i++) {
            if (system_->ctx->replyArea[kPlayer][0] != 0) {
                return system_->ctx->replyArea[kPlayer][0];
            }
            Idle(process);
        }
        return -1;
    }

    // Frames until the list is open on a page and no fade runs.
    bool WaitOpen(Process *process)
    {
        for (int i = 0; i < 120; i++) {
            Idle(process);
            if (Screen() != nullptr && (Screen()->state == PARTY_LIST_PARTY || Screen()->state == PARTY_LIST_FORGET)
                && PaletteData_GetFadingKinds(system_->paletteData) == 0) {
                return true;
            }
        }
        return false;
    }

    // Frames until the list waits for the player after a message.
    bool WaitMessage(Process *process)
    {
        for (int i = 0; i < 300; i++) {
            if (Screen() != nullptr && Screen()->state == PARTY_LIST_WAIT_INPUT) {
                return true;
            }
            Idle(process);
        }
        return false;
    }

    // 1 when the slot's status icon is shown, 0 hidden, -1 without one.
    int StatusShown(u32 slot)
    {
        SpriteHandle *status = Screen() != nullptr ? Screen()->statusIcons[slot] : nullptr;
        return status != nullptr ? SpriteHandle_GetDrawFlag(status) : -1;
    }

    // The tile number at (x, y) of layer 7.
    u16 BackgroundTile(u32 x, u32 y)
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(system_->bgConfig, 7));
        return map != nullptr ? map[y * 32 + x] & 0x3FF : 0xFFFF;
    }

    u16 ButtonTile(u32 x, u32 y)
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(system_->bgConfig, 6));
        return map != nullptr ? map[y * 32 + x] : 0xFFFF;
    }

    BattleSystem *system_ = nullptr;
    bool fought_ = false;
    static constexpr u32 kSwitchingSelector = 6;
};

#define CHECK(cond)                                                                                                  \
    do {                                                                                                             \
        if (!(cond)) {                                                                                               \
            const BattlePartyListScreen *open = PartyList_GetOpenScreen();                                           \
            std::printf("failed at line %d: %s (state %d page %d message %d)\n", __LINE__, #cond,                   \
                open != nullptr ? open->state : -1, open != nullptr ? open->page : -1,                               \
                open != nullptr ? open->messageId : -1);                                                             \
            return 1;                                                                                                \
        }                                                                                                            \
    } while (0)


} // namespace test
