// The shop task played by keys over a fresh save, its field side faked: the
// stock copied (255 wares at most), buying with the quantity's limits, the
// bonus item, refusals and the counter variable, the purchase that cannot
// be stored (no money taken), a price of 0, selling handed to the bag's
// sell mode and back, and leaving.
#include "game/menu_screens/shop/shop.h"

#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/shop/shop_display.h"
#include "game/menu_screens/shop/shop_rules.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite.h"
#include "gx/gx_vram.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/camera.h"
#include "support/bg_fixture.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/shop_screen_data.h"
#include "support/text_screen.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Taken from the rules' constant, so these tests follow the bonus item's condition if its id
// changes.
constexpr u16 kBall = SHOP_BONUS_FOR;
constexpr u16 kPotion = 17;
// An id whose record SetUp leaves blank, which makes its price 0.
constexpr u16 kFree = 30;

// The field's side of the shop as the tests see it. The callbacks in kAccess read and write this
// state, and the tests set it or look at it between frames.
struct FakeField {
    SaveData *save = nullptr;
    // Set by the start callback and cleared in Step when the task reports its end, so a null here
    // means that no shop is running.
    ShopWork *task = nullptr;
    u32 visits = 0;
    // Holds the arguments the shop passed to the bag, as proof that the sell mode was asked for;
    // the tests do not free them.
    BagScreenArgs *sold = nullptr;
    u8 saleCounter = 0;
    // Config and camera stay null in ShopTaskTest, where the shop plays without a screen.
    // ShopScreenTest fills in both.
    BgConfig *config = nullptr;
    Camera *camera = nullptr;
    bool facingLeft = false;
};
// Global because the callbacks capture nothing and have no other way to the test's state.
FakeField sField;

// Filled in by position, so the order must match the struct's members. The two callbacks that
// return 10 and 3 have the same signature: swapping them would still compile.
const ShopFieldAccess kAccess = {
    [](FieldSystem *, ShopWork *work) {
        // Nothing is scheduled here. The work is kept so that Step can run the task by hand, one
        // call for one frame.
        sField.task = work;
        return true;
    },
    [](FieldSystem *) { return sField.save; },
    [](FieldSystem *) -> void * { return sField.config; },
    [](FieldSystem *, BagScreenArgs *args) {
        // The bag's sell mode as it would end: two sales of one.
        sField.sold = args;
        // Written before the callback returns, so the sale is already over when the shop next
        // looks at the arguments.
        args->saleCounter = sField.saleCounter;
    },
    [](FieldSystem *) {
        // Comes from the field's heap, which SetUp must have created before a shop can sell.
        auto *args = BagScreenArgs_Alloc(SHOP_FIELD_HEAP);
        return args;
    },
    [](FieldSystem *) -> void * { return nullptr; },
    [](FieldSystem *) -> u32 { return 10; },
    [](FieldSystem *) -> u32 { return 3; },
    [](FieldSystem *) { return sField.facingLeft; },
    [](SaveData *) { sField.visits++; },
    nullptr,
    [](FieldSystem *) { return sField.camera; },
};

class ShopTaskTest : public testing::Test {
protected:
    test::TempDir dir_;
    // The callbacks ignore this pointer and use sField directly. It has to be non-null because
    // Shop_Start refuses a null field.
    FieldSystem *field_ = reinterpret_cast<FieldSystem *>(&sField);

    void SetUp() override
    {
        test::WriteTitleDataTree();
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[kBall] = test::ItemRecord({ { ITEM_PARAM_PRICE, 200 }, { ITEM_PARAM_POCKET, 2 } });
        items[SHOP_BONUS_ITEM] = test::ItemRecord({ { ITEM_PARAM_PRICE, 200 }, { ITEM_PARAM_POCKET, 2 } });
        items[kPotion] = test::ItemRecord({ { ITEM_PARAM_PRICE, 300 } });
        test::WriteGameArchive(15, items);
        // Reset before the save is stored, or the pointer would be wiped again. The reset also
        // drops what an earlier test left in the counters and pointers.
        sField = FakeField {};
        sField.save = test::StartSaveContainer();
        // The field's heap, which the shop works on.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, SHOP_FIELD_HEAP, 0x40000), 0);
        // Has to come before the first Shop_Start, which reaches the field through these
        // callbacks.
        Shop_RegisterFieldAccess(&kAccess);
        // Released before the input starts, so a button held at the end of an earlier test is not
        // carried into this one.
        test::ReleaseAllInput();
        Input_Init();
    }

