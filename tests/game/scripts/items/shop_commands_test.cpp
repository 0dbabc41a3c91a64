// Shops and collections from scripts: the wares each shop command hands to
// the shop screen (by badges, by fixed list, goods and seals), lists that
// do not exist opening nothing, and the accessory, backdrop, mail, pocket
// and treat commands with their edge cases.
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/menu_screens/shop/shop.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/input/input.h"
#include "support/input_registers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Holds the answer of the commands that give one. It is kept apart from kAfter, because the script
// writes kAfter after the command and would overwrite the answer.
constexpr u16 kOut = 0x4000;
constexpr u16 kAfter = 0x4001;

// The tests call Run with a lambda that appends the command, then compare what it left behind: the
// snapshot of the shop in wares_, kind_ and counted_, the script variables, or the save data
// reached through Accessories() and Treats().
class ShopCommandsTest : public test::ScriptFixture {
protected:
    // Runs the command as a field task to its end; 0x4001 is set after it.
    // A shop that opens is read once and left at once (B, then A on its
    // closing message); the script goes on after it.
    void Run(const std::function<void(ScriptBuilder &)> &command)
    {
        // Clearing these makes a command that opens no shop end with empty wares instead of those
        // of the run before. kind_ and counted_ are not cleared, so they mean something only when
        // shown_ is true.
        shown_ = false;
        wares_.clear();
        // Put back to 0 so that the 1 left by an earlier run cannot pass for the end of this one.
        Var(kAfter) = 0;
        ScriptBuilder b;
        b.Script();
        command(b);
        // The script reaches this op only when the command has handed control back, so a command
        // that keeps the script waiting forever leaves kAfter at 0.
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        // The limit keeps a task that does not end from hanging the test. Each pass runs two
        // frames, so the script gets at most 120; if it has not come past the command by then, the
        // check of kAfter below fails.
        for (int i = 0; i < 60 && FieldSystem_HasTask(&field_); ++i) {
            ShopView view {};
            // The view is filled in only when a shop is open, and the result tells which is the
            // case. Waiting frames before and after the shop take the other branch and press
            // nothing.
            if (Shop_GetView(&view)) {
                if (!shown_) {
                    shown_ = true;
                    // The wares are copied on the first pass that sees the shop, since the view
                    // merely points at them and the following passes close the shop.
                    wares_.assign(view.wares, view.wares + view.count);
                    kind_ = view.kind;
                    counted_ = view.countPurchases;
                }
                // State 1 is where B leaves the shop. Other states get A, which moves messages on,
                // so no ware is bought on the way out.
                test::HoldButtons({ view.state == 1 ? SIM_BUTTON_B : SIM_BUTTON_A });
            } else {
                test::ReleaseAllInput();
            }
            Input_Update();
            Frame();
            // A frame with nothing held follows each press, so two passes with the same button
            // make two presses and not one long hold.
            test::ReleaseAllInput();
            Input_Update();
            Frame();
        }
        // With a null view the call just answers whether a shop is open. A shop still open here
        // would carry over into the next run of the same test.
        EXPECT_FALSE(Shop_GetView(nullptr));
        EXPECT_EQ(Var(kAfter), 1) << "the script goes on";
    }
    std::vector<u16> Wares() { return wares_; }
    bool shown_ = false;
    std::vector<u16> wares_;
    u32 kind_ = 0;
    u32 counted_ = 0;
    AccessoryCase *Accessories() { return DressUpData_GetAccessoryCase(SaveData_GetDressUpData(save_)); }
    TreatCase *Treats() { return SaveData_GetTreatCase(save_); }
};

