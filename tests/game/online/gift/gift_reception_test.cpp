// The gift reception as the player reaches it: the real main loop from
// power-on over a synthetic data tree and save, the main menu's gift
// entry, the top and source menus, a source that finds no sender, a gift
// cartridge in the second slot whose gift is checked, stored, saved and
// survives the restart, and refused packets that leave the save as it was.
#include "game/data/link/gift_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/online/gift/gift_album.h"
#include "game/online/gift/gift_reception.h"
#include "game/system/frame/main_loop.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/slot2_gift.h"
#include "game/title/title_screen.h"
#include "support/gift_data_tree.h"
#include "support/gift_packet_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

// Window positions are counted in tiles of the background's character data, and the readers below
// multiply them by 32, the bytes in one 8x8 tile at four bits a pixel. The message window thus
// starts 40 * 32 = 1280 bytes in. If a screen's window layout moves, these numbers have to move
// with it, or the stages that count letters wait for the wrong row.
constexpr u32 kMessageTile = 40;
constexpr u32 kMessageWidth = 27;
constexpr u32 kAlbumMessageTile = 640;
constexpr u32 kBodyTile = 49;
// The body takes 28 * 10 = 280 tiles from tile 49, so the shares row starts at tile 329.
constexpr u32 kSharesTile = kBodyTile + 28 * 10;
constexpr u32 kSharesWidth = 28;
// Skips four blocks of tiles from 49: 24, 22 and 112 more put the title row at tile 207.
constexpr u32 kCardTitleTile = 49 + 12 * 2 + 11 * 2 + 28 * 4;
// Only the length of the entry is kept, because the tests recognise a text by how many letters are
// drawn and not by which ones.
const u32 kUnlimitedLetters = static_cast<u32>(test::GiftText(51).size());
constexpr u16 kGiftId = 1234;

// Letters on the first row of the reception's message window.
u32 MessageLetters()
{
    // A null pointer counts as no letters, so a condition tested while the background has no
    // character data is merely unmet and the script can test again later.
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + kMessageTile * 32, kMessageWidth, 0);
}

// The lambda keeps a reference to the template, not a copy, so a caller must pass one that
// outlives the script. IsShowing is asked anew at each call, which makes this a condition to wait
// on and not a value fixed when the stage list is built.
std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

// The reception showing that entry of its bank in the message window.
std::function<bool()> Message(u32 entry)
{
    // The length is worked out while the list is built and captured by value. Two entries of equal
    // length look the same to this condition, so the order of the stages and the process check
    // beside it do the rest of the telling apart.
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] { return test::IsShowing(GiftReception_ProcessTemplate) && MessageLetters() == letters; };
}

// The buttons are captured by value, because the action runs long after this function and its
// argument are gone.
std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] { test::PressOnce(buttons); };
}

std::function<void()> PressAndSee(const char *golden, std::vector<SimButton> buttons)
{
    // The screen is compared before the key is pressed, since the key may change what is on it.
    // Only the pointer to the golden's name is captured, so the name has to be a string literal or
    // something else that lasts as long.
    return [golden, buttons] {
        test::CompareScreenWithGolden(__FILE__, golden);
        test::PressOnce(buttons);
    };
}

// For steps with nothing drawn that the letter counts could tell apart, such as a cursor that has
// moved by one entry. The condition is met whenever it is tested.
std::function<bool()> Always()
{
    return [] { return true; };
}

// This is a global because the reader's lambdas capture nothing and can reach the packet in no
// other way. A test has to fill it before it runs its script.
GiftPacket gSlot2Packet;

// The reader stands in for the second slot. It lives at namespace scope, so the pointer handed to
// Slot2Gift_SetReader stays valid for the whole run.
const Slot2GiftReader kSlot2 = {
    [] { return 1u; },
    [](void *destination, u32 length) {
        // The copy is limited to the smaller of the request and the packet, so a longer request
        // never reads past gSlot2Packet. Bytes of the destination beyond the packet are left as
        // they were.
        std::memcpy(destination, &gSlot2Packet, std::min<u32>(length, sizeof gSlot2Packet));
    },
};

