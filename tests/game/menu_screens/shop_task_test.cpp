// The shop task played by keys over a fresh save, its field side faked: the
// stock copied (255 wares at most), buying with the quantity's limits, the
// bonus item, refusals and the counter variable, the purchase that cannot
// be stored (no money taken), a price of 0, selling handed to the bag's
// sell mode and back, and leaving.
#include "game/menu_screens/shop.h"

#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/menu_screens/bag_screen.h"
#include "game/menu_screens/shop_rules.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u16 kBall = SHOP_BONUS_FOR;
constexpr u16 kPotion = 17;
// SetUp gives this item no price of its own, so its record keeps the default, which the free-ware
// test reads as a unit price of 0.
constexpr u16 kFree = 30;

// State behind the faked field. `task` doubles as the sign that a shop is running: the start
// callback sets it and Step clears it once Shop_Task reports the end.
struct FakeField {
    SaveData *save = nullptr;
    ShopWork *task = nullptr;
    u32 visits = 0;
    BagScreenArgs *sold = nullptr;
    u8 saleCounter = 0;
};
FakeField sField;

// The entries are matched to ShopFieldAccess by position, so their order must follow the struct.
// The lambdas capture nothing and ignore their FieldSystem argument; they reach the test through
// sField alone.
const ShopFieldAccess kAccess = {
    [](FieldSystem *, ShopWork *work) {
        sField.task = work;
        return true;
    },
    [](FieldSystem *) { return sField.save; },
    [](FieldSystem *) -> void * { return nullptr; },
    [](FieldSystem *, BagScreenArgs *args) {
        // The bag's sell mode as it would end: two sales of one.
        sField.sold = args;
        args->saleCounter = sField.saleCounter;
    },
    [](FieldSystem *) {
        // The arguments come from SHOP_FIELD_HEAP, so SetUp has to create that heap before a test
        // sells anything.
        auto *args = BagScreenArgs_Alloc(SHOP_FIELD_HEAP);
        return args;
    },
    [](FieldSystem *) -> void * { return nullptr; },
    [](FieldSystem *) -> u32 { return 10; },
    [](FieldSystem *) -> u32 { return 3; },
    [](FieldSystem *) { return false; },
    [](SaveData *) { sField.visits++; },
    nullptr,
    nullptr,
};

class ShopTaskTest : public testing::Test {
protected:
    test::TempDir dir_;
    // Only a non-null token for the shop to pass along: it points at a FakeField, so nothing may
    // read it as a real FieldSystem.
    FieldSystem *field_ = reinterpret_cast<FieldSystem *>(&sField);

    void SetUp() override
    {
        test::WriteTitleDataTree();
        // The vector index is the item id. Items get a default record first, then the three with a
        // price overwrite theirs.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[kBall] = test::ItemRecord({ { ITEM_PARAM_PRICE, 200 }, { ITEM_PARAM_POCKET, 2 } });
        items[SHOP_BONUS_ITEM] = test::ItemRecord({ { ITEM_PARAM_PRICE, 200 }, { ITEM_PARAM_POCKET, 2 } });
        items[kPotion] = test::ItemRecord({ { ITEM_PARAM_PRICE, 300 } });
        test::WriteGameArchive(15, items);
        // The reset has to come before the save is stored, or it would wipe the pointer again. It
        // also drops the task, visits and sale of the previous test.
        sField = FakeField {};
        sField.save = test::StartSaveContainer();
        // The field's heap, which the shop works on.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, SHOP_FIELD_HEAP, 0x20000), 0);
        Shop_RegisterFieldAccess(&kAccess);
        test::ReleaseAllInput();
        Input_Init();
    }

    void TearDown() override
    {
        // A test may stop with the shop still open. B backs out of menus and A passes messages, so
        // alternating them, for at most 100 presses, leads the task to its end before SetUp
        // forgets its pointer.
        for (int i = 0; i < 100 && sField.task != nullptr; ++i) {
            Frame(i % 2 == 0 ? SIM_BUTTON_B : SIM_BUTTON_A);
        }
    }

    TrainerInfo *Trainer() { return SaveData_GetTrainerInfo(sField.save); }

    void Open(std::vector<u16> wares, u32 kind = SHOP_KIND_ITEMS, u32 counted = 0)
    {
        // The list is taken by value so that the end mark can be added here. It dies when Open
        // returns, so the shop has to have copied the wares by then.
        wares.push_back(SHOP_LIST_END);
        Shop_Start(field_, wares.data(), kind, counted);
        ASSERT_NE(sField.task, nullptr);
    }

