// The party menu as an application on a party, bag and mailbox of the
// test's making, with the field's hooks answering for a map and a player
// gender the test sets; frames run the process, tasks and screen wipe.
#pragma once

#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/move_particle_data.h"
#include "support/party_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test {

// A test fills the party with Add and the bag with Stock, calls Start, then drives the menu with
// Press, RunTo or NextMessage. The party, bag and mailbox are members that the menu reaches by
// pointer, so a test can inspect them even after the menu has closed.
class PartyMenuAppTest : public testing::Test {
protected:
    static constexpr u32 kHeap = HEAP_ID_APPLICATION;

    // What the field's hooks answer.
    static inline u32 sMapId = 1;
    // Static because the hooks are plain functions that ignore their context pointer and have no
    // fixture to read from. SetUp resets both values, so one test's choice does not reach the
    // next.
    static inline u32 sPlayerGender = 0;

    TempDir dir_;
    Party party_ {};
    Bag bag_ {};
    Mailbox mailbox_ {};
    PartyMenuArgs *args_ = nullptr;
    // Non-null from Start until Finish, which uses it to tell whether there is anything to close.
    Process *process_ = nullptr;
    // Set once Process_Run returns non-zero. The process stays allocated until Finish, but Frame
    // no longer runs it.
    bool ended_ = false;

    void SetUp() override
    {
        ResetTextSystems();
        ScreenWipe_Abort();
        WritePartyMenuData();
        SpeciesFields fields {};
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        // The 500 members are identical, so species numbers below 500 all have base stats of 50
        // and a test may pick any of them.
        WriteGameArchive(2, std::vector<Bytes>(500, SpeciesRecord(fields)));
        WriteGameArchive(3, { GrowthCurve({}) });
        WriteGameArchive(33, std::vector<Bytes>(500, LearnsetMember({})));
        WriteGameArchive(9, std::vector<Bytes>(470, MoveRecord({ .pp = 10 })));
        WriteGameArchive(34, std::vector<Bytes>(500, EvolutionMember({})));
        WriteGameArchive(15, std::vector<Bytes>(ITEM_COUNT, ItemRecord({})));
        WriteParticleArchive(FORM_CHANGE_ARCHIVE, { { 0, BurstsParticleResource(3) }, { 1, BurstsParticleResource(2) } });
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        Mailbox_Init(&mailbox_);
        sMapId = 1;
        sPlayerGender = 0;
        // kAccess has static storage, so the registered pointer stays valid until TearDown clears
        // it.
        PartyMenu_RegisterFieldAccess(&kAccess);
    }

    void TearDown() override
    {
        // Must come before the hooks are cleared, because closing the menu still runs frames that
        // may ask them.
        Finish();
        PartyMenu_RegisterFieldAccess(nullptr);
    }