// Builds the starting save of a test. The menu flag is set either way, while a card is added on
// demand through GiftPacket_Store, the same function the record tests cover, so card, gift and
// received bit are laid down together and agree.
void WriteGiftSave(bool giftMenu, bool withCard = false, u8 sharesLeft = 255)
{
    test::WriteSavedGame(3, -1, 7, 9, 1, [giftMenu, withCard, sharesLeft](SaveData *save) {
        SystemData_EnableGiftMenu(SaveData_GetSystemData(save), giftMenu ? 1 : 0);
        if (withCard) {
            // The flags decide what the store leaves behind: a card, its gift still waiting in a
            // gift slot, and the shares count as given. Without the keep-shares flag the stored
            // card would have 0 shares and the sharesLeft argument would have no effect.
            GiftPacket packet = test::MakeGiftPacket({ .kind = 4, .id = kGiftId,
                .flags = GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT | GIFT_CARD_FLAG_KEEP_SHARES,
                .sharesLeft = sharesLeft,
                .title = "Card" });
            // Twelve letters on the first body row give the back of the card a known count, which
            // TheBackTellsTheSharesLeft waits for.
            for (u32 i = 0; i < 12; i++) {
                packet.card.body[i] = static_cast<u16>('B');
            }
            // The last argument becomes the card's received date.
            GiftPacket_Store(GiftData_FromSave(save), &packet, 9000);
        }
    });
}

// Letters on the first row of the album's message window.
u32 AlbumLetters()
{
    // The album draws its message at tile 640 and not at 40, so MessageLetters can't be used while
    // the album is up.
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + kAlbumMessageTile * 32, kMessageWidth, 0);
}

// Letters of the back's shares row (its first tile follows the body's).
u32 SharesLetters()
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + kSharesTile * 32, kSharesWidth, 0);
}

// Letters of the card title's row on a drawn card front.
u32 CardTitleLetters()
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + kCardTitleTile * 32, kSharesWidth, 0);
}

std::function<bool()> AlbumMessage(u32 entry)
{
    // Works as Message does, but for the album's process and window. Both draw from the same text
    // bank, so entry numbers mean the same in either.
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] { return test::IsShowing(GiftAlbum_ProcessTemplate) && AlbumLetters() == letters; };
}

// The tests that compare golden images pass true, and those that only read printed lines or letter
// counts pass false.
test::TitleRunOptions Options(bool window)
{
    test::TitleRunOptions options;
    options.window = window;
    options.writeTree = [] { test::WriteGiftDataTree(); };
    return options;
}

// Leads the script through the opening and the title with START. The optional callback runs once
// the opening is showing and before the key that leaves it, so what it sets up is in place before
// any menu opens.
std::vector<TitleStage> ToMainMenu(std::function<void()> atOpening = {})
{
    return {
        { "opening", Showing(OpeningMovie_ProcessTemplate), [atOpening] {
             // Calling an empty std::function throws, so the default argument has to be tested for
             // first.
             if (atOpening) {
                 atOpening();
             }
             test::PressOnce({ SIM_BUTTON_START });
         } },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
    };
}

void ExpectInOrder(const std::string &out, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        // Each search starts where the line before was found, so a line that was printed only
        // earlier counts as missing. The assertion ends this helper at the first missing line, but
        // the calling test goes on.
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
    }
}