    void TearDown() override
    {
        // Plays an open shop to its end: B backs out of menus and questions, and A answers the
        // messages that wait for it. The bound keeps a stuck task from hanging the run.
        for (int i = 0; i < 100 && sField.task != nullptr; ++i) {
            Frame(i % 2 == 0 ? SIM_BUTTON_B : SIM_BUTTON_A);
        }
    }

    TrainerInfo *Trainer() { return SaveData_GetTrainerInfo(sField.save); }

    // Takes the wares by value in order to append the end mark. The list is gone once this
    // returns, so whatever a test does afterwards depends on the shop having made its own copy.
    void Open(std::vector<u16> wares, u32 kind = SHOP_KIND_ITEMS, u32 counted = 0)
    {
        wares.push_back(SHOP_LIST_END);
        Shop_Start(field_, wares.data(), kind, counted);
        // A fatal assertion in a helper leaves the helper and not the test, so the test body still
        // goes on after a failure here; the same holds for Buy and Accept.
        ASSERT_NE(sField.task, nullptr);
    }

    // One frame of the task with the button newly pressed, then one without.
    void Frame(SimButton button)
    {
        Step({ button });
        // Without the frame of release, a second press of the same button would look like one long
        // hold. One call thus advances the task by two steps, unless the first one ends it.
        Step({});
    }

    // The order matters: buttons are set, then sampled, then the task runs, so it sees this
    // frame's keys and not the last one's.
    void Step(const std::vector<SimButton> &buttons)
    {
        test::HoldButtons(buttons);
        Input_Update();
        // A result other than 0 means the shop has ended. The pointer is dropped at once so that
        // no later step runs the task again.
        if (sField.task != nullptr && Shop_Task(sField.task) != 0) {
            sField.task = nullptr;
        }
        // The messages' printers, as the main loop runs them.
        SysTask_RunList(SysTask_GetPrintList());
    }

    ShopView View()
    {
        // Zeroed first, so with no shop open the expectation fails and the caller gets a view of
        // zeros rather than stray values.
        ShopView view {};
        EXPECT_TRUE(Shop_GetView(&view));
        return view;
    }

    // Waits without pressing a button, so it cannot answer a question by accident. The numbers as
    // the tests meet them: 1 is the top menu, 3 the sliding map, 4 the stock list, 6 the quantity,
    // 8 the confirmation, 10 a message, 11 the bonus message and 20 the farewell.
    bool WaitState(u32 state, int limit = 40)
    {
        for (int i = 0; i < limit; ++i) {
            ShopView view {};
            // Looked at before stepping, so a state that is already reached uses up no frame.
            if (Shop_GetView(&view) && view.state == state) {
                return true;
            }
            Step({});
        }
        return false;
    }

    // Top menu: buy; then frames until the stock list takes keys.
    void Buy()
    {
        ASSERT_TRUE(WaitState(1));
        // Buying is the top menu's first entry, so A takes it without moving the cursor.
        Frame(SIM_BUTTON_A);
        ASSERT_TRUE(WaitState(4));
    }

    // Counts from where the cursor stands, not from the top of the list. The list keeps its row
    // after a purchase or a B, so the row is a distance and 0 picks the same ware again.
    void ChooseRow(u32 row)
    {
        for (u32 i = 0; i < row; ++i) {
            Frame(SIM_BUTTON_DOWN);
        }
        Frame(SIM_BUTTON_A);
    }

    // From the quantity: A, A on the confirmation, A on the thanks.
    void Accept()
    {
        Frame(SIM_BUTTON_A);
        ASSERT_TRUE(WaitState(8));
        Frame(SIM_BUTTON_A);
        // Stops with the message still up, so the caller can check the money at that point and
        // must press the next A itself.
        ASSERT_TRUE(WaitState(10));
    }
};

TEST_F(ShopTaskTest, TheStockIsCopiedUpTo255Wares)
{
    // The end mark sits behind 300 wares, past the limit, so the copy has to stop by its own
    // count.
    std::vector<u16> many(300, kPotion);
    Open(many);
    EXPECT_EQ(View().count, SHOP_MAX_WARES);
    EXPECT_EQ(View().kind, SHOP_KIND_ITEMS);
}

