// The shops as a player meets them on the walking field. The clerk (person
// 1, the badge shop) with two badges: buy, the camera slides the map aside
// (golden: the stock list, money and description over the slid map); 10 of
// item 4 bring one item 12 as a bonus; sell 3 of item 4 through the bag's
// sell mode at half price; quit: the day's journal page has an action of
// kind 8. Person 2 keeps the seal shop: two of seal 1 go into the case.
// Both compositors against the golden.
#include "game/data/goods/ball_capsules.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/records/journal.h"
#include "game/data/seal_table.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/menu_screens/shop/shop.h"
#include "game/system/records/trainer_info.h"
#include "support/bag_keys.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/shop_screen_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr u16 kBall = 4;
constexpr u16 kBonus = 12;
// The money and the ball price fix the expected numbers. 5000 / 200 allows 25 balls; ten cost 2000
// and leave 3000; three sold at half price bring 300, which makes 3300.
constexpr u32 kMoney = 5000;
constexpr u32 kBallPrice = 200;
constexpr u16 kSeal = 1;

// Person 1's script (100) starts the journal and opens the badge shop,
// person 2's (101) seal list 0.
std::vector<u8> ShopScripts()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll).Op(test::ScriptOp::FaceTargetToPlayer).Op(test::ScriptOp::StartJournal);
    b.Op(test::ScriptOp::OpenBadgeShop).Value(0);
    b.Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    // Starts the second script; the commands before it belong to the first. The order decides the
    // numbers, so swapping the two would give each person the other's shop.
    b.Script();
    b.Op(test::ScriptOp::LockAll).Op(test::ScriptOp::FaceTargetToPlayer);
    b.Op(test::ScriptOp::OpenSealShop).Value(0);
    b.Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

// Used twice: as the texts of the name bank, and as the list of items that get a price.
const std::map<u32, std::string> kItemNames = { { 4, "BALL" }, { 12, "PREMIER" }, { 17, "POTION" },
    { 18, "ANTIDOTE" }, { 19, "BURN HEAL" }, { 20, "ICE HEAL" }, { 21, "AWAKENING" }, { 22, "PARLYZ HEAL" },
    { 26, "SUPER POTION" }, { 78, "ESCAPE ROPE" }, { 79, "REPEL" }, { test::kSceneItem, "HERB" } };

