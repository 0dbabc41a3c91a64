/*
 * Runs the bag screen one frame at a time against data files and a save that SetUp puts in place.
 * Start builds the args and the process and goes on until the list can take keys, so a test calls
 * it before any helper that reads App(). The other helpers move time on only through Frame, which
 * records the end of the process in ended_ and doesn't run it again after that. TearDown closes a
 * bag that the test left open.
 */
#pragma once
// The bag run as an application over a test save: the data tree, the bag's
// texts and item records, a process driven frame by frame with keys, and
// helpers that wait for states and pick commands. Header-only.
#include "game/menu_screens/bag/bag_app.h"

#include "game/data/blocks/block_access.h"
#include "game/data/items/item_data.h"
#include "game/data/world/encounter_block.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <vector>


namespace test_bag {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
// These numbers get their traits from the records SetUp writes, such as a price of 301 for kPlain
// and of 1 for kCheap. A new item needs its record there too, or it keeps the default one.
constexpr u16 kPlain = 20;
constexpr u16 kKey = 22;
constexpr u16 kCheap = 24;
constexpr u16 kScriptItem = 25;
constexpr u16 kImportant = 26;
constexpr u16 kEncounterItem68 = 68;
constexpr u16 kEncounterItem69 = 69;
constexpr u16 kStepItem = 76;
constexpr u16 kBerry = 149;
constexpr u16 kOtherBerry = 150;
// Has to match the hold effect power of 100 that SetUp gives to kStepItem.
constexpr u32 kStepItemSteps = 100;

class BagAppTest : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    Bag *bag_ = nullptr;
    BagCursor *cursor_ = nullptr;
    BagScreenArgs *args_ = nullptr;
    Process *process_ = nullptr;
    bool ended_ = false;

    void SetUp() override
    {
        // The text systems and the screen wipe keep their state between tests in one program, so
        // both are reset before anything is built.
        test::ResetTextSystems();
        ScreenWipe_Abort();
        test::WriteTitleDataTree();
        // Starts from the title screen's banks and replaces only the bag's, since the archive is
        // then written again as a whole.
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        std::vector<test::Codes> texts(113, test::GameText("BAG TEXT"));
        banks[7] = test::BuildMessageBank(texts, 7);
        // One text per item, so any item number below ITEM_COUNT finds a name.
        banks[392] = test::BuildMessageBank(std::vector<test::Codes>(ITEM_COUNT, test::GameText("ITEM")), 392);
        banks[391] = test::BuildMessageBank(std::vector<test::Codes>(ITEM_COUNT, test::GameText("ABOUT")), 391);
        banks[395] = test::BuildMessageBank(std::vector<test::Codes>(8, test::GameText("POCKET")), 395);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        // Every item starts with the default record; the lines below replace the few that the
        // tests care about.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[kPlain] = test::ItemRecord({ { ITEM_PARAM_PRICE, 301 } });
        items[kKey] = test::ItemRecord({ { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 } });
        items[kCheap] = test::ItemRecord({ { ITEM_PARAM_PRICE, 1 } });
        items[kScriptItem] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 13 } });
        items[kImportant] = test::ItemRecord({ { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_PRICE, 500 } });
        for (u16 item : { kEncounterItem68, kEncounterItem69, kStepItem }) {
            items[item] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 1 }, { ITEM_PARAM_HOLD_EFFECT_POWER, 100 } });
        }
        test::WriteGameArchive(15, items);
        save_ = test::StartSaveContainer();
        // The task lists have to exist before the first Frame, which runs them.
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        Font_Load(0, kHeap);
        Font_Load(1, kHeap);
        bag_ = SaveData_GetBag(save_);
        cursor_ = BagCursor_New(kHeap);
    }

    void TearDown() override
    {
        // B on every second frame only, so that each one counts as a new press and can close one
        // more menu. After 200 frames the process is freed whether or not it has ended.
        for (int i = 0; i < 200 && process_ != nullptr && !ended_; ++i) {
            Frame(i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
        }
        Finish();
        Font_Unload(0);
        Font_Unload(1);
    }

    void Finish()
    {
        // Clearing the pointer lets a test call this itself; the call from TearDown then does
        // nothing.
        if (process_ != nullptr) {
            Process_Free(process_);
            process_ = nullptr;
        }
    }

    // Writes the slots from the first on, without going through the bag's own adding. Slots past
    // the given list keep their contents.
    void Put(u32 pocket, std::vector<BagSlot> slots)
    {
        for (u32 i = 0; i < slots.size(); i++) {
            *Bag_GetPocketSlot(bag_, pocket, i) = slots[i];
        }
    }

    void Start(u8 mode, std::vector<u8> pockets = { 0, 1, 2, 3, 4, 5, 6, 7 })
    {
        // The list is taken by value, so adding the end mark here leaves the caller's vector
        // alone.
        pockets.push_back(BAG_POCKET_LIST_END);
        args_ = BagScreenArgs_NewWithPockets(bag_, pockets.data(), kHeap);
        ASSERT_NE(args_, nullptr);
        BagScreenArgs_Init(args_, save_, mode, cursor_);
        process_ = Process_Create(&BagScreen_ProcessTemplate, args_, kHeap);
        ended_ = false;
        // The bag exists only once its process has run, so one frame comes before App() is
        // checked.
        Frame();
        ASSERT_NE(App(), nullptr);
        ASSERT_TRUE(WaitFor(BagApp_ListStateOfMode(App())));
    }

    BagApp *App() { return BagApp_GetRunning(); }

    void Frame(const std::vector<SimButton> &buttons = {})
    {
        // The keys are set and read before the process runs, so it sees them in this same frame.
        // An empty list releases all buttons.
        test::HoldButtons(buttons);
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        // The print list runs twice per frame, so text printers advance two steps for each step of
        // the bag.
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    void Press(SimButton button)
    {
        // The second frame releases the button; without it, pressing the same one again would look
        // like holding it.
        Frame({ button });
        Frame();
    }

    bool WaitFor(u32 state, int limit = 120)
    {
        // The state is tested before each frame, so a bag already there costs no frame. The test
        // after the loop covers the last frame run.
        for (int i = 0; i < limit; ++i) {
            if (App() != nullptr && App()->state == state) {
                return true;
            }
            Frame();
        }
        return App() != nullptr && App()->state == state;
    }

    // Frames until the bag has ended.
    bool WaitEnd(int limit = 120)
    {
        for (int i = 0; i < limit && !ended_; ++i) {
            Frame();
        }
        return ended_;
    }

    // Presses A until the bag is in the state (messages, yes/no on yes).
    bool AcceptUntil(u32 state, int limit = 40)
    {
        // The state is also tested before each press, so no extra A reaches the state waited for.
        // 40 presses are 80 frames.
        for (int i = 0; i < limit; ++i) {
            if (App() != nullptr && App()->state == state) {
                return true;
            }
            Press(SIM_BUTTON_A);
        }
        return App() != nullptr && App()->state == state;
    }

    std::vector<u8> Commands() { return std::vector<u8>(App()->commands, App()->commands + App()->commandCount); }

    // Down until the item menu's cursor is on the command, then A.
    void ChooseCommand(u8 command)
    {
        // Expects the cursor on the first command and the wanted one in the list: the third
        // command takes two presses of Down, then A.
        for (u32 i = 0; i < App()->commandCount && App()->commands[i] != command; i++) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
    }

    u32 Held(u16 item) { return Bag_GetItemQuantity(bag_, item, kHeap); }
};

} // namespace test_bag