TEST_F(ShopTaskTest, TenOfItemFourBringTheBonusAndNineDoNot)
{
    // Enough for the maximum to stay at 99 throughout: the 29 balls cost 5,800, and the 94,200
    // left would still buy far more than 99.
    TrainerInfo_SetMoney(Trainer(), 100'000);
    Bag *bag = SaveData_GetBag(sField.save);
    Open({ kBall, kPotion });
    Buy();
    struct Case {
        u16 quantity;
        // A running total, so it stays at 1 after the first purchase if the later ones bring
        // nothing.
        u32 bonusAfter;
    };
    u32 spent = 0;
    // The two fives at the end add up to ten, which shows that the bonus looks at one purchase and
    // not at the sum.
    for (const Case &c : { Case { 10, 1 }, Case { 9, 1 }, Case { 5, 1 }, Case { 5, 1 } }) {
        SCOPED_TRACE(c.quantity);
        ChooseRow(0);
        ASSERT_TRUE(WaitState(6));
        EXPECT_EQ(View().maximum, 99);
        Frame(SIM_BUTTON_RIGHT); // 1 + 10 = 11
        Frame(SIM_BUTTON_LEFT);  // 1
        // Starts at 1 because the quantity does: ten balls take nine presses.
        for (u16 i = 1; i < c.quantity; ++i) {
            Frame(SIM_BUTTON_UP);
        }
        EXPECT_EQ(View().quantity, c.quantity);
        Accept();
        spent += 200u * c.quantity;
        EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 100'000u - spent);
        Frame(SIM_BUTTON_A);
        // The bonus has a message of its own between the thanks and the list, so this purchase
        // needs one more A than the others.
        if (c.quantity >= 10) {
            EXPECT_EQ(View().state, 11u) << "the bonus message";
            EXPECT_EQ(View().lastMessage, 10u);
            Frame(SIM_BUTTON_A);
        }
        ASSERT_TRUE(WaitState(4));
        EXPECT_EQ(Bag_GetItemQuantity(bag, SHOP_BONUS_ITEM, SHOP_HEAP), c.bonusAfter);
    }
    // 10 + 9 + 5 + 5 = 29.
    EXPECT_EQ(Bag_GetItemQuantity(bag, kBall, SHOP_HEAP), 29u);
    // Four purchases, but a trade of several sets the counter to 2 instead of adding to it.
    EXPECT_EQ(View().purchases, 2) << "purchases of several";
}

TEST_F(ShopTaskTest, ThePriceLimitsTheQuantityAndARefusalStillCountsTheVisit)
{
    TrainerInfo_SetMoney(Trainer(), 500);
    // The last argument turns on the counting of trades, which shows up in sField.visits.
    Open({ kBall }, SHOP_KIND_ITEMS, 1);
    Buy();
    ChooseRow(0);
    ASSERT_TRUE(WaitState(6));
    EXPECT_EQ(View().maximum, 2) << "500 at 200";
    struct Step {
        SimButton key;
        u16 quantity;
    };
    // With a maximum of 2, steps of one wrap and steps of ten stop at the ends: up goes 1 to 2 and
    // then back to 1, left stays at 1, down wraps to 2, and right stays at 2.
    for (const Step &s : { Step { SIM_BUTTON_UP, 2 }, Step { SIM_BUTTON_UP, 1 }, Step { SIM_BUTTON_LEFT, 1 },
             Step { SIM_BUTTON_DOWN, 2 }, Step { SIM_BUTTON_RIGHT, 2 } }) {
        Frame(s.key);
        EXPECT_EQ(View().quantity, s.quantity);
    }
    Accept();
    // 500 - 2 x 200 = 100, which no longer pays for one ball in the second half of the test.
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 100u);
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(4));
    EXPECT_EQ(sField.visits, 1u);
    // Not enough money now: message 3, the counter still goes up.
    ChooseRow(0);
    // Refused as soon as the row is chosen: with money for none, the quantity is not opened.
    EXPECT_EQ(View().state, 10u);
    EXPECT_EQ(View().lastMessage, 3u);
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(4));
    EXPECT_EQ(sField.visits, 2u);
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 100u);
}