    // One frame of the task with the button newly pressed, then one without.
    void Frame(SimButton button)
    {
        // The empty step makes the next press of the same button count as new. It also means the
        // task has run twice when Frame returns.
        Step({ button });
        Step({});
    }

    void Step(const std::vector<SimButton> &buttons)
    {
        test::HoldButtons(buttons);
        Input_Update();
        // The input is updated before the task reads it. After the end the pointer is cleared, so
        // later steps never call a finished task.
        if (sField.task != nullptr && Shop_Task(sField.task) != 0) {
            sField.task = nullptr;
        }
    }

    ShopView View()
    {
        ShopView view {};
        EXPECT_TRUE(Shop_GetView(&view));
        return view;
    }

    bool WaitState(u32 state, int limit = 40)
    {
        // The state is looked at before stepping, so one that is already reached costs no frame.
        // The frames in between press nothing: a state that needs a key is not reached by waiting.
        for (int i = 0; i < limit; ++i) {
            ShopView view {};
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
        Frame(SIM_BUTTON_A);
        ASSERT_TRUE(WaitState(4));
    }

    void ChooseRow(u32 row)
    {
        // Rows are counted from where the cursor stands, not from the top, so row 0 means the ware
        // already under the cursor.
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
        // Stops with the message still open. The caller presses the closing A, which lets a test
        // look at the money first and at what follows the message.
        ASSERT_TRUE(WaitState(10));
    }
};

TEST_F(ShopTaskTest, TheStockIsCopiedUpTo255Wares)
{
    // 300 wares are more than the limit, so the copy has to stop by itself before it meets the end
    // mark.
    std::vector<u16> many(300, kPotion);
    Open(many);
    EXPECT_EQ(View().count, SHOP_MAX_WARES);
    EXPECT_EQ(View().kind, SHOP_KIND_ITEMS);
}

TEST_F(ShopTaskTest, TenOfItemFourBringTheBonusAndNineDoNot)
{
    TrainerInfo_SetMoney(Trainer(), 100'000);
    Bag *bag = SaveData_GetBag(sField.save);
    Open({ kBall, kPotion });
    Buy();
    struct Case {
        u16 quantity;
        u32 bonusAfter;
    };
    u32 spent = 0;
    // `bonusAfter` is the running total in the bag. The two purchases of 5 make ten together and
    // still add nothing: the bonus goes by a single purchase.
    for (const Case &c : { Case { 10, 1 }, Case { 9, 1 }, Case { 5, 1 }, Case { 5, 1 } }) {
        SCOPED_TRACE(c.quantity);
        ChooseRow(0);
        ASSERT_TRUE(WaitState(6));
        // The money would pay for far more, 100,000 / 200 = 500 at first, so here the cap of 99
        // decides.
        EXPECT_EQ(View().maximum, 99);
        Frame(SIM_BUTTON_RIGHT); // 1 + 10 = 11
        Frame(SIM_BUTTON_LEFT);  // 1
        // The quantity starts at 1, so a purchase of 10 takes nine presses.
        for (u16 i = 1; i < c.quantity; ++i) {
            Frame(SIM_BUTTON_UP);
        }
        EXPECT_EQ(View().quantity, c.quantity);
        Accept();
        spent += 200u * c.quantity;
        EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 100'000u - spent);
        // This A closes the thanks. From ten pieces on, the bonus message follows and needs an A
        // of its own before the list returns.
        Frame(SIM_BUTTON_A);
        if (c.quantity >= 10) {
            EXPECT_EQ(View().state, 11u) << "the bonus message";
            EXPECT_EQ(View().lastMessage, 10u);
            Frame(SIM_BUTTON_A);
        }
        ASSERT_TRUE(WaitState(4));
        EXPECT_EQ(Bag_GetItemQuantity(bag, SHOP_BONUS_ITEM, SHOP_HEAP), c.bonusAfter);
    }
    // 10 + 9 + 5 + 5; the bonus is stored as a different item and does not count here.
    EXPECT_EQ(Bag_GetItemQuantity(bag, kBall, SHOP_HEAP), 29u);
    EXPECT_EQ(View().purchases, 2) << "purchases of several";
}

TEST_F(ShopTaskTest, ThePriceLimitsTheQuantityAndARefusalStillCountsTheVisit)
{
    TrainerInfo_SetMoney(Trainer(), 500);
    Open({ kBall }, SHOP_KIND_ITEMS, 1);
    Buy();
    ChooseRow(0);
    ASSERT_TRUE(WaitState(6));
    EXPECT_EQ(View().maximum, 2) << "500 at 200";
    struct Step {
        SimButton key;
        u16 quantity;
    };
    // With a maximum of 2, steps of one wrap around (1, 2, 1 going up, then 1 to 2 going down),
    // while steps of ten stop at the ends: left stays at 1, right at 2.
    for (const Step &s : { Step { SIM_BUTTON_UP, 2 }, Step { SIM_BUTTON_UP, 1 }, Step { SIM_BUTTON_LEFT, 1 },
             Step { SIM_BUTTON_DOWN, 2 }, Step { SIM_BUTTON_RIGHT, 2 } }) {
        Frame(s.key);
        EXPECT_EQ(View().quantity, s.quantity);
    }
    Accept();
    // 500 less two at 200.
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 100u);
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(4));
    EXPECT_EQ(sField.visits, 1u);
    // Not enough money now: message 3, the counter still goes up.
    ChooseRow(0);
    // 100 does not pay for one at 200, so the refusal comes at once, without the quantity being
    // asked.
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
    // B leaves the quantity and returns to the list without buying.
    Frame(SIM_BUTTON_B);
    ASSERT_TRUE(WaitState(4));