// The comparison includes the order. Wares of a higher level are placed among the earlier ones and
// not appended: 26 comes in between 17 and 18 at two badges, and 3 and 2 follow 4 at eight.
TEST_F(ShopCommandsTest, TheBadgeShopOffersTheWaresOfThePlayersLevel)
{
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save_);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::OpenBadgeShop).Value(0); });
    EXPECT_EQ(Wares(), (std::vector<u16> { 4, 17, 18, 22 }));
    EXPECT_EQ(kind_, SHOP_KIND_ITEMS);
    EXPECT_EQ(counted_, 0u);
    // The badges go straight into the save between two runs of the same command, so the longer
    // list shows that the wares are chosen when the shop opens.
    TrainerInfo_SetBadge(trainer, 0);
    TrainerInfo_SetBadge(trainer, 1);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::OpenBadgeShop).Value(0); });
    EXPECT_EQ(Wares(), (std::vector<u16> { 4, 17, 26, 18, 22, 21, 19, 20, 78, 79 }));
    // Badges 2 to 7 join 0 and 1, which makes eight and gives the longest list.
    for (u32 badge = 2; badge < 8; ++badge) {
        TrainerInfo_SetBadge(trainer, badge);
    }
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::OpenBadgeShop).Value(0); });
    EXPECT_EQ(Wares(),
        (std::vector<u16> { 4, 3, 2, 17, 26, 25, 24, 23, 28, 18, 22, 21, 19, 20, 27, 78, 79, 76, 77 }));
}

// One command with the shop it should open. For a command that opens nothing, kind and counted are
// fillers that the loop does not compare.
struct ShopCase {
    const char *name;
    std::function<void(ScriptBuilder &)> command;
    std::vector<u16> wares; // empty: no shop
    u32 kind;
    u32 counted;
};

TEST_F(ShopCommandsTest, EachShopCommandOpensItsListOrNothing)
{
    const std::vector<u16> list12 { 17, 26, 25, 24, 28, 18, 22, 19, 20, 21, 27 };
    // Item shop n opens list n + 4, while the exchange shop takes the list number itself: item
    // shop 19 and exchange 23 show the same five wares, but only the first counts purchases. The
    // table tries both sides of each upper limit (19 and 20, goods 1 and 2, seals 6 and 7,
    // exchange 23 and 24). Exchange 2 and 3 lie below the limit and still have no list, and 255 is
    // the most its one-byte operand can hold.
    const ShopCase cases[] = {
        { "item shop 0 is list 4", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenItemShop).Value(0); }, { 146, 14 },
            SHOP_KIND_ITEMS, 0 },
        { "item shop 8 is list 12, counted", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenItemShop).Value(8); }, list12,
            SHOP_KIND_ITEMS, 1 },
        { "item shop 14 is list 18", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenItemShop).Value(14); },
            { 146, 13, 15, 10 }, SHOP_KIND_ITEMS, 0 },
        { "item shop 19 is list 23, counted", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenItemShop).Value(19); },
            { 159, 160, 161, 162, 163 }, SHOP_KIND_ITEMS, 1 },
        { "item shop 20 does not exist", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenItemShop).Value(20); }, {}, 0, 0 },
        { "goods 1", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenGoodsShop).Value(1); },
            { 115, 116, 117, 119, 120, 121 }, SHOP_KIND_UNDERGROUND_GOODS, 1 },
        { "goods 2 does not exist", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenGoodsShop).Value(2); }, {}, 0, 0 },
        { "seals 6", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenSealShop).Value(6); }, { 7, 49, 28, 42, 14, 21, 35 },
            SHOP_KIND_SEALS, 0 },
        { "seals 7 do not exist", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenSealShop).Value(7); }, {}, 0, 0 },
        { "exchange 0", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenExchangeShop).U8(0); },
            { 333, 400, 388, 372, 367, 358, 335, 331, 408, 357, 380, 363, 386, 398, 353 }, SHOP_KIND_EXCHANGE, 0 },
        { "exchange 23", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenExchangeShop).U8(23); },
            { 159, 160, 161, 162, 163 }, SHOP_KIND_EXCHANGE, 0 },
        { "exchange 2 has no list", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenExchangeShop).U8(2); }, {}, 0, 0 },
        { "exchange 3 has no list", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenExchangeShop).U8(3); }, {}, 0, 0 },
        { "exchange 24 does not exist", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenExchangeShop).U8(24); }, {}, 0, 0 },
        { "exchange 255 does not exist", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenExchangeShop).U8(255); }, {}, 0,
            0 },
    };
    for (const ShopCase &c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.command);
        EXPECT_EQ(Wares(), c.wares);
        // When no shop opened, kind_ and counted_ still hold the values of an earlier case, so
        // comparing them would say nothing about this one.
        if (!c.wares.empty()) {
            EXPECT_EQ(kind_, c.kind);
            EXPECT_EQ(counted_, c.counted);
        }
    }
}