TEST_F(ShopTaskTest, AFreeWareAllows99AndAFullStackTakesNoMoney)
{
    TrainerInfo_SetMoney(Trainer(), 0);
    Bag *bag = SaveData_GetBag(sField.save);
    Open({ kFree, kPotion });
    Buy();
    ChooseRow(0);
    ASSERT_TRUE(WaitState(6));
    EXPECT_EQ(View().unitPrice, 0u);
    EXPECT_EQ(View().maximum, 99) << "a price of 0 divides nothing";
    // Leaves the quantity without buying, which keeps the cursor on row 0 for the choice that
    // follows.
    Frame(SIM_BUTTON_B);
    ASSERT_TRUE(WaitState(4));

    // A full stack of potions: the check refuses with message 7.
    TrainerInfo_SetMoney(Trainer(), 10'000);
    Bag_TryAddItem(bag, kPotion, 999, SHOP_HEAP);
    ChooseRow(1);
    // The quantity opens although the bag is full: choosing a row does not look at room, and
    // accepting the quantity does.
    ASSERT_TRUE(WaitState(6));
    Frame(SIM_BUTTON_A);
    EXPECT_EQ(View().state, 10u);
    EXPECT_EQ(View().lastMessage, 7u);
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 10'000u);
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(4));

    // Room at the question, none once it is answered: no money, message 7.
    Bag_TryRemoveItem(bag, kPotion, 1, SHOP_HEAP);
    // The cursor is still on the potions, so A alone picks them again. With 998 held, one more
    // fits and the confirmation comes up.
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(6));
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(8));
    // The bag fills up while the question is open, so the room check made before it no longer
    // holds and the purchase itself has to notice.
    Bag_TryAddItem(bag, kPotion, 1, SHOP_HEAP);
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(10));
    EXPECT_EQ(View().lastMessage, 7u);
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 10'000u) << "the add failed: nothing taken";
    // A purchase that was not stored is not counted either, so it cannot reach the journal.
    EXPECT_EQ(View().purchases, 0);
}

TEST_F(ShopTaskTest, SellingGoesThroughTheBagsSellModeAndLeavingEnds)
{
    // Set before the bag is opened, since the sell callback copies it into the arguments at that
    // moment.
    sField.saleCounter = 2;
    Open({ kPotion });
    ASSERT_TRUE(WaitState(1));
    // Selling is the second entry of the top menu.
    Frame(SIM_BUTTON_DOWN);
    Frame(SIM_BUTTON_A);
    ASSERT_NE(sField.sold, nullptr) << "the bag was asked to sell";
    // State 13 lies between the bag and the top menu. It picks up the sales and then moves on by
    // itself, as no button is pressed before state 1 returns.
    ASSERT_TRUE(WaitState(13));
    EXPECT_EQ(View().sales, 2);
    ASSERT_TRUE(WaitState(1));
    Frame(SIM_BUTTON_B);
    ASSERT_TRUE(WaitState(20));
    Frame(SIM_BUTTON_A);
    // The A that ends the shop is the first step of Frame; the step after it finds no task and
    // leaves it alone.
    EXPECT_EQ(sField.task, nullptr) << "the shop ended";
    EXPECT_FALSE(Shop_GetView(nullptr));
}

TEST_F(ShopTaskTest, NothingOpensWithoutAList)
{
    // The three calls spoil one argument at a time: the list, the kind, the field. The start
    // callback would have set the task, so a null shows that the shop was refused before reaching
    // it.
    Shop_Start(field_, nullptr, SHOP_KIND_ITEMS, 0);
    EXPECT_EQ(sField.task, nullptr);
    const u16 wares[] = { kPotion, SHOP_LIST_END };
    Shop_Start(field_, wares, 7, 0);
    EXPECT_EQ(sField.task, nullptr) << "no such kind";
    Shop_Start(nullptr, wares, SHOP_KIND_ITEMS, 0);
    EXPECT_EQ(sField.task, nullptr);
}

} // namespace