    // Builds the creature in a local and returns the party's own entry, so writes through the
    // reference change what the menu sees. The party needs a free slot, as the result is simply
    // the last occupied one.
    CreatureRecord &Add(u16 species, u16 item = 0, bool egg = false)
    {
        CreatureRecord creature;
        Creature_Init(&creature, species, 10, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
        Put(creature, CREATURE_VALUE_HELD_ITEM, item);
        if (egg) {
            Put(creature, CREATURE_VALUE_EGG_FLAG, 1);
        }
        Party_AddCreature(&party_, &creature);
        return At(Party_GetCount(&party_) - 1);
    }

    // The value is a by-value parameter so that constants can be passed although Creature_SetValue
    // wants an address.
    static void Put(CreatureRecord &creature, u32 field, u32 value) { Creature_SetValue(&creature, field, &value); }
    static u32 Get(const CreatureRecord &creature, u32 field) { return Creature_GetValue(&creature, field, nullptr); }
    CreatureRecord &At(u32 slot) { return *Party_GetCreature(&party_, slot); }

    // Call it once per Finish, since it overwrites both owned pointers. The record is zeroed
    // first, so fields not set here read as 0 or null.
    void Start(u8 mode, u16 item = 0, u8 slot = 0)
    {
        args_ = static_cast<PartyMenuArgs *>(Heap_AllocFromHead(kHeap, sizeof(PartyMenuArgs)));
        std::memset(args_, 0, sizeof(*args_));
        args_->party = &party_;
        args_->bag = &bag_;
        args_->mailbox = &mailbox_;
        args_->mode = mode;
        args_->slot = slot;
        args_->item = item;
        args_->fieldSystem = &sFieldSystem;
        process_ = Process_Create(&PartyMenu_ProcessTemplate, args_, kHeap);
        ended_ = false;
    }

    // Null before Start and after Finish. Callers also check it while a process exists, as its
    // data may not be there yet.
    PartyMenu *Menu() { return process_ != nullptr ? static_cast<PartyMenu *>(Process_GetData(process_)) : nullptr; }
    u32 State() { return process_->subState; }

    // Input is read before the process runs, so a press applied beforehand is seen in the same
    // frame. Tasks and the wipe keep advancing after the process has ended.
    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // The state is tested before each frame, so a menu already there returns true without
    // advancing. The last line catches a state reached by the final frame; a menu that has ended
    // gives false.
    bool RunTo(u32 state, u32 frames = 60)
    {
        for (u32 i = 0; i < frames && !ended_; ++i) {
            if (Menu() != nullptr && State() == state) {
                return true;
            }
            Frame();
        }
        return !ended_ && Menu() != nullptr && State() == state;
    }

    // Takes two frames, one with the button down and one with it released, so pressing the same
    // button again counts as a new press.
    void Press(SimButton button)
    {
        InputScript script;
        script.Press(button);
        script.Apply(0);
        Frame();
        ReleaseAllInput();
        Frame();
    }

    void Keys(const std::vector<SimButton> &keys)
    {
        for (SimButton key : keys) {
            Press(key);
        }
    }

    bool RunToEnd(u32 frames = 60)
    {
        for (u32 i = 0; i < frames && !ended_; ++i) {
            Frame();
        }
        return ended_;
    }

    // The message the menu waits on (in any state); -2 when none comes.
    s16 NextMessage(u32 frames = 120)
    {
        // A message already showing is returned without running a frame, so a test expecting a
        // second message must first move the menu on.
        for (u32 i = 0; i < frames && !ended_; ++i) {
            if (Menu() != nullptr && Menu()->shownMessage >= 0
                && (State() == PARTY_MENU_STATE_ITEM_EFFECT || State() == PARTY_MENU_STATE_YES_NO)) {
                return Menu()->shownMessage;
            }
            Frame();
        }
        return -2;
    }

    // Backs out with B, forcing the close if the menu does not leave.
    void Finish()
    {
        // Lets a test close the menu itself; the later call from TearDown then does nothing.
        if (process_ == nullptr) {
            return;
        }
        for (int i = 0; i < 60 && !ended_; ++i) {
            // Alternates between script steps 0 and 1 instead of applying the press on every
            // frame.
            InputScript {}.Press(SIM_BUTTON_B).Apply(i % 2);
            Frame();
        }
        // States from PARTY_MENU_STATE_CLOSE onward are left alone, so a close already under way
        // is not started again.
        if (!ended_ && Menu() != nullptr && State() < PARTY_MENU_STATE_CLOSE) {
            process_->subState = PARTY_MENU_STATE_CLOSE;
        }
        for (int i = 0; i < 40 && !ended_; ++i) {
            Frame();
        }
        ReleaseAllInput();
        // The process was created with args_, so it is freed before that record. Clearing both
        // pointers allows another Start.
        Process_Free(process_);
        process_ = nullptr;
        Heap_Free(args_);
        args_ = nullptr;
    }

    u32 InBag(u16 item) { return Bag_GetItemQuantity(&bag_, item, kHeap); }
    void Stock(u16 item, u32 count = 3) { Bag_TryAddItem(&bag_, item, count, kHeap); }

    static u32 NoFieldMove(void *, u32) { return 1; }
    static u32 MapIdOf(void *) { return sMapId; }
    static u32 PlayerGenderOf(void *) { return sPlayerGender; }

private:
    // Only its address is used, as a non-null field system for the record; the hooks here never
    // read it.
    static inline int sFieldSystem = 0;

    // The entries are positional: the first hook, five left null, then the map and gender hooks.
    // Their order must match the struct.
    static constexpr PartyMenuFieldAccess kAccess = { NoFieldMove, nullptr, nullptr, nullptr, nullptr, nullptr,
        MapIdOf, PlayerGenderOf };
};

} // namespace test