// Drives the shop by the state number in its view. The numbers used here are 1 for the top menu, 4
// for the list, 6 for the quantity, 8 for the confirmation, 10 for the thanks and 20 for the
// closing message.
struct ShopScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks;
        banks[test::kShopTextBank] = test::ShopTextBank();
        banks[392] = test::ShopNameBank(kItemNames, ITEM_COUNT, 0x392);
        banks[391] = test::ShopNameBank({ { 4, "A BALL FOR CATCHING" }, { 17, "RESTORES 20 HP" } }, ITEM_COUNT,
            0x391);
        banks[396] = test::ShopNameBank({ { 0, "ITEMS" } }, 8, 0x396);
        // The seal's text is placed at the entry the seal table names, not at the seal's own
        // number. The next bank does the same for the plural.
        banks[12] = test::ShopNameBank({ { SealTable_GetNameEntry(kSeal), "HEART SEAL" } }, 100, 0x12);
        banks[13] = test::ShopNameBank({ { SealTable_GetNameEntry(kSeal), "HEART SEALS" } }, 100, 0x13);
        test::WriteSceneData(ShopScripts(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteShopArchive();
        // The scene's items all in the items pocket, priced.
        u32 members = 0;
        // Items refer to their data by member number, so the archive needs one more member than
        // the highest number in use: a highest of 5 means 6 records.
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        // Each member starts as a plain item of pocket 0, so items without a name here still have
        // a readable record.
        std::vector<test::Bytes> records(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
        for (const auto &[item, name] : kItemNames) {
            // Apart from the ball, prices run from 100 to 400 by the remainder of the item number:
            // item 17 gives 17 % 7 = 3 and so 250.
            const u32 price = item == kBall ? kBallPrice : 100 + 50 * (item % 7);
            records[ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER)]
                = test::ItemRecord({ { ITEM_PARAM_PRICE, static_cast<s32>(price) }, { ITEM_PARAM_POCKET, 0 } });
        }
        test::WriteGameArchive(test::kSceneItemArchive, records);
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, ShopScripts());
        return OpenWindowOn(tree);
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    static u32 State()
    {
        ShopView view {};
        // 0xFF stands for no open shop. It equals none of the states waited for, so a wait simply
        // goes on until the shop appears.
        return Shop_GetView(&view) ? view.state : 0xFFu;
    }

    bool WaitState(u32 state, int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            // The state is tested before a frame is run, so a shop already there loses no frame.
            // The test after the loop covers the last frame run.
            if (State() == state) {
                return true;
            }
            Frame();
        }
        return State() == state;
    }

    // A through the closing message until the shop and the script end.
    bool WaitClosed(int limit = 300)
    {
        for (int i = 0; i < limit; ++i) {
            // The shop may be gone while its script is still finishing. The field must have no
            // task and an active map before the player can talk to anyone again. The null view
            // asks only whether a shop is open.
            if (!Shop_GetView(nullptr) && !FieldSystem_HasTask(field) && FieldSystem_IsMapActive(field)) {
                return true;
            }
            // The closing message waits for a button; in other states frames just pass, so no
            // stray A reaches a menu.
            if (State() == 20) {
                Press(SIM_BUTTON_A);
            } else {
                Frame();
            }
        }
        return false;
    }

    // A on the message, the confirmation and the thanks; true once back on
    // the list (through the bonus message when there is one).
    bool BuyChosen()
    {
        Press(SIM_BUTTON_A);
        if (!WaitState(8)) {
            return false;
        }
        Press(SIM_BUTTON_A);
        if (!WaitState(10)) {
            return false;
        }
        // The state is tested before each press. One A too many would choose a row of the list and
        // open the quantity again.
        for (int i = 0; i < 200 && State() != 4; ++i) {
            Press(SIM_BUTTON_A);
        }
        return State() == 4;
    }

    // From the list: B, the slide back, "anything else" to the top menu.
    bool LeaveList() { return (Press(SIM_BUTTON_B), WaitState(1)); }

    // The bag's sell mode: item 4 chosen, the count raised to 3, yes.
    bool SellThree()
    {
        test::BagKeys keys;
        keys.item = kBall;
        for (int i = 0; i < 600; ++i) {
            // Fetched anew on each pass, because the bag application starts and ends while this
            // loop runs.
            BagApp *bag = BagApp_GetRunning();
            // The sale is over when the bag is gone and the shop is back at its top menu.
            if (bag == nullptr && State() == 1) {
                return true;
            }
            // Up is pressed until the count is 3, and the empty frame after it releases the button
            // so that the next Up is a new press. The continue skips the usual keys, which would
            // otherwise confirm a smaller count.
            if (bag != nullptr && bag->state == BAG_APP_STATE_SELL_QUANTITY && bag->count < 3 && keys.released) {
                Frame({ SIM_BUTTON_UP });
                Frame();
                continue;
            }
            Frame(keys.Next());
        }
        return false;
    }

    void TalkToPersonTwo()
    {
        MapObject *player = PlayerAvatar_GetMapObject(Avatar());
        // Puts the player directly on the tile beside the person, at its present height, with no
        // walking. A few frames pass before A.
        MapObject_SetTilePositionAndDirection(player, 5, player->y, 6, 0);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
    }
};

// Packs the kinds of the page's actions into one number, two decimal digits each and in page
// order: kinds 8 and 3 would give 803. The kind is the low six bits of an action. Empty actions
// are skipped, and a missing page gives 0.
u32 JournalKinds(FieldSystem *field)
{
    const auto *page = static_cast<const JournalPage *>(field->journalPage);
    u32 kinds = 0;
    for (u32 i = 0; page != nullptr && i < JOURNAL_ACTION_COUNT; ++i) {
        if (page->actions[i] != 0) {
            kinds = kinds * 100 + (page->actions[i] & 63);
        }
    }
    return kinds;
}