// The shop over a field screen of its own: the field's layers as the map
// sets them up, the field's camera, archive 62 and the shop's texts.
class ShopScreenTest : public ShopTaskTest {
protected:
    void SetUp() override
    {
        test::ResetTextSystems();
        // Resets sField and creates the field's heap, so the config and camera below can only be
        // set up after it.
        ShopTaskTest::SetUp();
        test::WriteShopArchive();
        sField.config = Bg_NewConfig(SHOP_FIELD_HEAP);
        ASSERT_NE(sField.config, nullptr);
        const BgGraphicsModes modes = { 1, 0, 0, 1 };
        Bg_SetGraphicsModes(&modes);
        const u8 layers[3][2] = { { 0, 4 }, { 1, 5 }, { 2, 2 } };
        for (u32 i = 0; i < 3; ++i) {
            BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800, layers[i][0], layers[i][1]);
            // Layers 1 and 2 start at 3 and layer 3 at 0. This differs from the order the shop
            // sets for its list, so a layer that was not put back is noticed.
            t.priority = i == 2 ? 0 : 3;
            Bg_InitLayer(sField.config, i + 1, &t, BG_TYPE_TEXT);
        }
        Render3D_SetBg0Priority(1);
        // Layers 1 and 2 start hidden, so the tests can tell that the shop shows them for the list
        // and hides them again.
        Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ);
        // The field's video memory and OBJ managers, as the map sets them up.
        const VramBankTemplate banks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_I, 0,
            GX_VRAM_A | GX_VRAM_B, GX_VRAM_E };
        Display_SetVramBanks(&banks);
        const CharTransferTemplate chars { 8, 0x8000, 0x4000, SHOP_FIELD_HEAP };
        CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
        PlttTransfer_Init(8, SHOP_FIELD_HEAP);
        CharTransfer_ResetAll();
        PlttTransfer_ResetAll();
        GlobalOam_Init(0, 124, 0, 31, 0, 124, 0, 31, SHOP_FIELD_HEAP);
        sField.camera = Camera_New(SHOP_FIELD_HEAP);
        const FixedVec3 position { 10 * FX_ONE, 20 * FX_ONE, 30 * FX_ONE };
        const CameraAngle angles {};
        Camera_InitWithPosition(&position, 30 * FX_ONE, &angles, 1473, CAMERA_PERSPECTIVE, sField.camera);
        // The field's camera has to be the active one beforehand, because the tests compare the
        // active camera with it during and after the visit.
        Camera_SetActive(sField.camera);
    }

    void TearDown() override
    {
        // Goes first because it plays an open shop to its end, and that shop still uses the
        // layers, sprites and camera freed below.
        ShopTaskTest::TearDown();
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
        // Cleared before the camera is freed, so the active camera does not point at released
        // memory.
        Camera_ClearActive();
        Camera_Free(sField.camera);
        // The buffers are reached through the config, so they go before it.
        for (u32 layer = 1; layer <= 3; ++layer) {
            Bg_FreeTilemapBuffer(sField.config, layer);
        }
        Heap_Free(sField.config);
        // Drops the pointers to what was just freed, so the next test cannot pick them up.
        sField = FakeField {};
    }

    // Packs the four priorities into decimal digits with layer 0 first, so one comparison covers
    // them: 3, 2, 1, 0 grows from 3 to 32 to 321 to 3210. A priority is at most 3 and fits its
    // digit.
    static u32 Priorities()
    {
        u32 packed = 0;
        for (u32 layer = 0; layer < 4; ++layer) {
            packed = packed * 10 + Bg_GetPriority(sField.config, layer);
        }
        return packed;
    }
};

TEST_F(ShopScreenTest, TheCameraSlidesAsideForTheListAndBackWithTheLayersPutBack)
{
    // Both directions run in one test, so the second visit also starts from whatever the first one
    // left behind.
    for (bool left : { false, true }) {
        SCOPED_TRACE(left ? "facing left" : "facing another way");
        sField.facingLeft = left;
        // The slide moves 8 units a frame: 8 frames make 64 when facing left, 10 frames make 80
        // otherwise. From x = 10 the copy ends at 74 or 90.
        const u32 frames = left ? 8 : 10;
        const FixedVec3 start = Camera_GetPosition(sField.camera);
        const u32 priorities = Priorities();
        const u32 layers = Display_GetMainLayers();
        // A stale byte at the end of the main BG memory, which no layer uses.
        u8 *image = GX_GetBgImage(GX_ENGINE_MAIN);
        image[GX_GetBgImageSize(GX_ENGINE_MAIN) - 1] = 0x5A;
        Open({ kBall, kPotion });
        ASSERT_TRUE(WaitState(1));
        Frame(SIM_BUTTON_A);
        Camera *shopCamera = Camera_GetActive();
        ASSERT_NE(shopCamera, sField.camera) << "the shop's copy slides, not the field's";
        u32 slid = 0;
        // The bound is well above the 10 frames of the longer slide and ends the loop if the state
        // does not change.
        while (View().state == 3 && slid < 30) {
            EXPECT_EQ(image[GX_GetBgImageSize(GX_ENGINE_MAIN) - 1], 0x5A) << "cleared only once the map has slid";
            Step({});
            slid++;
        }
        EXPECT_EQ(View().state, 4u);
        EXPECT_EQ(Camera_GetPosition(shopCamera).x, start.x + static_cast<s32>(frames) * 8 * FX_ONE);
        EXPECT_EQ(Camera_GetPosition(shopCamera).y, start.y);
        EXPECT_EQ(Camera_GetPosition(sField.camera).x, start.x);
        EXPECT_EQ(image[GX_GetBgImageSize(GX_ENGINE_MAIN) - 1], 0) << "the main BG memory cleared";
        EXPECT_EQ(Priorities(), 3210u) << "layers 0-3 at 3, 2, 1, 0";
        // The low four bits stand for BG layers 0 to 3, so the list has them all switched on.
        EXPECT_EQ(Display_GetMainLayers() & 0xF, 0xFu);
        Frame(SIM_BUTTON_B);
        // Checked right after B, before state 13 is waited for: the layers return when the list
        // closes, while the camera is checked once state 13 is reached.
        EXPECT_EQ(Priorities(), priorities) << "put back when the list closes";
        EXPECT_EQ(Display_GetMainLayers(), layers);
        ASSERT_TRUE(WaitState(13));
        EXPECT_EQ(Camera_GetActive(), sField.camera) << "the field's camera back, unmoved";
        EXPECT_EQ(Camera_GetPosition(sField.camera).x, start.x);
        ASSERT_TRUE(WaitState(1));
        Frame(SIM_BUTTON_B);
        ASSERT_TRUE(WaitState(20));
        Frame(SIM_BUTTON_A);
        EXPECT_FALSE(Shop_GetView(nullptr));
    }
}