// A case prepares an empty accessory case with before, runs one command, and is judged by kOut, by
// after, or by both.
struct CollectionCase {
    const char *name;
    std::function<void(AccessoryCase *)> before;
    std::function<void(ScriptBuilder &)> command;
    u16 out; // 0xFFFF: not written
    // Null where the answer in kOut is the whole result; the loop then skips the call.
    std::function<bool(AccessoryCase *)> after;
};

TEST_F(ShopCommandsTest, AccessoriesAndBackdropsKeepTheirCapsAndRefuseWhatIsNoAccessory)
{
    const auto none = [](AccessoryCase *) {};
    // Counted accessories stop at 9: 8 + 5 is stored as 9, and the check accepts 8 + 1 but refuses
    // 8 + 2. One-of accessories such as 61 and 70 stop at 1, and removing one ignores the count.
    // Removing 5 of 3 leaves 0 and does not wrap. Asking for zero of accessory 12 answers 1 but
    // zero of 100 answers 0, so the number itself must be valid too. Backdrop 17 is the last one
    // accepted.
    const CollectionCase cases[] = {
        { "add counted", none, [](ScriptBuilder &b) { b.Op(ScriptOp::AddAccessory).Value(5).Value(3); }, 0xFFFF,
            [](AccessoryCase *a) { return AccessoryCase_GetCount(a, 5) == 3; } },
        { "add capped at 9", [](AccessoryCase *a) { AccessoryCase_Add(a, 5, 8); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::AddAccessory).Value(5).Value(5); }, 0xFFFF,
            [](AccessoryCase *a) { return AccessoryCase_GetCount(a, 5) == 9; } },
        { "add one-of at 2", none, [](ScriptBuilder &b) { b.Op(ScriptOp::AddAccessory).Value(70).Value(2); }, 0xFFFF,
            [](AccessoryCase *a) { return AccessoryCase_GetCount(a, 70) == 1; } },
        { "add 100 refused", none, [](ScriptBuilder &b) { b.Op(ScriptOp::AddAccessory).Value(100).Value(1); },
            0xFFFF, [](AccessoryCase *a) { return AccessoryCase_CountAccessories(a) == 0; } },
        { "can add below 10", [](AccessoryCase *a) { AccessoryCase_Add(a, 5, 8); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckCanAddAccessory).Value(5).Value(1).Var(kOut); }, 1, nullptr },
        { "cannot add to 10", [](AccessoryCase *a) { AccessoryCase_Add(a, 5, 8); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckCanAddAccessory).Value(5).Value(2).Var(kOut); }, 0, nullptr },
        { "cannot add a second one-of", [](AccessoryCase *a) { AccessoryCase_Add(a, 61, 1); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckCanAddAccessory).Value(61).Value(1).Var(kOut); }, 0, nullptr },
        { "cannot add 100", none,
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckCanAddAccessory).Value(100).Value(1).Var(kOut); }, 0, nullptr },
        { "has with count 0", none,
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckHasAccessories).Value(12).Value(0).Var(kOut); }, 1, nullptr },
        { "has enough", [](AccessoryCase *a) { AccessoryCase_Add(a, 12, 3); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckHasAccessories).Value(12).Value(3).Var(kOut); }, 1, nullptr },
        { "has too few", [](AccessoryCase *a) { AccessoryCase_Add(a, 12, 3); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckHasAccessories).Value(12).Value(4).Var(kOut); }, 0, nullptr },
        { "has 100 refused", none,
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckHasAccessories).Value(100).Value(0).Var(kOut); }, 0, nullptr },
        { "remove counted", [](AccessoryCase *a) { AccessoryCase_Add(a, 12, 3); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::RemoveAccessory).Value(12).Value(5); }, 0xFFFF,
            [](AccessoryCase *a) { return AccessoryCase_GetCount(a, 12) == 0; } },
        { "remove 70 whatever the count", [](AccessoryCase *a) { AccessoryCase_Add(a, 70, 1); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::RemoveAccessory).Value(70).Value(0); }, 0xFFFF,
            [](AccessoryCase *a) { return AccessoryCase_GetCount(a, 70) == 0; } },
        { "add backdrop 17", none, [](ScriptBuilder &b) { b.Op(ScriptOp::AddBackdrop).Value(17); }, 0xFFFF,
            [](AccessoryCase *a) { return AccessoryCase_HasBackdrop(a, 17) == 1; } },
        { "add backdrop 18 refused", none, [](ScriptBuilder &b) { b.Op(ScriptOp::AddBackdrop).Value(18); }, 0xFFFF,
            [](AccessoryCase *a) { return AccessoryCase_CountBackdrops(a) == 0; } },
        { "has backdrop", [](AccessoryCase *a) { AccessoryCase_AddBackdrop(a, 3); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckHasBackdrop).Value(3).Var(kOut); }, 1, nullptr },
        { "has no backdrop", none, [](ScriptBuilder &b) { b.Op(ScriptOp::CheckHasBackdrop).Value(3).Var(kOut); }, 0,
            nullptr },
        { "backdrop 18 refused", none,
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckHasBackdrop).Value(18).Var(kOut); }, 0, nullptr },
    };
    for (const CollectionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one save, so what the case before put in has to go first.
        AccessoryCase_Init(Accessories());
        c.before(Accessories());
        // This value is not an answer of any check in the table, so finding it afterwards means
        // that the command wrote nothing.
        Var(kOut) = 0xFFFF;
        Run(c.command);
        EXPECT_EQ(Var(kOut), c.out);
        if (c.after) {
            EXPECT_TRUE(c.after(Accessories()));
        }
    }
}