// One run through both shops, so each step builds on the money and items the last one left. The
// return value is the number of differing pictures, or 90 when the scene did not open.
int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    ShopScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    TrainerInfo *trainer = SaveData_GetTrainerInfo(scene.save);
    // The badges are set before talking to the clerk, because they decide the stock: two of them
    // should give ten wares.
    TrainerInfo_SetBadge(trainer, 0);
    TrainerInfo_SetBadge(trainer, 1);
    TrainerInfo_SetMoney(trainer, kMoney);
    Bag *bag = SaveData_GetBag(scene.save);
    int failures = 0;

    scene.TalkToPersonOne();
    const bool menu = scene.WaitState(1);
    ShopView view {};
    Shop_GetView(&view);
    std::printf("clerk menu %d wares %u\n", menu ? 1 : 0, view.count);
    scene.Press(SIM_BUTTON_A);
    const bool list = scene.WaitState(4);
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    std::printf("stock list %d\n", list ? 1 : 0);
    failures += scene.Compare("shop_stock_list.png") != 0;

    // Row 0 is item 4: Right makes 11, Down 10.
    scene.Press(SIM_BUTTON_A);
    const bool quantity = scene.WaitState(6);
    scene.Press(SIM_BUTTON_RIGHT);
    scene.Press(SIM_BUTTON_DOWN);
    // The same view is filled again, as it does not follow the shop by itself. The maximum should
    // be what the money can pay for, 25.
    Shop_GetView(&view);
    std::printf("quantity %d %u of max %u\n", quantity ? 1 : 0, view.quantity, view.maximum);
    const bool bought = scene.BuyChosen();
    std::printf("bought %d balls %u bonus %u money %u\n", bought ? 1 : 0, Bag_GetItemQuantity(bag, kBall, 11),
        Bag_GetItemQuantity(bag, kBonus, 11), TrainerInfo_GetMoney(trainer));

    const bool top = scene.LeaveList();
    // One Down from buying leads to selling, which hands over to the bag.
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    const bool sold = scene.SellThree();
    // Ten balls less three leaves 7. The bonus item is of another kind and does not enter this
    // count.
    std::printf("sold %d %d balls %u money %u\n", top ? 1 : 0, sold ? 1 : 0, Bag_GetItemQuantity(bag, kBall, 11),
        TrainerInfo_GetMoney(trainer));
    // Quit is the third entry here, after buy and sell.
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    const bool closed = scene.WaitClosed();
    std::printf("clerk closed %d journal %u\n", closed ? 1 : 0, JournalKinds(scene.field));

    BallCapsules *capsules = SaveData_GetBallCapsules(scene.save);
    // The price comes from the table and the money is noted just before the seals, so the check on
    // the payment does not depend on the trade with the clerk.
    const u32 sealPrice = SealTable_GetPrice(kSeal);
    const u32 before = TrainerInfo_GetMoney(trainer);
    scene.TalkToPersonTwo();
    const bool sealMenu = scene.WaitState(1);
    scene.Press(SIM_BUTTON_A);
    const bool sealList = scene.WaitState(4);
    scene.Press(SIM_BUTTON_A);
    scene.WaitState(6);
    // The quantity starts at 1, so a single Up makes it two.
    scene.Press(SIM_BUTTON_UP);
    const bool sealsBought = scene.BuyChosen();
    scene.LeaveList();
    // A single Down reaches quit: the seal shop has no entry for selling.
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    const bool sealClosed = scene.WaitClosed();
    // The journal still shows only the 8 from the clerk, so buying seals must add no action of its
    // own.
    std::printf("seals %d %d %d %d case %u paid %d journal %u\n", sealMenu ? 1 : 0, sealList ? 1 : 0,
        sealsBought ? 1 : 0, sealClosed ? 1 : 0, BallCapsules_GetCaseCount(capsules, kSeal),
        before - TrainerInfo_GetMoney(trainer) == 2 * sealPrice ? 1 : 0, JournalKinds(scene.field));
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(ShopGolden, AClerkSellsTenBallsWithTheBonusBuysThreeBackAndTheSealShopFillsTheCase)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The exit code covers the opening and the picture. The trades are proved by these lines, and
    // each must appear exactly as written, so a changed format above needs the same change here.
    for (const char *line : { "clerk menu 1 wares 10\n", "stock list 1\n", "quantity 1 10 of max 25\n",
             "bought 1 balls 10 bonus 1 money 3000\n", "sold 1 1 balls 7 money 3300\n", "clerk closed 1 journal 8\n",
             "seals 1 1 1 1 case 2 paid 1 journal 8\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