TEST_F(ShopScreenTest, TheWindowsShowTheListMoneyAndQuantityOnTheirLayers)
{
    TrainerInfo_SetMoney(Trainer(), 500);
    Open({ kBall, kPotion });
    Buy();
    // The stock list and description on layer 2, money on layer 3; the
    // backdrop's tilemap on layer 1 from tile (11, 1).
    const u16 *back = static_cast<const u16 *>(Bg_GetTilemapBuffer(sField.config, 1));
    // Entries are found by row * 32 + column. The mask keeps the tile number and drops the flip
    // and palette bits above it.
    EXPECT_EQ(back[1 * 32 + 11] & 0x3FF, 2);
    EXPECT_EQ(back[5 * 32 + 20] & 0x3FF, 1);
    const u16 *list = static_cast<const u16 *>(Bg_GetTilemapBuffer(sField.config, 2));
    // A window's first entry shows the first tile of its own run, so the number proves both where
    // the window is and which tiles it uses.
    EXPECT_EQ(list[2 * 32 + 12] & 0x3FF, 1) << "the stock list's first tile at (12, 2)";
    EXPECT_EQ(list[18 * 32 + 5] & 0x3FF, 267) << "the description at (5, 18)";
    // Points into the live tilemap, so the checks further down see what the shop draws or clears
    // after this line.
    const u16 *top = static_cast<const u16 *>(Bg_GetTilemapBuffer(sField.config, 3));
    EXPECT_EQ(top[1 * 32 + 1] & 0x3FF, 40) << "the money window at (1, 1)";
    EXPECT_EQ(top[15 * 32 + 1] & 0x3FF, 0) << "no owned count before the quantity";
    ChooseRow(0);
    ASSERT_TRUE(WaitState(6));
    EXPECT_EQ(top[15 * 32 + 1] & 0x3FF, 124) << "the owned count at (1, 15)";
    EXPECT_EQ(top[13 * 32 + 19] & 0x3FF, 76) << "the quantity at (19, 13)";
    EXPECT_EQ(top[19 * 32 + 2] & 0x3FF, 152) << "the shop's message window at (2, 19)";
    EXPECT_EQ(View().maximum, 2) << "500 at 200";
    Frame(SIM_BUTTON_B);
    EXPECT_EQ(top[15 * 32 + 1] & 0x3FF, 0) << "the quantity's windows cleared";
    EXPECT_EQ(View().state, 4u);
}