    // A full stack of potions: the check refuses with message 7.
    TrainerInfo_SetMoney(Trainer(), 10'000);
    Bag_TryAddItem(bag, kPotion, 999, SHOP_HEAP);
    ChooseRow(1);
    ASSERT_TRUE(WaitState(6));
    // The money would pay for 33 potions, so the refusal is due to the bag alone. It comes when
    // the quantity is accepted, before the confirmation in state 8.
    Frame(SIM_BUTTON_A);
    EXPECT_EQ(View().state, 10u);
    EXPECT_EQ(View().lastMessage, 7u);
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 10'000u);
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(4));

    // Room at the question, none once it is answered: no money, message 7.
    Bag_TryRemoveItem(bag, kPotion, 1, SHOP_HEAP);
    // The cursor still stands on the potion, so A alone chooses it again.
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(6));
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(8));
    // Refills the stack behind the shop's back while the question is open. The room check has
    // already passed, so only the result of the add itself can stop the payment.
    Bag_TryAddItem(bag, kPotion, 1, SHOP_HEAP);
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(WaitState(10));
    EXPECT_EQ(View().lastMessage, 7u);
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 10'000u) << "the add failed: nothing taken";
    EXPECT_EQ(View().purchases, 0);
}

TEST_F(ShopTaskTest, SellingGoesThroughTheBagsSellModeAndLeavingEnds)
{
    // Set before the shop opens, because the faked bag copies it into its arguments when it is
    // asked to sell.
    sField.saleCounter = 2;
    Open({ kPotion });
    ASSERT_TRUE(WaitState(1));
    Frame(SIM_BUTTON_DOWN);
    Frame(SIM_BUTTON_A);
    ASSERT_NE(sField.sold, nullptr) << "the bag was asked to sell";
    // No key is pressed from here until the top menu is back: the shop takes over the bag's
    // counter and passes through state 13 by itself.
    ASSERT_TRUE(WaitState(13));
    EXPECT_EQ(View().sales, 2);
    ASSERT_TRUE(WaitState(1));
    Frame(SIM_BUTTON_B);
    ASSERT_TRUE(WaitState(20));
    Frame(SIM_BUTTON_A);
    EXPECT_EQ(sField.task, nullptr) << "the shop ended";
    EXPECT_FALSE(Shop_GetView(nullptr));
}

TEST_F(ShopTaskTest, NothingOpensWithoutAList)
{
    // In these three calls the start callback must not run, which shows as `task` staying null: no
    // list, an unknown kind, no field.
    Shop_Start(field_, nullptr, SHOP_KIND_ITEMS, 0);
    EXPECT_EQ(sField.task, nullptr);
    const u16 wares[] = { kPotion, SHOP_LIST_END };
    Shop_Start(field_, wares, 7, 0);
    EXPECT_EQ(sField.task, nullptr) << "no such kind";
    Shop_Start(nullptr, wares, SHOP_KIND_ITEMS, 0);
    EXPECT_EQ(sField.task, nullptr);
}

} // namespace