TEST_F(ShopCommandsTest, AMissingAccessoryIsDrawnAmongThoseTheCaseCanTake)
{
    // Empty case: all of 34-49 are candidates.
    Random_SetSeed(1234);
    // The test takes the first number after the seed, then seeds again so that the command draws
    // the same one. This works as long as nothing else draws between the start of the script and
    // the command.
    const u16 r = Random_Next();
    Random_SetSeed(1234);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::PickMissingAccessory).Var(kOut); });
    // The sixteen candidates are 34 to 49 in order, so the remainder is the distance from 34: a
    // draw of 35 leaves 3 and picks 37.
    EXPECT_EQ(Var(kOut), 34 + r % 16);
    // Only 41 and 49 still fit: the draw picks between them in order.
    for (u32 accessory = 34; accessory <= 49; ++accessory) {
        if (accessory != 41 && accessory != 49) {
            // Nine fills a counted accessory and is more than enough for a one-of, so the
            // accessory is full whichever sort it is.
            AccessoryCase_Add(Accessories(), accessory, 9);
        }
    }
    Random_SetSeed(99);
    const u16 r2 = Random_Next();
    Random_SetSeed(99);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::PickMissingAccessory).Var(kOut); });
    // Two candidates are left, so the remainder is taken by 2 and not by 16: an even draw gives
    // the first, 41, and an odd one gives 49.
    EXPECT_EQ(Var(kOut), r2 % 2 == 0 ? 41 : 49);
    AccessoryCase_Add(Accessories(), 41, 9);
    AccessoryCase_Add(Accessories(), 49, 9);
    // With no candidate left the command answers 0xFFFF. kOut held 41 or 49 before, so the value
    // must come from this run.
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::PickMissingAccessory).Var(kOut); });
    EXPECT_EQ(Var(kOut), 0xFFFF);
}

