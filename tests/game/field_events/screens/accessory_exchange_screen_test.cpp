// The accessory exchange in the real window: person 1's script runs 599
// over home's map. With 10 of item 164 the list is shown with the cursor on
// row 8 and its status (golden); yes takes the ten items and puts accessory
// 58 in the case; asking again with none left changes nothing; B leaves and
// the script goes on. With every accessory at its maximum only the welcome
// and the closing message show before the script goes on.
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/bag.h"
#include "game/field_events/screens/accessory_exchange.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "support/accessory_exchange_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAfter = 0x4000;
constexpr u32 kItem = 164;
constexpr u32 kAccessory = 58;

std::vector<u8> ExchangeScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::ShowListScreen);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct ExchangeWindowScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(ExchangeScene(), { "HELLO" }, {}, test::ExchangeBanks());
        test::WriteExchangeArrowArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, ExchangeScene());
        return OpenWindowOn(tree);
    }

    Bag *TheBag() { return SaveData_GetBag(save); }
    AccessoryCase *TheCase() { return DressUpData_GetAccessoryCase(SaveData_GetDressUpData(save)); }
    u16 After() { return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kAfter); }

    // The player talks to person 1 and the exchange's welcome has printed;
    // the blocks of the exchange's heap before.
    u32 StartExchange()
    {
        RunUntilOpen(60);
        Wait(4);
        const u32 blocks = Heap_GetBlockCount(ACCESSORY_EXCHANGE_HEAP);
        TalkToPersonOne();
        Wait(40);
        return blocks;
    }

    void Wait(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }

    // A press, then frames enough for the next message to print.
    void PressAndWait(SimButton button, int frames = 40)
    {
        Press(button);
        Wait(frames);
    }
};

TEST(AccessoryExchangeScreen, TenOfItem164BuyAccessory58FromRowEight)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        ExchangeWindowScene scene;
        if (!scene.Open()) {
            return 90;
        }
        AccessoryCase_Init(scene.TheCase());
        Bag_TryAddItem(scene.TheBag(), kItem, 10, HEAP_ID_APPLICATION);
        const u32 blocks = scene.StartExchange();
        scene.PressAndWait(SIM_BUTTON_A);
        for (int i = 0; i < 8; ++i) {
            scene.PressAndWait(SIM_BUTTON_DOWN, 2);
        }
        scene.Wait(20);
        int failures = scene.Compare(__FILE__, "accessory_exchange_row_8.png") != 0;
        scene.PressAndWait(SIM_BUTTON_A);
        scene.PressAndWait(SIM_BUTTON_A); // yes
        std::printf("asked bag %u case %u\n", Bag_GetItemQuantity(scene.TheBag(), kItem, HEAP_ID_APPLICATION),
            AccessoryCase_GetCount(scene.TheCase(), kAccessory));
        scene.PressAndWait(SIM_BUTTON_A); // the deal
        std::printf("bag %u case %u\n", Bag_GetItemQuantity(scene.TheBag(), kItem, HEAP_ID_APPLICATION),
            AccessoryCase_GetCount(scene.TheCase(), kAccessory));
        scene.PressAndWait(SIM_BUTTON_A); // the accessory given, back to the list
        // The same row again with nothing left to pay.
        scene.PressAndWait(SIM_BUTTON_A);
        scene.PressAndWait(SIM_BUTTON_A); // yes: too few
        scene.PressAndWait(SIM_BUTTON_A);
        std::printf("again bag %u case %u\n", Bag_GetItemQuantity(scene.TheBag(), kItem, HEAP_ID_APPLICATION),
            AccessoryCase_GetCount(scene.TheCase(), kAccessory));
        scene.PressAndWait(SIM_BUTTON_B);
        std::printf("before goodbye %u\n", scene.After());
        scene.PressAndWait(SIM_BUTTON_A);
        scene.Wait(10);
        std::printf("after %u open %d heap back %d\n", scene.After(), FieldSystem_HasTask(scene.field) ? 1 : 0,
            Heap_GetBlockCount(ACCESSORY_EXCHANGE_HEAP) == blocks ? 1 : 0);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("asked bag 10 case 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("\nbag 0 case 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("again bag 0 case 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("before goodbye 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("after 1 open 0 heap back 1\n"), std::string::npos) << child.output;
}

TEST(AccessoryExchangeScreen, AFullCaseShowsTwoMessagesAndCloses)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        ExchangeWindowScene scene;
        if (!scene.Open()) {
            return 90;
        }
        AccessoryCase_Init(scene.TheCase());
        for (u32 row = 0; row < ACCESSORY_EXCHANGE_ROWS; ++row) {
            AccessoryCase_Add(scene.TheCase(), AccessoryExchange_GetRow(row).accessory, 9);
        }
        scene.StartExchange();
        scene.PressAndWait(SIM_BUTTON_A);
        std::printf("after one %u\n", scene.After());
        scene.PressAndWait(SIM_BUTTON_A);
        scene.Wait(10);
        std::printf("after two %u\n", scene.After());
        std::fflush(stdout);
        scene.CloseWindowScene();
        return 0;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("after one 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("after two 1\n"), std::string::npos) << child.output;
}

} // namespace
