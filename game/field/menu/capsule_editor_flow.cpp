/*
 * Runs the ball-capsule editor and the party menu in turn as child processes of one field task,
 * between closing and reopening the map. One flow record holds both argument blocks and the state,
 * and each child's result is read in the state after the one that started it. Choosing to attach
 * leads to the menu and then back to the editor, so the two alternate until the editor ends in
 * another way. The start function allocates the three blocks, and the last state frees them.
 */
#include "game/field/menu/capsule_editor_flow.h"

#include "game/capsule_editor/capsule_editor.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/data/seal_table.h"
#include "game/data/storage/party.h"
#include "game/field/menu/move_screen_launch.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/tasks/field_task.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = 11;
// Compared with the menu's slot result, and also written there by the flow itself when the menu
// cannot start.
constexpr u8 kMenuCancelled = 7;

enum FlowState : u32 {
    FLOW_CLOSE_MAP,
    FLOW_RUN_EDITOR,
    FLOW_EDITOR_ENDED,
    FLOW_RUN_MENU,
    FLOW_MENU_ENDED,
    FLOW_OPEN_MAP,
    FLOW_END,
};

// The flow owns args and menu and frees them with itself; save is only borrowed. The state lives
// in this record, not in the task's own state word.
struct CapsuleEditorFlow {
    CapsuleEditorArgs *args;
    PartyMenuArgs *menu;
    SaveData *save;
    u32 state;
};

template <typename Record>
Record *NewCleared(bool fromTail)
{
    void *block = fromTail ? Heap_AllocFromTail(kHeap, sizeof(Record)) : Heap_AllocFromHead(kHeap, sizeof(Record));
    if (block != nullptr) {
        std::memset(block, 0, sizeof(Record));
    }
    return static_cast<Record *>(block);
}

// Runs once, before the first editor visit. Later visits reuse the same block, so the capsule
// index the editor left there survives the party menu. Slots past the party count get null: with
// two creatures, slots 0 and 1 are filled and the rest are null.
void FillArgs(CapsuleEditorFlow *flow)
{
    CapsuleEditorArgs *args = flow->args;
    Party *party = SaveData_GetParty(flow->save);
    args->capsules = SaveData_GetBallCapsules(flow->save);
    args->capsuleIndex = 0;
    args->party = party;
    args->partyCount = static_cast<s32>(Party_GetCount(party));
    for (u32 slot = 0; slot < CAPSULE_EDITOR_PARTY_SLOTS; ++slot) {
        args->creatures[slot] = slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
    }
}

void FillMenu(CapsuleEditorFlow *flow)
{
    PartyMenuArgs *menu = flow->menu;
    // The block serves every menu visit, so the slot chosen last time is wiped before the menu
    // opens again.
    std::memset(menu, 0, sizeof *menu);
    menu->party = SaveData_GetParty(flow->save);
    menu->bag = SaveData_GetBag(flow->save);
    menu->mailbox = SaveData_GetMailbox(flow->save);
    menu->options = SaveData_GetOptions(flow->save);
    menu->mode = PARTY_MENU_MODE_ATTACH_CAPSULE;
}

// The chosen creature holds the capsule; no other party creature keeps
// naming it.
void Attach(CapsuleEditorFlow *flow, u32 slot)
{
    Party *party = SaveData_GetParty(flow->save);
    const u32 index = flow->args->capsuleIndex;
    // A slot outside the party changes nothing, which also covers a menu that ends on a value past
    // the last creature without being the cancel value.
    if (slot >= Party_GetCount(party) || index >= BALL_CAPSULE_COUNT) {
        return;
    }
    // Creatures store the capsule number counted from 1, because 0 means no capsule. Index 3
    // becomes number 4, and any other party creature that stores 4 is set back to 0 in the loop
    // below.
    const u32 id = index + 1;
    for (u32 other = 0; other < Party_GetCount(party); ++other) {
        CreatureRecord *creature = Party_GetCreature(party, other);
        if (other != slot && Creature_GetValue(creature, CREATURE_VALUE_CAPSULE_ID, nullptr) == id) {
            const u32 none = 0;
            Creature_SetValue(creature, CREATURE_VALUE_CAPSULE_ID, &none);
        }
    }
    CreatureRecord *creature = Party_GetCreature(party, slot);
    BallCapsule *capsule = BallCapsules_GetCapsule(flow->args->capsules, index);
    Creature_SetValue(creature, CREATURE_VALUE_CAPSULE_ID, &id);
    // The number and the capsule's contents are separate values on the creature, so both are
    // written together.
    Creature_SetValue(creature, CREATURE_VALUE_CAPSULE, capsule);
    TvTopic_RecordBallCapsule(SaveData_GetTvData(flow->save), creature,
        SealTable_GetNameEntry(SealPlacement_GetSeal(BallCapsule_GetSealPlacement(capsule, 0))));
}