TEST_F(ShopScreenTest, EachKindTakesItsBackdropDescriptionPlaceAndMoneyWindow)
{
    struct Case {
        u32 kind;
        u16 ware;
        u16 backdropAt17; // layer 1's entry at (4, 18): the panel's rim or its inside
        u32 descriptionLeft;
        u32 moneyRows;
        u16 paletteColour1; // archive 62's colour 1 loaded into row 0
    };
    // The exchange differs from the item shop in its money window, two rows instead of four, and
    // in its colours. Goods and seals share the item shop's money window but start the description
    // at column 1.
    const Case cases[] = {
        { SHOP_KIND_ITEMS, kBall, 2, 5, 4, test::Rgb15(30, 28, 22) },
        { SHOP_KIND_UNDERGROUND_GOODS, 7, 1, 1, 4, test::Rgb15(30, 28, 22) },
        { SHOP_KIND_SEALS, 1, 1, 1, 4, test::Rgb15(30, 28, 22) },
        { SHOP_KIND_EXCHANGE, 46, 2, 5, 2, test::Rgb15(22, 30, 22) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Open({ c.ware }, c.kind);
        Buy();
        const u16 *back = static_cast<const u16 *>(Bg_GetTilemapBuffer(sField.config, 1));
        EXPECT_EQ(back[18 * 32 + 4] & 0x3FF, c.backdropAt17);
        const u16 *list = static_cast<const u16 *>(Bg_GetTilemapBuffer(sField.config, 2));
        EXPECT_EQ(list[18 * 32 + c.descriptionLeft] & 0x3FF, 267) << "the description's first tile";
        // The entry to the left is empty, which pins the description to its exact column.
        EXPECT_EQ(list[18 * 32 + c.descriptionLeft - 1] & 0x3FF, 0);
        const u16 *top = static_cast<const u16 *>(Bg_GetTilemapBuffer(sField.config, 3));
        // The window starts at row 1 and is 9 tiles wide, so its last row starts at 40 + 9 x 3 =
        // 67 with four rows and at 40 + 9 = 49 with two.
        EXPECT_EQ(top[c.moneyRows * 32 + 1] & 0x3FF, 40u + 9 * (c.moneyRows - 1)) << "the money window's last row";
        EXPECT_LT(top[(c.moneyRows + 1) * 32 + 1] & 0x3FF, 40u) << "its frame below it";
        EXPECT_EQ(PaletteRam_GetMainBg()[1], c.paletteColour1);
        // The shop has to be gone before the next kind is opened. B backs out step by step, and
        // the farewell of state 20 takes A; the loop condition stops before View would be asked
        // without a shop.
        for (int i = 0; i < 300 && sField.task != nullptr; ++i) {
            Frame(View().state == 20 ? SIM_BUTTON_A : SIM_BUTTON_B);
        }
        ASSERT_EQ(sField.task, nullptr);
    }
}

TEST_F(ShopScreenTest, TheQuestionIsDrawnAndNoKeepsTheMoney)
{
    TrainerInfo_SetMoney(Trainer(), 500);
    Open({ kBall });
    Buy();
    ChooseRow(0);
    ASSERT_TRUE(WaitState(6));
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(8));
    const u16 *top = static_cast<const u16 *>(Bg_GetTilemapBuffer(sField.config, 3));
    EXPECT_EQ(top[13 * 32 + 23] & 0x3FF, 260) << "yes/no at (23, 13)";
    // Yes comes first, so one step down reaches no.
    Frame(SIM_BUTTON_DOWN);
    Frame(SIM_BUTTON_A);
    EXPECT_EQ(View().state, 4u) << "no: back to the list";
    EXPECT_EQ(top[13 * 32 + 23] & 0x3FF, 0) << "the question gone";
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 500u);
    EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(sField.save), kBall, SHOP_HEAP), 0u);
}

TEST_F(ShopScreenTest, WaresPastTheItemTableDrawEmptyAndCostNothing)
{
    TrainerInfo_SetMoney(Trainer(), 500);
    // ITEM_COUNT is the first id without a record and 0xFFFE lies far past it. The ball behind
    // them keeps an ordinary ware in the same list.
    Open({ static_cast<u16>(ITEM_COUNT), 0xFFFE, kBall });
    Buy();
    // Takes the cursor over the second unknown ware and back, so both have been the chosen row
    // before one is picked.
    Frame(SIM_BUTTON_DOWN);
    Frame(SIM_BUTTON_UP);
    ChooseRow(0);
    ASSERT_TRUE(WaitState(6));
    EXPECT_EQ(View().unitPrice, 0u);
    EXPECT_EQ(View().maximum, SHOP_MAX_QUANTITY) << "a price of 0 allows 99";
    Frame(SIM_BUTTON_B);
    ChooseRow(1);
    ASSERT_TRUE(WaitState(6));
    Frame(SIM_BUTTON_A);
    // Skips the confirmation of state 8: the room check after the quantity already refuses an id
    // that the bag cannot hold.
    ASSERT_TRUE(WaitState(10));
    EXPECT_EQ(View().lastMessage, Shop_NoRoomMessage(SHOP_KIND_ITEMS)) << "the bag has no room for it: no question";
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 500u);
}

