#pragma once
// A person's script on the walking field opens the storage box with
// command 171 (close the map, the box, reopen the map); the save gets a
// party and boxed creatures built here, and the box is driven by keys one
// frame at a time, its commands chosen in its menu.
#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/records/journal.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/save/save_data.h"
#include "storage_box_fixture.h"
#include "support/creature_builder.h"
#include "support/scene_field.h"
#include "support/storage_box_data.h"

#include <initializer_list>

namespace test {

struct CreatureSketch {
    u16 kind = 1;
    u16 hp = 20;
    u16 move = 0;
    u16 item = 0;
    bool egg = false;
    u8 capsule = 0;
    u8 form = 0;
};

inline CreatureRecord SketchedCreature(const CreatureSketch &s)
{
    CreatureRecord creature = MakeCreature({ .species = s.kind, .form = s.form });
    const u32 hp = s.hp;
    const u32 move = s.move;
    const u32 item = s.item;
    const u32 egg = s.egg ? 1 : 0;
    const u32 capsule = s.capsule;
    Creature_SetValue(&creature, CREATURE_VALUE_HP, &hp);
    Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
    Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &item);
    Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &egg);
    Creature_SetValue(&creature, CREATURE_VALUE_CAPSULE_ID, &capsule);
    return creature;
}

inline BoxCreatureRecord SketchedBoxCreature(const CreatureSketch &s)
{
    const CreatureRecord creature = SketchedCreature(s);
    BoxCreatureRecord boxed {};
    Creature_StoreBoxPart(&creature, &boxed);
    return boxed;
}

class StorageBoxWalkFixture : public SceneField {
protected:
    void WriteExtraData() override
    {
        WriteStorageBoxKindData();
        WriteStorageBoxArchive();
        WriteStorageBoxIcons();
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override { return StorageBoxBanks(); }

    // The PC's script in a launch mode; the save's party and boxes are
    // filled after the map opened, before the script starts.
    void OpenMap()
    {
        ScriptBuilder b;
        HomeScripts(b);
        b.Op(ScriptOp::CloseMap).Op(ScriptOp::OpenStorageBox).U8(static_cast<u8>(mode_)).Op(ScriptOp::OpenMap);
        b.Op(ScriptOp::End);
        Open(b.Build(), { "HELLO" });
        boxes_ = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
        party_ = SaveData_GetParty(save_);
        Party_InitWithCapacity(party_, PARTY_CAPACITY);
        page_ = Journal_GetTodayPage(SaveData_GetJournal(save_), 1);
        fieldSystem_->journalPage = page_;
    }

    void SetParty(std::initializer_list<CreatureSketch> members)
    {
        Party_InitWithCapacity(party_, PARTY_CAPACITY);
        for (const CreatureSketch &member : members) {
            const CreatureRecord creature = SketchedCreature(member);
            Party_AddCreature(party_, &creature);
        }
    }

    void PutBox(u32 box, u32 slot, const CreatureSketch &s) { boxes_->creatures[box][slot] = SketchedBoxCreature(s); }

    u32 KindAt(u32 box, u32 slot) { return BoxStorage_GetSlotValue(boxes_, static_cast<s32>(box), slot, CREATURE_VALUE_SPECIES, nullptr); }

    u32 PartyKind(u32 slot) { return Creature_GetValue(Party_GetCreature(party_, slot), CREATURE_VALUE_SPECIES, nullptr); }

    // The script starts the box; true once it takes keys.
    bool StartBox()
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        return Settle();
    }

    StorageBoxApp *Box()
    {
        FieldProcessBlock *block = fieldSystem_->processBlock;
        Process *child = block != nullptr ? block->childProcess : nullptr;
        if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<StorageBoxApp *>(child->data);
    }

    bool Settle(int limit = 200)
    {
        for (int i = 0; i < limit; i++) {
            StorageBoxApp *box = Box();
            if (box != nullptr && box->subHandler == nullptr && box->areaStep == 0
                && BoxDisplay_AreAllTasksDone(box->display) != 0) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // Frames until no display task runs for two frames in a row (a
    // sub-state may still wait for keys).
    bool Idle(int limit = 200)
    {
        int quiet = 0;
        for (int i = 0; i < limit; i++) {
            Frame();
            StorageBoxApp *box = Box();
            quiet = box != nullptr && BoxDisplay_AreAllTasksDone(box->display) != 0 ? quiet + 1 : 0;
            if (quiet >= 2) {
                return true;
            }
        }
        return false;
    }

    // Frames until the box shows a message and waits (a sub-state runs).
    bool WaitMessage(u32 message, int limit = 200)
    {
        for (int i = 0; i < limit; i++) {
            StorageBoxApp *box = Box();
            if (box != nullptr && box->messageId == message && BoxDisplay_AreAllTasksDone(box->display) != 0) {
                // The sub-state takes keys from the frame after.
                Frame();
                return true;
            }
            Frame();
        }
        return false;
    }

    void Key(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    void Step(SimButton button)
    {
        Key(button);
        Settle();
    }

    // A on the cursor opens the creature menu; the command is chosen by
    // moving down to it. False when the menu lacks it.
    bool Choose(u32 command)
    {
        Key(SIM_BUTTON_A);
        // The menu takes keys from its third step on.
        for (int i = 0; i < 10 && (Box()->subHandler != StorageBox_SubCreatureMenu || Box()->subStep != 2); i++) {
            Frame();
        }
        const BoxMenu &menu = Box()->menu;
        u32 index = 0;
        while (index < menu.count && menu.items[index] != command) {
            index++;
        }
        if (index == menu.count) {
            return false;
        }
        for (u32 i = 0; i < index; i++) {
            Key(SIM_BUTTON_DOWN);
        }
        Key(SIM_BUTTON_A);
        return true;
    }

    // The party button, then the tray: the cursor on party slot 0.
    void OpenPartyTray()
    {
        for (int i = 0; i < 5; i++) {
            Step(SIM_BUTTON_DOWN);
        }
        Step(SIM_BUTTON_A);
    }

    // B, then No on "CONTINUE?": the box closes and the map is back.
    bool Leave()
    {
        if (Box()->area == STORAGE_AREA_PARTY && Box()->mode != STORAGE_MODE_DEPOSIT) {
            Step(SIM_BUTTON_B);
        }
        Key(SIM_BUTTON_B);
        EXPECT_TRUE(WaitMessage(STORAGE_MSG_CONTINUE)) << Box()->messageId;
        Key(SIM_BUTTON_DOWN);
        Key(SIM_BUTTON_A);
        return RunUntilFree(400) < 400 && Box() == nullptr;
    }

    u32 mode_ = 2;
    BoxStorage *boxes_ = nullptr;
    Party *party_ = nullptr;
    JournalPage *page_ = nullptr;
};

} // namespace test