TEST_F(ShopCommandsTest, TreatsGoIntoTheFirstFreeSlotAndAFullCaseTakesNone)
{
    TreatCase_Init(Treats());
    Run([](ScriptBuilder &b) {
        // The operands are the answer variable, the five flavours and the quality. The answer is
        // the kind of the treat made.
        b.Op(ScriptOp::AddTreat).Var(kOut).Value(0).Value(20).Value(0).Value(0).Value(0).Value(7);
        // Both questions follow the gift in the same script, so they see the case with the new
        // treat in it: 99 free slots of 100.
        b.Op(ScriptOp::CountFreeTreatSlots).Var(0x4002).Op(ScriptOp::CheckTreatCaseHasRoom).Var(0x4003);
    });
    EXPECT_EQ(Var(kOut), 6); // one flavour, the second: 6 x 1
    EXPECT_EQ(Treats()->treats[0].kind, 6);
    EXPECT_EQ(Treats()->treats[0].flavours[1], 20);
    EXPECT_EQ(Treats()->treats[0].quality, 7);
    EXPECT_EQ(Var(0x4002), 99);
    EXPECT_EQ(Var(0x4003), 1);
    Treat treat;
    const u8 flavours[TREAT_FLAVOURS] = { 10, 0, 0, 0, 0 };
    Treat_Make(&treat, flavours, 1, 0);
    // Starts at 1 because the treat from the script holds slot 0. One pass per remaining slot
    // leaves the case exactly full.
    for (u32 slot = 1; slot < TREAT_CASE_SLOTS; ++slot) {
        TreatCase_AddTreat(Treats(), &treat);
    }
    const TreatCase before = *Treats();
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::AddTreat).Var(kOut).Value(5).Value(5).Value(5).Value(0).Value(0).Value(1);
        b.Op(ScriptOp::CountFreeTreatSlots).Var(0x4002).Op(ScriptOp::CheckTreatCaseHasRoom).Var(0x4003);
    });
    EXPECT_EQ(Var(kOut), 0xFFFF);
    // The whole case is compared byte by byte, so a treat that replaced another one or changed any
    // slot would show.
    EXPECT_EQ(std::memcmp(&before, Treats(), sizeof before), 0);
    EXPECT_EQ(Var(0x4002), 0);
    EXPECT_EQ(Var(0x4003), 0);
}

TEST_F(ShopCommandsTest, PocketsAndTheMailboxAreCounted)
{
    Bag *bag = SaveData_GetBag(save_);
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::CheckBagPocketNonEmpty).Value(0).Var(kOut).Op(ScriptOp::CountStoredMail).Var(0x4002);
        // Pocket 200 stands for a pocket number out of range, which answers 0 like an empty
        // pocket.
        b.Op(ScriptOp::CheckBagPocketNonEmpty).Value(200).Var(0x4003);
    });
    EXPECT_EQ(Var(kOut), 0);
    EXPECT_EQ(Var(0x4002), 0);
    EXPECT_EQ(Var(0x4003), 0);
    // An assertion, because without the item in the bag the question that follows would prove
    // nothing.
    ASSERT_EQ(Bag_TryAddItem(bag, 50, 1, HEAP_ID_FIELD), 1u);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::CheckBagPocketNonEmpty).Value(0).Var(kOut); });
    EXPECT_EQ(Var(kOut), 1);
}

} // namespace