TEST_F(ShopScreenTest, AMachineIsAskedAboutWithItsMoveByKind)
{
    struct Case {
        u32 kind;
        u32 confirm;
    };
    for (const Case &c : { Case { SHOP_KIND_ITEMS, 27 }, Case { SHOP_KIND_EXCHANGE, 36 } }) {
        SCOPED_TRACE(c.kind);
        // The list of machines is drawn with their numbers; a free one is
        // asked about with the move's message.
        Open({ 328, 420 }, c.kind);
        Buy();
        // The second ware, 420, is the one asked about. Its price is 0, so the quantity opens
        // without money or points.
        ChooseRow(1);
        ASSERT_TRUE(WaitState(6));
        Frame(SIM_BUTTON_A);
        ASSERT_TRUE(WaitState(8));
        EXPECT_EQ(View().lastMessage, c.confirm);
        // B answers the question with no and leads straight back to the list, so nothing is bought
        // before the shop is closed.
        Frame(SIM_BUTTON_B);
        EXPECT_EQ(View().state, 4u);
        for (int i = 0; i < 300 && sField.task != nullptr; ++i) {
            Frame(View().state == 20 ? SIM_BUTTON_A : SIM_BUTTON_B);
        }
        ASSERT_EQ(sField.task, nullptr);
    }
}

TEST_F(ShopScreenTest, TheArrowsFollowTheScrollAndTheCursorAndIconTheChoice)
{
    struct Case {
        u32 wares;
        bool downArrow;
    };
    TrainerInfo_SetMoney(Trainer(), 500);
    // The closing row counts as an entry: 6 wares make 7 and fill the list exactly, 7 wares make 8
    // and leave one to scroll to.
    for (const Case &c : { Case { 6, false }, Case { 7, true } }) {
        SCOPED_TRACE(c.wares);
        Open(std::vector<u16>(c.wares, kBall));
        Buy();
        EXPECT_FALSE(ShopSprites_Shown(sField.task, SHOP_SPRITE_UP_ARROW));
        EXPECT_EQ(ShopSprites_Shown(sField.task, SHOP_SPRITE_DOWN_ARROW), c.downArrow) << "entries + 1 past 7 rows";
        EXPECT_TRUE(ShopSprites_Shown(sField.task, SHOP_SPRITE_CURSOR));
        EXPECT_TRUE(ShopSprites_Shown(sField.task, SHOP_SPRITE_ICON));
        // Seven steps reach the closing row in both cases. With 7 wares the last step scrolls the
        // list by one; with 6 the cursor is there after six, and the seventh does not wrap to the
        // top.
        for (u32 i = 0; i < 7; ++i) {
            Frame(SIM_BUTTON_DOWN);
        }
        EXPECT_EQ(ShopSprites_Shown(sField.task, SHOP_SPRITE_UP_ARROW), c.downArrow) << "scrolled only past 7 rows";
        EXPECT_FALSE(ShopSprites_Shown(sField.task, SHOP_SPRITE_DOWN_ARROW));
        EXPECT_FALSE(ShopSprites_Shown(sField.task, SHOP_SPRITE_ICON)) << "the closing row has no icon";
        // Back from the closing row to the last ware, which can be bought.
        Frame(SIM_BUTTON_UP);
        Frame(SIM_BUTTON_A);
        ASSERT_TRUE(WaitState(6));
        // Holds for the list of 6 as well, where scrolling did not show it: during the quantity
        // the arrow belongs to the number and not to the list.
        EXPECT_TRUE(ShopSprites_Shown(sField.task, SHOP_SPRITE_UP_ARROW)) << "beside the quantity";
        ASSERT_NE(sField.task->cursorSprite, nullptr);
        // Palette 1 marks the cursor while the quantity takes the keys, and B returns it to 0 with
        // the list.
        EXPECT_EQ(Sprite_GetExplicitPalette(sField.task->cursorSprite), 1) << "the cursor dimmed";
        Frame(SIM_BUTTON_B);
        EXPECT_EQ(Sprite_GetExplicitPalette(sField.task->cursorSprite), 0);
        for (int i = 0; i < 300 && sField.task != nullptr; ++i) {
            Frame(View().state == 20 ? SIM_BUTTON_A : SIM_BUTTON_B);
        }
        ASSERT_EQ(sField.task, nullptr);
    }
    // This shop is left open at the end, and TearDown plays it out before the screen is freed.
    Open({ 1, 2 }, SHOP_KIND_SEALS);
    Buy();
    EXPECT_TRUE(ShopSprites_Shown(sField.task, SHOP_SPRITE_CURSOR));
    EXPECT_FALSE(ShopSprites_Shown(sField.task, SHOP_SPRITE_ICON)) << "seals have no icon";
}