s32 RunCapsuleEditorFlow(FieldTask *task)
{
    auto *flow = static_cast<CapsuleEditorFlow *>(FieldTask_GetEnv(task));
    switch (flow->state) {
    case FLOW_CLOSE_MAP:
        FieldTask_CloseMap(task);
        FillArgs(flow);
        flow->state = FLOW_RUN_EDITOR;
        return 0;
    case FLOW_RUN_EDITOR:
        // Without a process slot nothing would ever clear an earlier attach.
        if (!FieldSystem_CanStartChildProcess(FieldTask_GetFieldSystem(task))) {
            flow->state = FLOW_OPEN_MAP;
            return 0;
        }
        // Preset to the leaving result, so an editor that writes no result leads to the map
        // reopening.
        flow->args->result = CAPSULE_EDITOR_LEFT;
        FieldTask_RunChildProcess(task, &CapsuleEditor_ProcessTemplate, flow->args);
        flow->state = FLOW_EDITOR_ENDED;
        return 0;
    case FLOW_EDITOR_ENDED:
        if (flow->args->result == CAPSULE_EDITOR_ATTACH) {
            flow->state = FLOW_RUN_MENU;
            return 0;
        }
        // An unknown result is reported by the assert and then handled like leaving, so the map
        // still reopens.
        if (flow->args->result != CAPSULE_EDITOR_LEFT) {
            Debug_AssertFailed();
        }
        flow->state = FLOW_OPEN_MAP;
        return 0;
    case FLOW_RUN_MENU:
        FillMenu(flow);
        if (!FieldSystem_CanStartChildProcess(FieldTask_GetFieldSystem(task))) {
            // Without a child process no slot would be chosen, and the cleared menu would read as
            // slot 0, the first creature. The cancel value makes the next state skip the attach.
            flow->menu->slot = kMenuCancelled;
            flow->state = FLOW_MENU_ENDED;
            return 0;
        }
        FieldTask_RunChildProcess(task, &PartyMenu_ProcessTemplate, flow->menu);
        flow->state = FLOW_MENU_ENDED;
        return 0;
    case FLOW_MENU_ENDED:
        if (flow->menu->slot != kMenuCancelled) {
            Attach(flow, flow->menu->slot);
        }
        flow->state = FLOW_RUN_EDITOR;
        return 0;
    case FLOW_OPEN_MAP:
        FieldTask_OpenMap(task);
        flow->state = FLOW_END;
        return 0;
    // Reached in the state after the map was asked to open. The flow record goes last because the
    // other two blocks are found through it.
    default:
        Heap_Free(flow->menu);
        Heap_Free(flow->args);
        Heap_Free(flow);
        return 1;
    }
}

} // namespace

bool FieldSystem_StartCapsuleEditor(FieldTask *task, SaveData *save)
{
    if (task == nullptr || save == nullptr) {
        return false;
    }
    auto *flow = NewCleared<CapsuleEditorFlow>(true);
    auto *args = NewCleared<CapsuleEditorArgs>(false);
    auto *menu = NewCleared<PartyMenuArgs>(false);
    // The three blocks are requested before any is checked, so any mix of them may be null here;
    // those that exist are given back.
    if (flow == nullptr || args == nullptr || menu == nullptr) {
        for (void *block : { static_cast<void *>(menu), static_cast<void *>(args), static_cast<void *>(flow) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
        return false;
    }
    args->options = SaveData_GetOptions(save);
    args->saveData = save;
    *flow = { args, menu, save, FLOW_CLOSE_MAP };
    // Once the task exists, it owns all three blocks; if it cannot be made, they are still this
    // function's to free.
    if (FieldTask_Call(task, RunCapsuleEditorFlow, flow) == nullptr) {
        Heap_Free(menu);
        Heap_Free(args);
        Heap_Free(flow);
        return false;
    }
    return true;
}