TEST(GiftReception, TheGiftEntryLeadsToTheMenusAndASourceWithoutSenderBackToTheTitle)
{
    test::TempDir dir;
    WriteGiftSave(true);
    std::vector<TitleStage> stages = ToMainMenu();
    // With no card in the save, DOWN on the top menu reaches the entry that leaves for the title.
    // In the album tests the same key lands on the entry for viewing cards, so this route holds
    // only for a save without cards.
    const std::vector<TitleStage> rest = {
        { "main menu", Showing(MainMenuApp), PressAndSee("main_menu_gift.png", { SIM_BUTTON_DOWN }), 10 },
        { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "top menu", Message(0), PressAndSee("top_menu.png", { SIM_BUTTON_A }), 10 },
        { "source menu", Message(1), PressAndSee("source_menu.png", { SIM_BUTTON_A }), 10 },
        { "question", Message(2), Press({ SIM_BUTTON_A }), 10 },
        // The search for a sharing handheld runs until B.
        { "searching", Message(3), Press({ SIM_BUTTON_B }), 10 },
        { "no sender", Message(23), [] {
             std::printf("no sender shown\n");
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "top again", Message(0), Press({ SIM_BUTTON_DOWN }), 10 },
        { "quit", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "title again", Showing(TitleScreen_ProcessTemplate), [] { std::printf("back at the title\n"); } },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    // The stages report by printing, and the checks after the run read that output along with the
    // exit code. The output is added to each failure message, as it shows how far the script came.
    test::ChildResult child = test::RunTitleScript(Options(true), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "no sender shown\n", "back at the title\n" });
    for (const char *golden : { "main_menu_gift.png", "top_menu.png", "source_menu.png" }) {
        // The line has to be there and end in 0, so a comparison that was never reached fails here
        // just as one that reported another number does.
        EXPECT_NE(child.output.find(std::string("golden ") + golden + ": 0\n"), std::string::npos)
            << golden << "\n" << child.output;
    }
}

// A stored card: the top menu offers the album; its front and back; the
// erase of the card whose gift still waits gives the id back, and the
// last card erased leaves for the reception again.
TEST(GiftAlbum, TheCardIsShownFlippedAndErasedWithItsWaitingGift)
{
    test::TempDir dir;
    WriteGiftSave(true, true);
    std::vector<TitleStage> stages = ToMainMenu();
    // UP on the front with a single card should stay on that card, and the following A then opens
    // its menu. From there A shows the back, B returns to the menu, and two DOWNs pass the share
    // entry to reach erase. The question needs UP before A to answer yes.
    const std::vector<TitleStage> rest = {
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 },
        { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "top menu", Message(0), PressAndSee("top_menu_cards.png", { SIM_BUTTON_DOWN }), 10 },
        { "view cards", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "front", Showing(GiftAlbum_ProcessTemplate), PressAndSee("card_front.png", { SIM_BUTTON_UP }), 20 },
        { "one card", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "card menu", AlbumMessage(36), Press({ SIM_BUTTON_A }), 10 },
        { "back", [] { return test::IsShowing(GiftAlbum_ProcessTemplate) && SharesLetters() == kUnlimitedLetters; },
            PressAndSee("card_back.png", { SIM_BUTTON_B }), 10 },
        { "menu again", AlbumMessage(36), Press({ SIM_BUTTON_DOWN }), 10 },
        { "past share", Always(), Press({ SIM_BUTTON_DOWN }), 3 },
        { "erase", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "erase question", AlbumMessage(62), Press({ SIM_BUTTON_UP }), 10 },
        { "yes", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "reception again", Message(0), [] {
             // Reads the block of the running game, and only once the reception is back, by which
             // time the erase is complete.
             GiftData *block = GiftData_FromSave(Main_GetArgs()->saveData);
             std::printf("after erase: card %u, received %u, gift kind %u\n", GiftData_HasCard(block),
                 GiftData_IsReceived(block, kGiftId), block->gifts[0].kind);
         },
            10 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(Options(true), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // All three values have to be 0: the album is empty, id 1234 no longer counts as received, and
    // gift slot 0, where the card's gift waited, is free again.
    EXPECT_NE(child.output.find("after erase: card 0, received 0, gift kind 0\n"), std::string::npos) << child.output;
    for (const char *golden : { "top_menu_cards.png", "card_front.png", "card_back.png" }) {
        EXPECT_NE(child.output.find(std::string("golden ") + golden + ": 0\n"), std::string::npos)
            << golden << "\n" << child.output;
    }
}

// Letters of the back's first body row (the body's window comes first).
u32 BodyLetters()
{
    // The body window is as wide as the shares row, 28 tiles, so the same width constant serves
    // for both.
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + kBodyTile * 32, kSharesWidth, 0);
}

// The back's shares row: none left prints nothing, a count its entry,
// 255 the unlimited entry.
TEST(GiftAlbum, TheBackTellsTheSharesLeft)
{
    struct Case {
        u8 shares;
        u32 letters;
    };
    // The three cases take the three ways the row can be drawn: 0 leaves it empty, 7 has the
    // length of entry 41, and 255 has that of entry 51.
    for (const Case c : { Case { 0, 0 }, Case { 7, static_cast<u32>(test::GiftText(41).size()) },
             Case { 255, kUnlimitedLetters } }) {
        // Each case gets its own directory and save, so no card or count carries over from the
        // case before.
        test::TempDir dir;
        WriteGiftSave(true, true, c.shares);
        std::vector<TitleStage> stages = ToMainMenu();
        // The back is recognised by the 12 letters of its body and not by the shares row. With 0
        // shares that row stays empty, so its count could not tell a finished back from one that
        // is not drawn yet.
        const std::vector<TitleStage> rest = {
            { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 },
            { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
            { "top menu", Message(0), Press({ SIM_BUTTON_DOWN }), 10 },
            { "view cards", Always(), Press({ SIM_BUTTON_A }), 3 },
            { "front", Showing(GiftAlbum_ProcessTemplate), Press({ SIM_BUTTON_A }), 20 },
            { "card menu", AlbumMessage(36), Press({ SIM_BUTTON_A }), 10 },
            { "back", [] { return test::IsShowing(GiftAlbum_ProcessTemplate) && BodyLetters() == 12; },
                [] { std::printf("shares letters %u\n", SharesLetters()); }, 10 },
        };
        stages.insert(stages.end(), rest.begin(), rest.end());
        test::ChildResult child = test::RunTitleScript(Options(false), stages);
        EXPECT_EQ(child.exitCode, 0) << child.output;
        // The newline is part of the search, as otherwise an expected 1 would also be found in a
        // printed 17.
        EXPECT_NE(child.output.find("shares letters " + std::to_string(c.letters) + "\n"), std::string::npos)
            << int(c.shares) << "\n" << child.output;
    }
}

// A save that fails after the erase is told (entry 26) before the card
// menu comes back; the card is gone only from the game in memory.
TEST(GiftAlbum, AFailedEraseSaveIsToldBeforeLeaving)
{
    test::TempDir dir;
    WriteGiftSave(true, true);
    std::vector<TitleStage> stages = ToMainMenu();
    // The device is taken away only at the erase question, so everything up to there runs on a
    // working save. It has to be gone before the A of the next stage, which confirms the erase and
    // starts the save.
    const std::vector<TitleStage> rest = {
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 },
        { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "top menu", Message(0), Press({ SIM_BUTTON_DOWN }), 10 },
        { "view cards", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "front", Showing(GiftAlbum_ProcessTemplate), Press({ SIM_BUTTON_A }), 20 },
        { "card menu", AlbumMessage(36), Press({ SIM_BUTTON_DOWN }), 10 },
        { "past share", Always(), Press({ SIM_BUTTON_DOWN }), 3 },
        { "erase", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "erase question", AlbumMessage(62), [] {
             // The backup device is gone: the save fails.
             Main_GetArgs()->saveData->backupPresent = 0;
             // UP only moves the cursor to yes, and the stage after this one confirms it.
             test::PressOnce({ SIM_BUTTON_UP });
         },
            10 },
        { "yes", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "told", AlbumMessage(26), [] {
             std::printf("save failure told\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "reception again", Message(0), [] { std::printf("back at the reception\n"); }, 10 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(Options(false), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The order matters here: the failure has to be on screen before the reception returns, and
    // not merely at some point in the run.
    ExpectInOrder(child.output, { "save failure told\n", "back at the reception\n" });
}

TEST(GiftAlbum, NextCardWrapsAndStaysOnASingleCard)
{
    // Only index 1 holds a card. From 1 both directions come round to 1 again, and from the empty
    // index 2 a step forward wraps to 0, finds it empty and goes on to 1.
    const bool one[3] = { false, true, false };
    EXPECT_EQ(GiftAlbum_NextCard(one, 1, 1), 1u);
    EXPECT_EQ(GiftAlbum_NextCard(one, 1, -1), 1u);
    EXPECT_EQ(GiftAlbum_NextCard(one, 2, 1), 1u);
    // Cards at both ends: forward from 2 wraps to 0, and back from 0 wraps to 2.
    const bool ends[3] = { true, false, true };
    EXPECT_EQ(GiftAlbum_NextCard(ends, 2, 1), 0u);
    EXPECT_EQ(GiftAlbum_NextCard(ends, 0, -1), 2u);
    // With no card at all the search has to end and return the index it started from, rather than
    // go round forever.
    const bool none[3] = { false, false, false };
    EXPECT_EQ(GiftAlbum_NextCard(none, 2, 1), 2u);
}

TEST(GiftAlbum, ReceiversAreListedInJoinOrderNotByLinkId)
{
    // Marks an index that nobody has joined on.
    constexpr u32 kOut = GIFT_ALBUM_ABSENT;
    struct Case {
        const char *name;
        u32 join[GIFT_ALBUM_RECEIVERS];
        u32 order[GIFT_ALBUM_RECEIVERS];
    };
    // The join array holds a join number for each index, and the result lists zero-based indices
    // by rising join number. With { 2, out, 1, out } index 2 comes first, then 0, and the absent 1
    // and 3 follow in index order. Join numbers may have gaps, as 2 and 5 do, and each index
    // appears exactly once even when nobody has joined.
    const Case cases[] = {
        { "in link-id order", { 1, 2, 3, 4 }, { 0, 1, 2, 3 } },
        { "link id 3 joined first", { 2, kOut, 1, kOut }, { 2, 0, 1, 3 } },
        { "all in reverse", { 4, 3, 2, 1 }, { 3, 2, 1, 0 } },
        { "a gap left by one who left", { kOut, 5, kOut, 2 }, { 3, 1, 0, 2 } },
        { "nobody", { kOut, kOut, kOut, kOut }, { 0, 1, 2, 3 } },
    };
    for (const Case &c : cases) {
        u32 order[GIFT_ALBUM_RECEIVERS];
        GiftAlbum_OrderReceivers(c.join, order);
        // Both arrays are copied into vectors because comparing the bare arrays would compare
        // addresses.
        EXPECT_EQ(std::vector<u32>(order, order + GIFT_ALBUM_RECEIVERS),
            std::vector<u32>(c.order, c.order + GIFT_ALBUM_RECEIVERS))
            << c.name;
    }
}

TEST(GiftReception, WithoutTheFlagTheMenuKeepsContinueAndNewGame)
{
    test::TempDir dir;
    WriteGiftSave(false);
    std::vector<TitleStage> stages = ToMainMenu();
    // These are the same two keys that open the reception when the flag is set, so the flag is the
    // only difference from the other tests.
    stages.push_back({ "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 });
    stages.push_back({ "pick second", Always(), Press({ SIM_BUTTON_A }), 3 });
    // Waits until the main menu is gone, whatever took its place, and then prints whether that is
    // the reception. Waiting for a particular screen would tie the test to what the second entry
    // leads to.
    stages.push_back({ "not the gift", [] { return !test::IsShowing(MainMenuApp); }, [] {
                          std::printf("gift shown %d\n", test::IsShowing(GiftReception_ProcessTemplate) ? 1 : 0);
                      },
        30 });
    test::ChildResult child = test::RunTitleScript(Options(false), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("gift shown 0\n"), std::string::npos) << child.output;
}

// The stages from the main menu to the accept question of a slot-2 gift.
std::vector<TitleStage> ToSlot2Gift()
{
    // The reader is set from within the script, at the opening, so it is there before the
    // reception looks at its sources. With it in place the same three A presses that began the
    // search for a handheld in the first test lead to entry 4, the accept question.
    std::vector<TitleStage> stages = ToMainMenu([] { Slot2Gift_SetReader(&kSlot2); });
    const std::vector<TitleStage> rest = {
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 },
        { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "top menu", Message(0), Press({ SIM_BUTTON_A }), 10 },
        { "source menu", Message(1), Press({ SIM_BUTTON_A }), 10 },
        { "question", Message(2), Press({ SIM_BUTTON_A }), 10 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    return stages;
}

TEST(GiftReception, ASecondSlotGiftIsStoredSavedAndKeptAfterTheRestart)
{
    test::TempDir dir;
    WriteGiftSave(true);
    // The title has 17 letters, and the card stage below waits for exactly that many on the title
    // row. A change to the title needs the same change there.
    gSlot2Packet = test::MakeGiftPacket({ .kind = 4, .id = kGiftId,
        .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT,
        .title = "ReceivedCardTitle" });
    std::vector<TitleStage> stages = ToSlot2Gift();
    // The card stage alone ends in true, and the stages after it begin at the opening again,
    // because the key that closes the card restarts the game.
    const std::vector<TitleStage> rest = {
        { "accept", Message(4), Press({ SIM_BUTTON_A }), 10 },
        { "received", Message(8), [] {
             std::printf("received shown\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "card shown", [] { return test::IsShowing(GiftReception_ProcessTemplate) && CardTitleLetters() == 17; },
            [] {
                // The image is taken before the key, since the key ends this run of the game and
                // the card with it.
                test::CompareScreenWithGolden(__FILE__, "received_card.png");
                test::PressOnce({ SIM_BUTTON_A });
            },
            10, {}, true },
        { "opening after restart", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "title after restart", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu after restart", Showing(MainMenuApp), [] {
             // The block belongs to the game that came up after the restart, so what it holds was
             // read back from the save. The values expected are the received bit, one card, and a
             // gift of kind 4 in slot 0.
             GiftData *block = GiftData_FromSave(Main_GetArgs()->saveData);
             std::printf("received bit %u, card %u, gift kind %u\n", GiftData_IsReceived(block, kGiftId),
                 GiftData_HasCard(block), block->gifts[0].kind);
         } },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(Options(true), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "received shown\n", "golden received_card.png: 0\n",
        "received bit 1, card 1, gift kind 4\n" });
}

// The backup device gone before the accept: the failure is told (entry
// 26), no card is shown and no restart comes; save.bin is as it was.
TEST(GiftReception, AFailedGiftSaveIsToldAndLeavesTheFile)
{
    test::TempDir dir;
    WriteGiftSave(true);
    // Taken after the starting save is written and before the game runs, so that any byte the
    // failed save changes shows up in the comparison at the end.
    const std::vector<u8> before = test::ReadSaveFile();
    gSlot2Packet = test::MakeGiftPacket({ .kind = 4, .id = kGiftId,
        .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT });
    std::vector<TitleStage> stages = ToSlot2Gift();
    const std::vector<TitleStage> rest = {
        { "accept", Message(4), [] {
             // Cleared in the running game just before the key that accepts, so the gift passes
             // its checks and only the writing fails.
             Main_GetArgs()->saveData->backupPresent = 0;
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "told", Message(26), [] {
             std::printf("save failure told\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        // The key after the failure restarts without the card once more.
        { "no card", [] { return !test::IsShowing(GiftReception_ProcessTemplate) || MessageLetters() == 0; },
            [] { std::printf("left the reception\n"); }, 2 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(Options(false), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "save failure told\n", "left the reception\n" });
    // The whole file is compared, not just the gift block, so a save that stopped halfway would be
    // noticed too.
    EXPECT_EQ(test::ReadSaveFile(), before);
}

TEST(GiftReception, RefusedPacketsShowTheirMessageAndLeaveTheSave)
{
    struct Case {
        const char *name;
        GiftPacket packet;
        u32 message;
    };
    GiftPacket lying = test::MakeGiftPacket({ .id = 7 });
    // The builder puts the id in both the header and the card. Changing the header alone leaves 8
    // there against 7 in the card.
    lying.header.giftId = 8;
    // Each packet breaks one rule at its edge. Id 99 lies just below the ids let through for other
    // games' masks, 2048 is the first id past the 2,048 received bits numbered from 0, and 14 is
    // one above the highest kind.
    const Case cases[] = {
        { "not for this game", test::MakeGiftPacket({ .mask = 0x0004, .id = 99 }), 27 },
        { "header differs from its card", lying, 27 },
        { "id past the bits", test::MakeGiftPacket({ .id = 2048 }), 27 },
        { "kind out of range", test::MakeGiftPacket({ .kind = 14 }), 27 },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        WriteGiftSave(true);
        // The reader copies from this global when the game asks, so it has to hold the case's
        // packet before the script starts.
        gSlot2Packet = c.packet;
        std::vector<TitleStage> stages = ToSlot2Gift();
        // After a refusal the key leads back to the top menu and not to a restart, which the next
        // stage confirms.
        stages.push_back({ "refused", Message(c.message), [] {
                              GiftData *block = GiftData_FromSave(Main_GetArgs()->saveData);
                              std::printf("refused, card %u, gift kind %u\n", GiftData_HasCard(block),
                                  block->gifts[0].kind);
                              test::PressOnce({ SIM_BUTTON_A });
                          },
            10 });
        stages.push_back({ "top again", Message(0), [] { std::printf("top menu again\n"); }, 10 });
        test::ChildResult child = test::RunTitleScript(Options(false), stages);
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        ExpectInOrder(child.output, { "refused, card 0, gift kind 0\n", "top menu again\n" });
    }
}

} // namespace
