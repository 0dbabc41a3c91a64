// The start menu on a running home field: its masks, rows, cursor and
// icons, closing, the applications it opens (their stand-ins answer with
// the results a test sets) and saving.
#include "game/field/menu/start_menu.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/index_screen.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/records/signature_block.h"
#include "game/data/storage/party.h"
#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/berry_tag/berry_tag.h"
#include "game/mail/mail_args.h"
#include "game/mail/mail_host.h"
#include "game/menu_screens/options/options_screen.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/bag_keys.h"
#include "support/creature_builder.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/party_menu_data.h"
#include "support/mail_keys.h"
#include "support/phrase_input_keys.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/start_menu_data.h"

#include "game/treats/treat_case.h"
#include "support/treat_case_data.h"
#include "support/treat_feeding_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The party menu's closing states (its fade): a result written into its
// record then is the one the start menu reads.
constexpr u32 kPartyMenuClosing = 32;

// Species 1 evolves into kEvolved with this item, by the table written in WriteExtraData. The bag
// tests also use it as a plain item to give.
constexpr u16 kItem = 80;
constexpr u16 kEvolved = 2;
// Items given field-use rows here: 4 the bicycle, 1 the party menu for
// the item, 21 escapes (refused outside a dungeon); 137 is mail.
constexpr u16 kBicycleItem = 81;
constexpr u16 kCreatureItem = 82;
constexpr u16 kEscapeItem = 83;
// Mail designs count up from this item: 137 has design 0, and kMailItem + 2, which is 139, has
// design 2.
constexpr u16 kMailItem = 137;
constexpr u16 kTreatCaseItem = 84; // row 9: the treat feeding flow
constexpr u32 kHomeMap = 415;
// The byte changed for home is 415 * 24 + 22 + 1 = 9983: the header's row, then the bit field's
// offset, then its high byte.
constexpr u32 kHeaderRowBytes = 24;
constexpr u32 kHeaderBitsOffset = 22;
// Bit 12 of a little-endian 16-bit field is bit 12 - 8 = 4 of its second byte.
constexpr u8 kCyclingBitInHighByte = 1 << 4;

// Fixture for the menu on a live field. The three overrides add the menu's scripts, text banks and
// archives to what the base scene supplies; OpenMenu, Choose and Trace then drive the field frame
// by frame and turn what happens into a short list of event names.
class StartMenuTest : public test::SceneField {
protected:
    void EditTree(test::FieldDataTree &tree) override
    {
        test::AddStartMenuScripts(tree);
        // Home allows cycling (bit 12 of the header's bit field).
        tree.headerTable[kHomeMap * kHeaderRowBytes + kHeaderBitsOffset + 1] |= kCyclingBitInHighByte;
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        // std::map::merge moves only keys the target lacks, so where both sets have a bank of the
        // same number the start menu's stays.
        banks.merge(test::TreatCaseBanks());
        return banks;
    }
    void WriteExtraData() override
    {
        test::WriteStartMenuIconArchive();
        test::WriteTreatCaseGraphics();
        // Items can share a data member, so the archive's size is the highest member number in use
        // plus one and not the number of items.
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        // Every member starts as a plain record in pocket 0, so an item that no test cares about
        // can still be loaded.
        std::vector<test::Bytes> items(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
        const std::pair<u16, s32> rows[] = { { kBicycleItem, 4 }, { kCreatureItem, 1 }, { kEscapeItem, 21 },
            { kMailItem, 7 }, { kTreatCaseItem, 9 } };
        // Each row replaces the whole default record and does not merge with it: what is not
        // listed here falls back to ItemRecord's own defaults.
        for (const auto &[item, row] : rows) {
            items[ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, row } });
        }
        // Berries sit in their own pocket, the only one whose menu offers check tag.
        for (u32 berry = BERRY_TAG_FIRST_ITEM; berry < BERRY_TAG_FIRST_ITEM + BERRY_TAG_BERRIES; berry++) {
            items[ItemTable_GetValue(berry, ITEM_TABLE_DATA_MEMBER)]
                = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_BERRIES } });
        }
        test::WriteGameArchive(test::kSceneItemArchive, items);
        test::SpeciesFields fields;
        // The same record serves for all 500 species, so tests may use any number below that
        // without adding data.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
        std::vector<test::Bytes> evolutions(500, test::EvolutionMember({}));
        // Species 1 can reach kEvolved in two ways, by kItem or at level 5, which lets the
        // evolution test run both with one creature. The other species have no evolutions.
        evolutions[1] = test::EvolutionMember({ { 7, kItem, kEvolved }, { EVOLUTION_METHOD_LEVEL, 5, kEvolved } });
        test::WriteGameArchive(34, evolutions);
        // The evolution scene recomputes the stats and looks for moves.
        test::WriteGameArchive(3, { test::GrowthCurve({}) });
        // The learnsets are empty, so the evolution scene finds no move to teach and needs no keys
        // for it.
        test::WriteGameArchive(33, std::vector<test::Bytes>(500, test::LearnsetMember({})));
    }

    void SetUp() override
    {
        // Open comes first: vars_ belongs to the field's save and is used right after it.
        Open(test::PersonScene(), test::SceneTexts());
        // The ordinary menu: a starter chosen and the bag obtained.
        *VarsFlags_GetVarAddress(vars_, START_MENU_VAR_STARTER) = 1;
        // The index is not obtained here. A test that wants the index entry has to set that
        // itself, or the menu has six rows and starts with the party.
        VarsFlags_SetFlag(vars_, START_MENU_FLAG_BAG_OBTAINED);
    }

    void TearDown() override
    {
        // Closes a menu that a test left open before the base class takes the field down. Ten
        // tries bound the loop if the menu does not react to B.
        for (int i = 0; i < 10 && Menu() != nullptr; ++i) {
            Press(SIM_BUTTON_B);
        }
        SceneField::TearDown();
    }

    // The menu anywhere in the task chain (a save script runs as its child).
    StartMenu *Menu()
    {
        // Climbs from the running task through its parents and compares run functions, since env
        // is a StartMenu only for a task with this one.
        for (FieldTask *task = fieldSystem_->task; task != nullptr; task = task->parent) {
            if (task->function == StartMenu_RunTask) {
                return static_cast<StartMenu *>(task->env);
            }
        }
        return nullptr;
    }

    // X, then frames until the menu takes input.
    bool OpenMenu()
    {
        // The menu's task exists some frames before it reads keys, so this waits for state 1 and
        // not just for the task. False means it did not get there in ten frames.
        Press(SIM_BUTTON_X);
        for (int i = 0; i < 10 && (Menu() == nullptr || Menu()->state != 1); ++i) {
            Frame();
        }
        return Menu() != nullptr && Menu()->state == 1;
    }

    void AddCreature(u16 species)
    {
        // Only the species, the first two bytes of this block, is set; the rest stays as
        // PlainCreature has it. Creatures are appended, so the first call fills slot 0 and the
        // second slot 1.
        test::PlainCreature plain;
        plain.Put(test::PLAIN_A, 0, 2, species);
        const CreatureRecord creature = test::EncodeCreature(plain);
        Party_AddCreature(SaveData_GetParty(save_), &creature);
    }

    bool InMail() const
    {
        // The host is known by its main step. It stays the child while the mail's own screens come
        // and go, so this is also true between them.
        const Process *child = fieldSystem_->processBlock->childProcess;
        return child != nullptr && child->steps.main == MailHostApp.main;
    }

    static std::string AppName(const Process *process)
    {
        // No child gives an empty name, which the callers drop. A child that is not in the table
        // gives "other", so an unexpected application shows up in the events and does not vanish.
        if (process == nullptr) {
            return "";
        }
        const ProcessStep main = process->steps.main;
        const std::pair<const ProcessTemplate *, const char *> names[] = {
            { &PartyMenu_ProcessTemplate, "party" }, { &SummaryScreen_ProcessTemplate, "summary" },
            { &BagScreen_ProcessTemplate, "bag" }, { &TrainerCard_ProcessTemplate, "card" },
            { &OptionsScreen_ProcessTemplate, "options" }, { &MailHostApp, "mail" },
            { &IndexScreen_ProcessTemplate, "index" }, { &PhraseInput_ProcessTemplate, "phrase" },
            { &BerryTag_ProcessTemplate, "tag" }, { &TreatFeedingFlowApp, "feeding" },
        };
        for (const auto &[processTemplate, name] : names) {
            // Processes keep no name, so the function they run each frame identifies them. Two
            // templates sharing a main step would get the first one's name.
            if (processTemplate->main == main) {
                return name;
            }
        }
        return "other";
    }

    // The index's list page reads keys once no switch runs.
    static bool IndexTakesKeys(const Process *child)
    {
        // The child's main step is compared before the runner is looked at, so an app that is
        // running under another process does not count. Sub-state 0 means the page is not yet
        // ready for keys.
        IndexApp *app = IndexApp_GetRunning();
        if (child == nullptr || child->steps.main != IndexScreen_ProcessTemplate.main || app == nullptr
            || !IndexModuleRunner_IsRunning(app->runners[0]) || app->runners[0]->logicContext.subState == 0) {
            return false;
        }
        // One busy dispatcher on either screen is enough to hold the keys back.
        for (IndexRequestDispatcher *dispatcher : app->dispatchers) {
            if (IndexRequestDispatcher_IsBusy(dispatcher)) {
                return false;
            }
        }
        return true;
    }

    // Frames until the menu takes input again or is gone: "fade" for a
    // wipe while the map runs, each application's name, "menu" or "closed".
    std::vector<std::string> Trace(int limit = 120)
    {
        // The events come in the order they are first seen. If the limit runs out, the list ends
        // without "menu" or "closed", so a comparison with a full list fails instead of hanging.
        std::vector<std::string> events;
        // Called every frame with the present state, so empty names and repeats of the last event
        // are dropped: an application that runs for fifty frames is one event, while a fade before
        // it and one after it are two.
        auto add = [&](const std::string &event) {
            if (!event.empty() && (events.empty() || events.back() != event)) {
                events.push_back(event);
            }
        };
        bool leave = false;
        for (int i = 0; i < limit; ++i) {
            // A party menu, summary, card, options screen or index that runs
            // for real is left with B; the bag is driven to its choice.
            std::vector<SimButton> keys = bagKeys_.Next();
            // The bag's keys are fetched every frame and then replaced when mail or the phrase
            // input is running, so one driver at a time reaches the field.
            if (MailScreen_GetRunning() != nullptr || InMail()) {
                keys = mailKeys_.Next();
            } else if (test::PhraseKeys::IsRunning()) {
                keys = phraseKeys_.Next();
            }
            Frame(leave ? std::vector<SimButton> { SIM_BUTTON_B } : keys);
            // The main loop steps the blend fades (the index waits on them).
            BlendFade_Update();
            // Wipes count only while the map process runs. An application's own fades happen
            // without it and are not recorded.
            if (!ScreenWipe_IsDone() && FieldSystem_IsMapProcessRunning(fieldSystem_)) {
                add("fade");
            }
            const Process *child = fieldSystem_->processBlock->childProcess;
            add(AppName(child));
            // Turns false after each frame that pressed B, so the key is released for a frame
            // before it goes down again. Data must exist, as a press before that would be lost.
            leave = !leave && child != nullptr
                && (child->steps.main == PartyMenu_ProcessTemplate.main
                    || child->steps.main == SummaryScreen_ProcessTemplate.main
                    || child->steps.main == TrainerCard_ProcessTemplate.main
                    || child->steps.main == OptionsScreen_ProcessTemplate.main
                    || IndexTakesKeys(child))
                && child->data != nullptr;
            // Looked at after the child, so an application or fade seen in the menu's last frame
            // still comes before "closed".
            if (Menu() == nullptr) {
                add("closed");
                break;
            }
            // The menu is back only when it reads keys, the wipe is over and the map is active.
            // Any one of these alone can be true while the screen is still fading.
            if (Menu()->state == 1 && ScreenWipe_IsDone() && FieldSystem_IsMapActive(fieldSystem_)) {
                add("menu");
                break;
            }
        }
        return events;
    }

    // Opens the menu on the entry and chooses it.
    std::vector<std::string> Choose(u8 entry)
    {
        // The menu puts its cursor on the entry the field remembers, so setting it here saves the
        // key presses. The entry must be visible, or the cursor falls to row 0 and A opens
        // something else.
        fieldSystem_->startMenuCursor = entry;
        if (!OpenMenu()) {
            return { "no menu" };
        }
        Frame({ SIM_BUTTON_A });
        return Trace();
    }

    std::string Row(u32 row) { return std::to_string(Menu()->entries[row]); }

    // The real bag's answer: the item (added to the bag) and command chosen
    // once, B after that.
    void AnswerBag(u16 item, s32 command)
    {
        // A new BagKeys forgets what the last answer had already played. Item 0 stands for no
        // choice: nothing is added to the bag and it is closed with B.
        bagKeys_ = test::BagKeys {};
        bagKeys_.item = item;
        bagKeys_.command = command;
        if (item != 0) {
            Bag_TryAddItem(SaveData_GetBag(save_), item, 1, HEAP_ID_FIELD);
        }
    }

    // Key drivers for the applications that need more than B. Tests replace them before opening
    // the menu; left alone they play their defaults.
    test::BagKeys bagKeys_;
    test::PhraseKeys phraseKeys_;
    test::MailKeys mailKeys_;
};

using Events = std::vector<std::string>;

TEST_F(StartMenuTest, XOpensTheMenuOnTheRememberedEntryWithItsIcons)
{
    fieldSystem_->startMenuCursor = START_MENU_OPTIONS;
    ASSERT_TRUE(OpenMenu());
    StartMenu *menu = Menu();
    // A set bit hides its entry: 0x181 is bits 8, 7 and 0, so retire, the greeting and the index
    // are gone and entries 1 to 6 remain.
    EXPECT_EQ(menu->entryMask, 0x181u) << "no index yet";
    ASSERT_EQ(menu->count, 6);
    const u8 expected[] = { 1, 2, 3, 4, 5, 6 };
    EXPECT_TRUE(std::equal(expected, expected + 6, menu->entries));
    // Options is entry 5 but stands on row 4, because the hidden index moves each later entry up
    // by one.
    EXPECT_EQ(menu->cursorRow, 4);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu->choiceMenu), 4);
    EXPECT_EQ(Window_GetLeft(&menu->menuWindow), 20);
    EXPECT_EQ(Window_GetTop(&menu->menuWindow), 1);
    EXPECT_EQ(Window_GetWidth(&menu->menuWindow), 11);
    EXPECT_EQ(Window_GetHeight(&menu->menuWindow), 18);
    EXPECT_EQ(menu->choiceMenu->menuTemplate.wrap, 1) << "attribute 88";
    EXPECT_EQ(menu->choiceMenu->menuTemplate.extraRowSpacing, 8);
    ASSERT_TRUE(menu->iconsMade);
    ASSERT_NE(menu->cursorSprite, nullptr);
    // Sprite positions are fixed point with 12 fraction bits. Row 4 is 20 + 24 * 4 = 116 pixels,
    // times 4096.
    EXPECT_EQ(Sprite_GetPosition(menu->cursorSprite)->y, (20 + 24 * 4) * 4096);
    for (u32 row = 0; row < 6; ++row) {
        ASSERT_NE(menu->iconSprites[row], nullptr) << row;
        // Each entry owns three animations from 3 * entry on. Options starts at 15; as the
        // remembered row it shows 15 + 2 = 17, the idle one of a chosen icon, while the others
        // show their first.
        const u32 base = 3u * menu->entries[row];
        EXPECT_EQ(Sprite_GetAnimation(menu->iconSprites[row]), row == 4 ? base + 2 : base) << row;
    }
    EXPECT_TRUE(MapObject_HasStatus(Person(1), MAP_OBJECT_MOVEMENT_PAUSED)) << "objects stop while the menu lives";

    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(menu->cursorRow, 5);
    EXPECT_EQ(fieldSystem_->startMenuCursor, START_MENU_EXIT);
    // Leaving a row puts its icon back on its first animation, here 3 * 5 = 15.
    EXPECT_EQ(Sprite_GetAnimation(menu->iconSprites[4]), 15u);
    // The chosen icon is drawn one palette above the others, so the two rows differ by one after
    // the cursor has moved.
    EXPECT_EQ(Sprite_GetExplicitPalette(menu->iconSprites[5]), Sprite_GetExplicitPalette(menu->iconSprites[4]) + 1);
    for (int i = 0; i < 6; ++i) {
        Frame();
    }
    // Exit is entry 6, so its animations start at 18, and after the move's own animation it
    // settles on 18 + 2.
    EXPECT_EQ(Sprite_GetAnimation(menu->iconSprites[5]), 20u) << "chosen, then idle";
}

TEST_F(StartMenuTest, AHiddenRememberedEntryPutsTheCursorOnRowZero)
{
    // The index is not obtained, so the remembered entry has no row. The cursor falls back to row
    // 0, and the field's memory is rewritten to the entry found there.
    fieldSystem_->startMenuCursor = START_MENU_INDEX;
    ASSERT_TRUE(OpenMenu());
    EXPECT_EQ(Menu()->cursorRow, 0);
    EXPECT_EQ(fieldSystem_->startMenuCursor, START_MENU_PARTY);
}

TEST_F(StartMenuTest, BAndXCloseWithoutAFade)
{
    for (SimButton key : { SIM_BUTTON_B, SIM_BUTTON_X }) {
        ASSERT_TRUE(OpenMenu());
        Frame({ key });
        // A list with nothing but "closed" proves that no wipe ran while the map did.
        EXPECT_EQ(Trace(), (Events { "closed" })) << key;
        // The people paused when the menu opened have to move again, whichever key closed it.
        EXPECT_FALSE(MapObject_HasStatus(Person(1), MAP_OBJECT_MOVEMENT_PAUSED));
        // Lets the field settle with no key down before the next X.
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
    }
}

TEST_F(StartMenuTest, EachEntryOpensItsApplicationWithAFadeAndComesBackWithOne)
{
    // Without this the index entry would be hidden and the first case would open the party from
    // row 0.
    IndexProgress_SetObtained(SaveData_GetIndexProgress(save_));
    struct Case {
        u8 entry;
        const char *application;
    };
    for (const Case &c : { Case { START_MENU_INDEX, "index" }, Case { START_MENU_PARTY, "party" },
             Case { START_MENU_BAG, "bag" }, Case { START_MENU_TRAINER_CARD, "card" },
             Case { START_MENU_OPTIONS, "options" } }) {
        // The fade is there twice, once on the way out and once on the way back, because the
        // application's name stands between them and repeats are dropped only when adjacent.
        EXPECT_EQ(Choose(c.entry), (Events { "fade", c.application, "fade", "menu" })) << c.application;
        EXPECT_EQ(fieldSystem_->startMenuCursor, c.entry);
        // Coming back leaves the menu open. B and a trace to its end give the next case a field
        // without a menu.
        Press(SIM_BUTTON_B);
        Trace();
    }
}

TEST_F(StartMenuTest, TheCardScreenShowsTheBuiltOwnCardAndItsPolishIsSavedAfter)
{
    SignatureBlock *signature = SaveData_GetSignatureBlock(save_);
    // A known starting value for badge 3, so the card has something to show and the later change
    // can be told apart from it.
    SignatureBlock_SetBadgeValue(signature, 3, 20);
    fieldSystem_->startMenuCursor = START_MENU_TRAINER_CARD;
    ASSERT_TRUE(OpenMenu());
    Frame({ SIM_BUTTON_A });
    std::vector<u8> shown;
    std::vector<u8> expected;
    for (int i = 0; i < 120 && shown.empty(); ++i) {
        Frame();
        const Process *child = fieldSystem_->processBlock->childProcess;
        // Frames of the fade have no child, so the loop goes on until the card is the one running.
        if (AppName(child) != "card") {
            continue;
        }
        auto *record = static_cast<TrainerCardRecord *>(child->args);
        ASSERT_NE(record, nullptr) << "the screen is given the card record";
        const auto *bytes = reinterpret_cast<const u8 *>(record);
        // The bytes are copied at once, as the record is changed a few lines below and does not
        // outlive the screen.
        shown.assign(bytes, bytes + TRAINER_CARD_RECORD_SIZE);
        TrainerCardRecord built {};
        // A second record is built from the same field and compared byte for byte, so any
        // difference in how the menu calls the builder shows up.
        TrainerCard_Build(1, 1, 0, TRAINER_CARD_NO_APPEARANCE, fieldSystem_, &built);
        const auto *builtBytes = reinterpret_cast<const u8 *>(&built);
        expected.assign(builtBytes, builtBytes + TRAINER_CARD_RECORD_SIZE);
        record->badges[3] = 281; // polished on the card
    }
    ASSERT_EQ(shown.size(), TRAINER_CARD_RECORD_SIZE);
    EXPECT_EQ(shown, expected);
    // The flags are in byte 4. Masking with both and comparing with both means neither may be
    // missing, while other bits are ignored.
    EXPECT_EQ(shown[4] & (TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_LIVE_TIME),
        TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_LIVE_TIME) << "the own card, with its live play time";
    // The loop above stopped with the card already running, so the trace begins with it and not
    // with the fade out.
    EXPECT_EQ(Trace(), (Events { "card", "fade", "menu" }));
    // The card counts in finer steps than the save: 281 comes back as 140, half of it rounded
    // down.
    EXPECT_EQ(SignatureBlock_GetBadgeValue(signature, 3), 140u) << "the polish went back to the save";
}

TEST_F(StartMenuTest, ARubOnTheCardFromTheMenuRaisesBadgeZeroAndBSavesIt)
{
    // The touch samples come over this channel, so it is started before the input system is set
    // up.
    test::StartPxiChannel(); // the touch panel
    Input_Init();
    SignatureBlock *signature = SaveData_GetSignatureBlock(save_);
    // One below the value expected at the end, so a single rub is enough to see a change in the
    // save.
    SignatureBlock_SetBadgeValue(signature, 0, 99);
    // A badge that is not owned is not shown, and a rub on it would have nothing to polish.
    TrainerInfo_SetBadge(SaveData_GetTrainerInfo(save_), 0);
    fieldSystem_->startMenuCursor = START_MENU_TRAINER_CARD;
    ASSERT_TRUE(OpenMenu());
    Frame({ SIM_BUTTON_A });
    // Looks the child up again on each call, since the screen appears after the fade and is gone
    // after closing. Null means it is not there at the moment.
    auto card = [&]() -> TrainerCardScreen * {
        const Process *child = fieldSystem_->processBlock->childProcess;
        return AppName(child) == "card" ? static_cast<TrainerCardScreen *>(child->data) : nullptr;
    };
    for (int i = 0; i < 120 && (card() == nullptr || card()->state != TRAINER_CARD_STATE_INPUT); ++i) {
        Frame();
    }
    ASSERT_NE(card(), nullptr);
    ASSERT_EQ(card()->badges.looks[0].shown, 1) << "badge 0 is owned";
    // The lid button, then the lid's run.
    test::SetTouch(130, 160, 1);
    Frame();
    test::SetTouch(0, 0, 0);
    // The card leaves its input state while the lid moves, so coming back to that state means the
    // lid is fully open.
    for (int i = 0; i < 60 && card()->state != TRAINER_CARD_STATE_INPUT; ++i) {
        Frame();
    }
    ASSERT_EQ(card()->lidOpen, 1);
    // Two touches ten pixels apart in successive frames make a stroke. A finger resting on one
    // point would not be a rub.
    for (const u16 x : { 40, 50 }) {
        test::SetTouch(x, 60, 1);
        Frame();
    }
    // The finger is lifted and a frame run before B, so the card has finished with the stroke when
    // the trace begins to close it.
    test::SetTouch(0, 0, 0);
    Frame();
    EXPECT_EQ(card()->badges.looks[0].paletteRow, 2) << "level 1";
    EXPECT_EQ(Trace(), (Events { "card", "fade", "menu" }));
    EXPECT_EQ(SignatureBlock_GetBadgeValue(signature, 0), 100u) << "block 19 holds the new polish";
}

TEST_F(StartMenuTest, TheCardsBackShowsTheSavedSignaturePixelForPixel)
{
    u8 *bitmap = SaveData_GetSignatureBlock(save_)->bitmap;
    for (u32 i = 0; i < SIGNATURE_BITMAP_SIZE; i++) {
        // Neighbouring bytes differ and the pattern repeats only after 256 bytes: it starts 11,
        // 48, 85. A row or tile read from the wrong place would therefore not match.
        bitmap[i] = static_cast<u8>(i * 37 + 11);
    }
    fieldSystem_->startMenuCursor = START_MENU_TRAINER_CARD;
    ASSERT_TRUE(OpenMenu());
    Frame({ SIM_BUTTON_A });
    auto card = [&]() -> TrainerCardScreen * {
        const Process *child = fieldSystem_->processBlock->childProcess;
        return AppName(child) == "card" ? static_cast<TrainerCardScreen *>(child->data) : nullptr;
    };
    for (int i = 0; i < 120 && (card() == nullptr || card()->state != TRAINER_CARD_STATE_INPUT); ++i) {
        Frame();
    }
    ASSERT_NE(card(), nullptr);
    // A turns the card over. It is out of its input state while it turns, so the loop below waits
    // for that state again.
    Press(SIM_BUTTON_A);
    for (int i = 0; i < 60 && card()->state != TRAINER_CARD_STATE_INPUT; ++i) {
        Frame();
    }
    ASSERT_EQ(card()->side, 1);
    for (u32 y = 0; y < TRAINER_CARD_SIGNATURE_HEIGHT; y++) {
        for (u32 x = 0; x < TRAINER_CARD_SIGNATURE_WIDTH; x++) {
            // The bitmap is stored as 8 by 8 tiles of eight bytes, 24 tiles to a row, lowest bit
            // leftmost. Pixel (10, 9) is in tile 24 + 1 = 25, so it is bit 2 of byte 25 * 8 + 1 =
            // 201.
            const u8 byte = bitmap[(y / 8 * 24 + x / 8) * 8 + y % 8];
            ASSERT_EQ(TrainerCard_SignaturePixel(card()->signature, x, y), (byte >> (x % 8)) & 1) << x << "," << y;
        }
    }
    EXPECT_EQ(Trace(), (Events { "card", "fade", "menu" }));
}

TEST_F(StartMenuTest, TheOptionsFromTheMenuKeepOnYesAndPutBackOnNo)
{
    Options *options = SaveData_GetOptions(save_);
    // Start values chosen so that both settings change in the first case, where yes is answered.
    Options_SetTextSpeed(options, 1);
    Options_SetFrame(options, 0);
    struct Case {
        bool keep;
        u32 textSpeed;
        u32 frame;
    };
    // The first case goes from speed 1 and frame 0 to 2 and 19 and keeps them. The second starts
    // from there, changes to 1 and 0, answers no and must find 2 and 19 again, which is why both
    // expect the same numbers.
    for (const Case &c : { Case { true, 2, 19 }, Case { false, 2, 19 } }) {
        fieldSystem_->startMenuCursor = START_MENU_OPTIONS;
        ASSERT_TRUE(OpenMenu());
        Frame({ SIM_BUTTON_A });
        // Null until the options screen is the child and has its data, so the wait below can test
        // it before reading the state.
        auto screen = [&]() -> OptionsScreen * {
            const Process *child = fieldSystem_->processBlock->childProcess;
            return AppName(child) == "options" ? static_cast<OptionsScreen *>(child->data) : nullptr;
        };
        for (int i = 0; i < 120 && (screen() == nullptr || screen()->state != 2); ++i) {
            Frame();
        }
        ASSERT_NE(screen(), nullptr);
        const u32 speedBefore = Options_GetTextSpeed(options);
        const u32 frameBefore = Options_GetFrame(options);
        // The direction depends on the present speed, so the setting changes in both cases: 1 goes
        // up to 2, and 2 goes down to 1.
        Press(Options_GetTextSpeed(options) == 1 ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT);
        EXPECT_EQ(Options_GetTextSpeed(options), speedBefore == 1 ? 2u : 1u) << "previewed at once";
        // The screen opens on the text speed row, and two steps up from there lead to the frame
        // row.
        Press(SIM_BUTTON_UP);
        Press(SIM_BUTTON_UP);
        EXPECT_EQ(screen()->row, OPTIONS_ROW_FRAME);
        // Frames wrap: left of 0 is 19 and right of 19 is 0, so one press moves between the two
        // ends.
        Press(frameBefore == 0 ? SIM_BUTTON_LEFT : SIM_BUTTON_RIGHT);
        EXPECT_EQ(screen()->shownFrame, frameBefore == 0 ? 19 : 0) << "the message box's frame changes at once";
        Press(SIM_BUTTON_B);
        // State 5 is the question whether to keep the changes. Answering earlier would send the
        // keys to the rows instead.
        for (int i = 0; i < 10 && screen()->state != 5; ++i) {
            Frame();
        }
        // The question starts on yes, so no needs one step down first.
        if (!c.keep) {
            Press(SIM_BUTTON_DOWN);
        }
        Frame({ SIM_BUTTON_A });
        EXPECT_EQ(Trace(), (Events { "options", "fade", "menu" }));
        EXPECT_EQ(Options_GetTextSpeed(options), c.textSpeed);
        EXPECT_EQ(Options_GetFrame(options), c.frame);
        Press(SIM_BUTTON_B);
        Trace();
    }
}

TEST_F(StartMenuTest, TheGreetingOfTheUnionRoomMenuEndsAfterASentence)
{
    fieldSystem_->startMenuCursor = START_MENU_GREETING;
    // This menu is opened by a direct call and not with X, so OpenMenu is not used and a few
    // frames are run by hand.
    StartMenu_OpenUnionRoom(fieldSystem_);
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    ASSERT_NE(Menu(), nullptr);
    // The greeting takes the first row here, ahead of the ordinary entries.
    EXPECT_EQ(Menu()->entries[0], START_MENU_GREETING);
    EXPECT_EQ(Menu()->unionMenu, 1u);
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(Trace(), (Events { "fade", "phrase", "fade", "menu" })) << "cancelled: the menu again";
    Press(SIM_BUTTON_B);
    Trace();

    // The next template (this tree's templates have no words), confirmed.
    phraseKeys_.SetKeys(test::Concat({ { SIM_BUTTON_RIGHT }, test::PhraseConfirmKeys() }));
    fieldSystem_->startMenuCursor = START_MENU_GREETING;
    StartMenu_OpenUnionRoom(fieldSystem_);
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    Frame({ SIM_BUTTON_A });
    // A finished sentence leaves the menu with nothing more to do, so the trace ends in "closed"
    // where the cancelled one ended in "menu".
    EXPECT_EQ(Trace(), (Events { "fade", "phrase", "fade", "closed" })) << "a sentence: the menu ends";
}

TEST_F(StartMenuTest, PartyResultsLeadOnByTheirTable)
{
    StartMenu_SetFieldMoveUses(nullptr, nullptr); // the field moves' own tests run them
    // Two creatures, so the party is not the special case of a single one.
    AddCreature(1);
    AddCreature(1);
    struct Case {
        u8 action;
        Events events;
    };
    // Each row gives the result left in the party menu's record and where the start menu goes from
    // there. 99 is in no table and has to end like 0, back at the menu, without opening anything.
    const Case cases[] = {
        { 0, { "fade", "party", "fade", "menu" } },
        { 1, { "fade", "party", "summary", "party", "fade", "menu" } },
        { 3, { "fade", "party", "bag", "fade", "menu" } },
        { 7, { "fade", "party", "mail", "party", "fade", "menu" } },
        { 10, { "fade", "party", "bag", "fade", "menu" } },
        { 11, { "fade", "party", "fade", "menu" } }, // no field-move service
        { 99, { "fade", "party", "fade", "menu" } },
    };
    for (const Case &c : cases) {
        // B closes the menu; the result is written into its record as it
        // fades out, once (a reopened menu is only closed).
        fieldSystem_->startMenuCursor = START_MENU_PARTY;
        ASSERT_TRUE(OpenMenu());
        Frame({ SIM_BUTTON_A });
        std::vector<std::string> events;
        bool leave = false;
        bool written = false;
        // Trace cannot be used here, because the result has to be put into the record in the
        // middle of the run. The loop collects the same events by the same rules.
        for (int i = 0; i < 200; ++i) {
            // The summary and the menu reopened after it or the mail run for
            // real; the bag is closed with B.
            std::vector<SimButton> keys = bagKeys_.Next();
            if (MailScreen_GetRunning() != nullptr || InMail()) {
                keys = mailKeys_.Next();
            } else if (test::PhraseKeys::IsRunning()) {
                keys = phraseKeys_.Next();
            }
            Frame(leave ? std::vector<SimButton> { SIM_BUTTON_B } : keys);
            const Process *child = fieldSystem_->processBlock->childProcess;
            leave = !leave && child != nullptr
                && (child->steps.main == PartyMenu_ProcessTemplate.main
                    || child->steps.main == SummaryScreen_ProcessTemplate.main
                    || child->steps.main == TrainerCard_ProcessTemplate.main
                    || child->steps.main == OptionsScreen_ProcessTemplate.main
                    || IndexTakesKeys(child))
                && child->data != nullptr;
            // The result goes in while the party menu fades out: its own code has set its answer
            // by then, and the start menu has not read it yet. Written once, so a party menu that
            // is opened again keeps its own result and the chain can end.
            if (!written && child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main
                && child->data != nullptr && child->subState >= kPartyMenuClosing) {
                static_cast<PartyMenuArgs *>(child->args)->resultAction = c.action;
                if (c.action == 7) {
                    // Reading needs a creature: the first one, not the B that closed.
                    static_cast<PartyMenu *>(child->data)->cursor = 0;
                }
                written = true;
            }
            const std::string app = AppName(fieldSystem_->processBlock->childProcess);
            if (!ScreenWipe_IsDone() && FieldSystem_IsMapProcessRunning(fieldSystem_)) {
                if (events.empty() || events.back() != "fade") {
                    events.push_back("fade");
                }
            }
            if (!app.empty() && (events.empty() || events.back() != app)) {
                events.push_back(app);
            }
            if (Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone() && FieldSystem_IsMapActive(fieldSystem_)) {
                events.push_back("menu");
                break;
            }
        }
        EXPECT_EQ(events, c.events) << int(c.action);
        Press(SIM_BUTTON_B);
        Trace();
    }
}

// Party result 6 with a mail item from the field's party menu: the mail
// host writes a mail (line 0, the next template, finished), the creature
// gets it, the party menu comes back in mode 11 to attach the item, then
// the bag.
TEST_F(StartMenuTest, AMailWrittenFromThePartyMenuGoesToTheCreature)
{
    // One creature in slot 0, which is the one that receives the mail.
    AddCreature(1);
    mailKeys_ = test::MailKeys(test::Concat({ test::MailEditLineKeys(0), test::MailFinishKeys() }),
        test::Concat({ { SIM_BUTTON_RIGHT }, test::PhraseConfirmKeys() }));
    fieldSystem_->startMenuCursor = START_MENU_PARTY;
    ASSERT_TRUE(OpenMenu());
    Frame({ SIM_BUTTON_A });
    Events events;
    bool written = false;
    u8 reopenedMode = 0;
    // Writing a mail passes through several screens, so the limit is far above that of the other
    // loops.
    for (int i = 0; i < 3000; ++i) {
        const Process *child = fieldSystem_->processBlock->childProcess;
        std::vector<SimButton> keys = bagKeys_.Next();
        if (InMail()) {
            keys = mailKeys_.Next();
        } else if (child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main && child->data != nullptr
            && i % 2 == 0) {
            keys = { SIM_BUTTON_B };
        }
        Frame(keys);
        child = fieldSystem_->processBlock->childProcess;
        const std::string app = AppName(child);
        // Makes the fading party menu answer with result 6, a mail item and slot 0, as if a mail
        // had just been given to the first creature.
        if (!written && app == "party" && child->data != nullptr && child->subState >= kPartyMenuClosing) {
            auto *args = static_cast<PartyMenuArgs *>(child->args);
            args->resultAction = 6;
            args->item = kMailItem + 2;
            static_cast<PartyMenu *>(child->data)->cursor = 0;
            written = true;
        }
        // The size is read before this frame's name is added. With "party" and "mail" it is 2, so
        // the mode is taken from the second frame of the reopened menu on, when the list holds
        // three names.
        if (app == "party" && written && events.size() > 2) {
            reopenedMode = static_cast<const PartyMenuArgs *>(child->args)->mode;
        }
        if (!app.empty() && (events.empty() || events.back() != app)) {
            events.push_back(app);
        }
        if (Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone() && FieldSystem_IsMapActive(fieldSystem_)) {
            break;
        }
    }
    // This loop records applications but no fades, so the list is shorter than a trace of the same
    // path.
    EXPECT_EQ(events, (Events { "party", "mail", "party", "bag" }));
    EXPECT_EQ(reopenedMode, PARTY_MENU_MODE_MAIL_GIVEN_FROM_BAG);
    Mail held {};
    Creature_GetValue(Party_GetCreature(SaveData_GetParty(save_), 0), CREATURE_VALUE_MAIL, &held);
    // The design is the item's distance from the first mail item: 139 - 137 = 2.
    EXPECT_EQ(held.design, 2) << "the design of item 139";
    EXPECT_EQ(held.sentences[0].kind, 3);
    // One step right in the phrase input moved from template 0 to template 1.
    EXPECT_EQ(held.sentences[0].templateId, 1);
}

TEST_F(StartMenuTest, BagExitsLeadOnByTheirTable)
{
    AddCreature(1);
    struct Case {
        const char *name;
        u16 item;
        s32 command;
        Events events;
    };
    // The item and command tell the bag's key driver what to choose. Item 0 with -1 chooses
    // nothing, so that case goes straight to B.
    const Case cases[] = {
        // The party screen of mode 9 without a result goes back to the bag.
        { "give", kItem, BAG_COMMAND_GIVE, { "fade", "bag", "party", "bag", "fade", "menu" } },
        { "closed with B", 0, -1, { "fade", "bag", "fade", "menu" } },
        { "the item menu cancelled, then B", kItem, BAG_COMMAND_CANCEL, { "fade", "bag", "fade", "menu" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnswerBag(c.item, c.command);
        EXPECT_EQ(Choose(START_MENU_BAG), c.events);
        Press(SIM_BUTTON_B);
        Trace();
    }
}

TEST_F(StartMenuTest, CheckingATagOpensTheViewerWhosePageTheBagReopensOn)
{
    // Berries 2 and 5 are not neighbours, so the viewer has to skip the ones not held and a step
    // of one would be noticed.
    constexpr u16 kFirst = BERRY_TAG_FIRST_ITEM + 2;
    constexpr u16 kSecond = BERRY_TAG_FIRST_ITEM + 5;
    // Added directly, because AnswerBag adds just the berry it is going to choose.
    Bag_TryAddItem(SaveData_GetBag(save_), kSecond, 3, HEAP_ID_FIELD);
    AnswerBag(kFirst, BAG_COMMAND_CHECK_TAG);
    fieldSystem_->startMenuCursor = START_MENU_BAG;
    ASSERT_TRUE(OpenMenu());
    Frame({ SIM_BUTTON_A });
    // Nothing in the trace closes the tag viewer, so it runs to the limit and returns with the
    // viewer still open. That is wanted: the checks below read its record.
    const Events opened = Trace(600);
    ASSERT_GE(opened.size(), 3u) << ::testing::PrintToString(opened);
    EXPECT_EQ(opened[1], "bag");
    EXPECT_EQ(opened.back(), "tag");
    const Process *child = fieldSystem_->processBlock->childProcess;
    ASSERT_NE(child, nullptr);
    auto *args = static_cast<const BerryTagArgs *>(child->args);
    // The viewer counts berries from 0, so the item's offset from the first berry is the expected
    // value.
    EXPECT_EQ(args->current, 2);
    EXPECT_TRUE(BerryTagArgs_IsBerryHeld(args, 5));
    EXPECT_EQ(args->entryCount, 2 + 3) << "held kinds + 3";
    EXPECT_EQ(args->cursorRow, 1) << "the first berry's row, below the header";
    Frame({ SIM_BUTTON_DOWN });
    // Gives the viewer time to change its page before the record is read again.
    for (int i = 0; i < 12; i++) {
        Frame();
    }
    // Down went from berry 2 to berry 5, the next one held. The record is the same one as before,
    // so the viewer writes its position back into it.
    EXPECT_EQ(args->current, 5);
    Press(SIM_BUTTON_B);
    std::vector<std::string> seen;
    bool bagOnSecond = false;
    for (int i = 0; i < 120 && !bagOnSecond; i++) {
        Frame();
        BagApp *bag = BagApp_GetRunning();
        if (bag != nullptr && bag->state == BAG_APP_STATE_LIST) {
            const BagPocketEntry &pocket = bag->args->pockets[bag->args->currentEntry];
            // The row in the whole list is the cursor's row on the screen plus the scroll. Row 0
            // is the header, so row 2 is slots[1].
            const u32 row = pocket.cursorRow + pocket.scroll;
            bagOnSecond = pocket.pocket == BAG_POCKET_BERRIES && row >= 1 && pocket.slots[row - 1].item == kSecond;
        }
    }
    EXPECT_TRUE(bagOnSecond) << "the bag reopens on the berry last viewed";
    // Neither value can be right, so a call that leaves the two variables alone fails the checks.
    u8 row = 9, scroll = 9;
    BagCursor_GetPocketPosition(fieldSystem_->bagCursor, BAG_POCKET_BERRIES, &row, &scroll);
    // The second berry is on row 2, below the header and the first berry, and both fit without
    // scrolling.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(scroll, 0);
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Trace().back(), "menu");
}

TEST_F(StartMenuTest, UsingTheBicycleFromTheBagMountsItOnceTheMapIsBack)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem_);
    // The form is checked first, since the same item mounts or dismounts depending on it.
    ASSERT_EQ(PlayerAvatar_GetForm(avatar), PLAYER_FORM_WALKING);
    AnswerBag(kBicycleItem, BAG_COMMAND_USE);
    EXPECT_EQ(Choose(START_MENU_BAG), (Events { "fade", "bag", "fade", "closed" }))
        << "the map fades back in, then the menu's task becomes the use";
    // The menu is gone, but its task goes on as the use of the bicycle. The form is right only
    // after that task has ended.
    for (int i = 0; i < 20 && FieldSystem_HasTask(fieldSystem_); ++i) {
        Frame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(PlayerAvatar_GetForm(avatar), PLAYER_FORM_CYCLING);
    EXPECT_FALSE(MapObject_HasStatus(Person(1), MAP_OBJECT_MOVEMENT_PAUSED)) << "the use ends with the objects free";

    // Again from the bag while riding: off.
    AnswerBag(kBicycleItem, BAG_COMMAND_USE);
    // The same keys and events as before. Only the avatar's form decides that this use gets off.
    EXPECT_EQ(Choose(START_MENU_BAG), (Events { "fade", "bag", "fade", "closed" }));
    for (int i = 0; i < 20 && FieldSystem_HasTask(fieldSystem_); ++i) {
        Frame();
    }
    EXPECT_EQ(PlayerAvatar_GetForm(avatar), PLAYER_FORM_WALKING);
}

TEST_F(StartMenuTest, BagUsesThatOpenAnApplicationComeBackThroughTheBag)
{
    AddCreature(1);
    struct Case {
        const char *name;
        u16 item;
        Events events;
    };
    // Covers an item with its own screen, one that needs a creature and one that is refused. The
    // refused one opens no application, so it looks like a bag closed with B.
    const Case cases[] = {
        { "mail read from the bag", kMailItem, { "fade", "bag", "mail", "bag", "fade", "menu" } },
        // The party menu without a result goes back to the bag (mode 5).
        { "an item used on a creature", kCreatureItem, { "fade", "bag", "party", "bag", "fade", "menu" } },
        { "escape refused outside a dungeon", kEscapeItem, { "fade", "bag", "fade", "menu" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnswerBag(c.item, BAG_COMMAND_USE);
        fieldSystem_->startMenuCursor = START_MENU_BAG;
        ASSERT_TRUE(OpenMenu());
        Frame({ SIM_BUTTON_A });
        Events events;
        bool sawArgs = false;
        bool leave = false;
        // Its own loop and not a trace, because the records given to the applications are checked
        // while they run.
        for (int i = 0; i < 200; ++i) {
            // The party menu waits on its item's target: B leaves it.
            std::vector<SimButton> keys = bagKeys_.Next();
            if (MailScreen_GetRunning() != nullptr || InMail()) {
                keys = mailKeys_.Next();
            } else if (test::PhraseKeys::IsRunning()) {
                keys = phraseKeys_.Next();
            }
            Frame(leave ? std::vector<SimButton> { SIM_BUTTON_B } : keys);
            const Process *child = fieldSystem_->processBlock->childProcess;
            const std::string app = AppName(child);
            // Sub-state 4 is where the party menu waits for a target. B is held back until then
            // and is released every other frame.
            leave = !leave && app == "party" && child->data != nullptr && child->subState == 4;
            if (app == "mail") {
                const auto *args = static_cast<const MailArgs *>(child->args);
                EXPECT_EQ(args->mode, MAIL_MODE_READ);
                // The item is the first mail, so the expected design is 137 - 137 = 0.
                EXPECT_EQ(args->mail->design, kMailItem - 137) << "an empty mail of the item's design";
                sawArgs = true;
            }
            if (app == "party") {
                const auto *args = static_cast<const PartyMenuArgs *>(child->args);
                EXPECT_EQ(args->mode, PARTY_MENU_MODE_FOR_ITEM);
                EXPECT_EQ(args->item, kCreatureItem);
                EXPECT_EQ(args->ruleBytes[0], 0) << "the slot the bag was opened for: none";
                EXPECT_EQ(args->fieldSystem, fieldSystem_);
                EXPECT_NE(args->tvData, nullptr);
                sawArgs = true;
            }
            if (!ScreenWipe_IsDone() && FieldSystem_IsMapProcessRunning(fieldSystem_)
                && (events.empty() || events.back() != "fade")) {
                events.push_back("fade");
            }
            if (!app.empty() && (events.empty() || events.back() != app)) {
                events.push_back(app);
            }
            if (Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone() && FieldSystem_IsMapActive(fieldSystem_)) {
                events.push_back("menu");
                break;
            }
        }
        EXPECT_EQ(events, c.events);
        // Makes sure the checks inside the loop really ran for the mail and the creature item, and
        // that no record was seen for the refused one.
        EXPECT_EQ(sawArgs, c.item != kEscapeItem);
        Press(SIM_BUTTON_B);
        Trace();
    }
    EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), kEscapeItem, HEAP_ID_FIELD), 1u) << "a refused item stays";
}

// The treat case item from the bag and on Y: the feeding flow runs with a
// record made on heap 11 and freed once it ends; a fed and a discarded
// treat leave the case and the creature's conditions rise.
TEST_F(StartMenuTest, TheTreatCaseFromTheBagOrOnYFeedsATreatAndComesBack)
{
    test::PlainCreature plain;
    plain.Put(test::PLAIN_A, 0, 2, 1);
    const CreatureRecord creature = test::EncodeCreature(plain);
    Party_AddCreature(SaveData_GetParty(save_), &creature);
    // Points into the save's party, so the two readers below see what feeding does to the creature
    // and not a copy from before.
    const CreatureRecord *fed = Party_GetCreature(SaveData_GetParty(save_), 0);
    const auto sweet = [&] { return Creature_GetValue(fed, CREATURE_VALUE_CONTEST_FIRST + 2, nullptr); };
    const auto friendship = [&] { return Creature_GetValue(fed, CREATURE_VALUE_FRIENDSHIP, nullptr); };
    struct Case {
        const char *name;
        bool fromBag;
        Events events;
    };
    // From the bag the flow returns to the bag and the menu. With Y no menu was ever open, so the
    // last event is the field itself.
    const Case cases[] = {
        { "from the bag", true, { "fade", "bag", "feeding", "bag", "fade", "menu" } },
        { "on Y", false, { "fade", "feeding", "fade", "field" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case is filled again for each run with kinds 0, 6 and 12. The last is the newest and
        // the one fed; its third flavour is 8, which raises the condition read by sweet. Kind 0 is
        // the oldest and is discarded, so kind 6 is left.
        test::WriteTreats(SaveData_GetTreatCase(save_),
            { test::MakeTreat(0, { 10, 0, 0, 0, 0 }, 5), test::MakeTreat(6, { 0, 12, 0, 0, 0 }, 7),
                test::MakeTreat(12, { 0, 0, 8, 0, 3 }, 9) });
        const u32 sweetBefore = sweet();
        const u32 friendshipBefore = friendship();
        // Taken with no menu open, so it can be compared at the end when the menu is closed again.
        const u32 fieldFree = Heap_GetFreeSize(HEAP_ID_FIELD);
        if (c.fromBag) {
            AnswerBag(kTreatCaseItem, BAG_COMMAND_USE);
            fieldSystem_->startMenuCursor = START_MENU_BAG;
            ASSERT_TRUE(OpenMenu());
            Frame({ SIM_BUTTON_A });
        } else {
            Bag_TryAddItem(SaveData_GetBag(save_), kTreatCaseItem, 1, HEAP_ID_FIELD);
            // Y uses the registered item, so having it in the bag is not enough.
            Bag_SetRegisteredItem(SaveData_GetBag(save_), kTreatCaseItem);
            Frame({ SIM_BUTTON_Y });
        }
        // The newest treat is fed to the first creature; then the oldest
        // is discarded and the case closed.
        test::TreatFeedingKeys feeding(std::vector<std::vector<SimButton>> {
            { SIM_BUTTON_A, SIM_BUTTON_A },
            { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A } });
        Events events;
        bool sawRecord = false;
        for (int i = 0; i < 1500; ++i) {
            const Process *child = fieldSystem_->processBlock->childProcess;
            const std::string app = AppName(child);
            // The record is checked once, when the feeding flow is first seen as the child and
            // before any of its treats are used up.
            if (app == "feeding" && !sawRecord) {
                const auto *args = static_cast<const TreatCaseArgs *>(child->args);
                EXPECT_EQ(args->count, 3);
                EXPECT_EQ(args->filter, TREAT_CASE_ALL_FLAVOURS);
                EXPECT_LT(Heap_GetFreeSize(HEAP_ID_FIELD), fieldFree) << "the record is on heap 11";
                sawRecord = true;
            }
            // The keys depend on which part of the flow is on the screen, so the driver is given
            // the child process as it was before this frame.
            Frame(app == "feeding" ? feeding.Next(child) : bagKeys_.Next());
            if (!ScreenWipe_IsDone() && FieldSystem_IsMapProcessRunning(fieldSystem_)
                && (events.empty() || events.back() != "fade")) {
                events.push_back("fade");
            }
            const std::string now = AppName(fieldSystem_->processBlock->childProcess);
            if (!now.empty() && (events.empty() || events.back() != now)) {
                events.push_back(now);
            }
            if (c.fromBag && Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone()
                && FieldSystem_IsMapActive(fieldSystem_)) {
                events.push_back("menu");
                break;
            }
            // Before the fade starts, the field also has no task and no wipe. Asking for more than
            // two events (fade, feeding, fade) keeps the loop from ending there.
            if (!c.fromBag && events.size() > 2 && fieldSystem_->task == nullptr && ScreenWipe_IsDone()
                && FieldSystem_IsMapActive(fieldSystem_)) {
                events.push_back("field");
                break;
            }
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(feeding.Seen(),
            (Events { "case", "party", "summary confirms", "scene", "summary shows", "case" }));
        // Three treats, one fed and one discarded, leave one.
        EXPECT_EQ(TreatCase_CountTreats(SaveData_GetTreatCase(save_)), 1u);
        EXPECT_EQ(SaveData_GetTreatCase(save_)->treats[0].kind, 6) << "the kept treat, moved forward";
        EXPECT_GT(sweet(), sweetBefore);
        EXPECT_EQ(friendship(), friendshipBefore + 1);
        // The menu holds memory on this heap as well, so it is closed before the free size is
        // compared.
        if (c.fromBag) {
            Press(SIM_BUTTON_B);
        }
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), fieldFree) << "the record was freed";
    }
}

TEST_F(StartMenuTest, PartyRunsTheMenuOnKeysAndTouches)
{
    test::WritePartyMenuGraphics(); // the lower screen's buttons to touch
    // Started before Input_Init, so that the positions given to SetTouch reach the party menu.
    test::StartPxiChannel();
    Input_Init();
    AddCreature(1);
    AddCreature(2);
    Party *party = SaveData_GetParty(save_);
    // Reads the save's party each time, so it shows the order after a switch.
    auto species = [&](u32 slot) {
        return Creature_GetValue(Party_GetCreature(party, slot), CREATURE_VALUE_SPECIES, nullptr);
    };
    // Plays the script in the running party menu; the menu's record after.
    auto play = [&](const test::InputScript &script) {
        // One entry of the script is one frame of the game. The touch is set before the frame
        // runs, so buttons and touch of an entry are seen together.
        for (size_t i = 0; i < script.Size(); ++i) {
            const test::InputFrame &f = script.Frames()[i];
            test::SetTouch(f.x, f.y, f.touching ? 1 : 0);
            Frame(f.buttons);
        }
        // A script may end with the pen down. Lifting it here keeps the touch from leaking into
        // the frames that follow.
        test::SetTouch(0, 0, 0);
    };
    // Gives the process and not its record, and null until the data exists, so callers can use it
    // as a test for "running".
    auto partyMenu = [&]() -> const Process * {
        const Process *child = fieldSystem_->processBlock->childProcess;
        return child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main && child->data != nullptr
            ? child
            : nullptr;
    };
    auto waitForMenu = [&] {
        for (int i = 0; i < 60 && partyMenu() == nullptr; ++i) {
            Frame();
        }
        // The process exists before the menu takes input. Twenty more frames get it past its
        // opening, and the child is looked up again afterwards in case it has changed.
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        return partyMenu();
    };
    fieldSystem_->startMenuCursor = START_MENU_PARTY;
    ASSERT_TRUE(OpenMenu());
    Frame({ SIM_BUTTON_A });
    ASSERT_NE(waitForMenu(), nullptr) << "the menu runs for real in mode 0";
    EXPECT_EQ(static_cast<const PartyMenuArgs *>(partyMenu()->args)->mode, PARTY_MENU_MODE_FIELD);

    // Slot 1's ball: the summary, then the menu again on slot 1.
    play(test::InputScript {}.Touch(228, 44));
    std::vector<std::string> apps;
    for (int i = 0; i < 60; ++i) {
        // The summary is left with B.
        Frame(AppName(fieldSystem_->processBlock->childProcess) == "summary" && i % 2 == 0
                ? std::vector<SimButton> { SIM_BUTTON_B }
                : std::vector<SimButton> {});
        const std::string app = AppName(fieldSystem_->processBlock->childProcess);
        if (!app.empty() && (apps.empty() || apps.back() != app)) {
            apps.push_back(app);
        }
        // Three names mean the party menu is back after the summary. The null test waits until it
        // has its data too.
        if (apps.size() == 3 && partyMenu() != nullptr) {
            break;
        }
    }
    EXPECT_EQ(apps, (Events { "party", "summary", "party" }));
    ASSERT_NE(waitForMenu(), nullptr);
    // The summary was opened on slot 1, and the start menu hands that slot to the new party menu.
    EXPECT_EQ(static_cast<const PartyMenuArgs *>(partyMenu()->args)->slot, 1) << "reopened on slot 1";

    // Summary, switch, item, cancel: switch slot 1 with slot 0.
    play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A).Press(SIM_BUTTON_LEFT)
             .Press(SIM_BUTTON_A)
             .Wait(50));
    // The party was species 1 and 2 and is now 2 and 1. Both slots are checked, as a copy instead
    // of a switch would get just one of them right.
    EXPECT_EQ(species(0), 2u);
    EXPECT_EQ(species(1), 1u);
    ASSERT_NE(partyMenu(), nullptr) << "the menu goes on after a switch";

    play(test::InputScript {}.Press(SIM_BUTTON_B));
    EXPECT_EQ(Trace(), (Events { "party", "fade", "menu" })) << "B returns to the map and the start menu";
}

TEST_F(StartMenuTest, AFieldMoveChosenInThePartyMenuIsStartedWithItsSlotAndRow)
{
    // A creature knowing move 19 (row 1) and the overworld's answer "usable".
    AddCreature(1);
    AddCreature(2);
    CreatureRecord *creature = Party_GetCreature(SaveData_GetParty(save_), 1);
    const u32 move = 19;
    Creature_SetValue(creature, CREATURE_VALUE_MOVE_1, &move);
    // The two hooks are plain functions and cannot capture, so what they see is kept in statics.
    // These outlive one run of the test, hence the reset below.
    static u32 sChecked;
    static u32 sStarted;
    // 99 is neither a valid row here nor a packed slot and row, so it means that the hook was not
    // called.
    sChecked = 99;
    sStarted = 99;
    // Static, since its address is registered and has to stay good until the registration is taken
    // back at the end.
    static const PartyMenuFieldAccess access = { [](void *, u32 row) -> u32 {
                                                    sChecked = row;
                                                    return 0;
                                                },
        nullptr, nullptr };
    PartyMenu_RegisterFieldAccess(&access);
    StartMenu_SetFieldMoveUses(nullptr, [](FieldTask *, u32 slot, u32 row, void *) {
        // Slot and row go into one number, so one comparison checks both: slot 1 and row 1 give
        // 256 + 1 = 257.
        sStarted = slot << 8 | row;
        return false;
    });
    fieldSystem_->startMenuCursor = START_MENU_PARTY;
    ASSERT_TRUE(OpenMenu());
    Frame({ SIM_BUTTON_A });
    // Sub-state 1 is where the party menu reads keys. Presses sent during its opening would be
    // lost.
    for (int i = 0; i < 80 && !(fieldSystem_->processBlock->childProcess != nullptr
                                && fieldSystem_->processBlock->childProcess->data != nullptr
                                && fieldSystem_->processBlock->childProcess->subState == 1);
         ++i) {
        Frame();
    }
    // Slot 1: summary, fly, switch, item, cancel.
    for (SimButton key : { SIM_BUTTON_RIGHT, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A }) {
        // Right goes to slot 1, A opens its command list, down passes the summary and lands on the
        // field move, and A chooses it.
        Press(key);
    }
    for (int i = 0; i < 60 && sStarted == 99; ++i) {
        Frame();
    }
    EXPECT_EQ(sChecked, 1u) << "the row's check was asked";
    EXPECT_EQ(sStarted, 1u << 8 | 1u) << "result 12: slot 1, row 1";
    // Both registrations are global, so they are cleared here and the next test does not call into
    // this one's hooks.
    PartyMenu_RegisterFieldAccess(nullptr);
    StartMenu_SetFieldMoveUses(nullptr, nullptr);
    Trace();
}

TEST_F(StartMenuTest, EvolutionByItemOrLevelRunsTheSceneOnHeap73AndGoesBackToTheBag)
{
    struct Case {
        u32 result;  // the party menu's: 8 an item, 9 a level gained
        u32 flags;
    };
    const Case cases[] = { { 8, EVOLUTION_SCENE_FLAGS_ITEM }, { 9, EVOLUTION_SCENE_FLAGS_LEVEL } };
    for (const Case &c : cases) {
        // Empties the party, so the second case starts again with an unevolved creature in slot 0
        // and not with the one that evolved in the first.
        Party_InitWithCapacity(SaveData_GetParty(save_), PARTY_CAPACITY);
        AddCreature(1);
        // Level 5 is the level asked for in species 1's evolution entry, so the level case is a
        // valid one.
        const u32 level = 5;
        Creature_SetValue(Party_GetCreature(SaveData_GetParty(save_), 0), CREATURE_VALUE_LEVEL, &level);
        fieldSystem_->startMenuCursor = START_MENU_PARTY;
        ASSERT_TRUE(OpenMenu());
        // Kept because the menu stays alive while its applications run, so its state can be
        // watched through this pointer.
        StartMenu *menu = Menu();
        Frame({ SIM_BUTTON_A });
        bool sawEvolution = false;
        // A on the creature and A on the summary close the menu on slot 0.
        bool press = false;
        for (int i = 0; i < 120 && !sawEvolution; ++i) {
            Frame(press ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            const Process *child = fieldSystem_->processBlock->childProcess;
            // A goes down every other frame while the party menu has its data, which gives
            // separate presses on the creature and on its command.
            press = !press && child != nullptr && AppName(child) == "party" && child->data != nullptr;
            if (child != nullptr && AppName(child) == "party") {
                auto *args = static_cast<PartyMenuArgs *>(child->args);
                // Set on each frame of the party menu, so it is there when the start menu reads
                // the record after the close.
                args->item = kItem;
                // The answer the item-use flow and the level-up item give.
                if (child->data != nullptr && child->subState >= kPartyMenuClosing) {
                    // Overwrites the answer of the summary command while the menu fades, so the
                    // start menu goes to the evolution instead.
                    args->resultAction = static_cast<u8>(c.result);
                    args->evolutionTarget = kEvolved;
                }
            }
            // State 7 is the menu running an evolution. The loop stops there, while the scene
            // still exists and can be checked.
            sawEvolution = menu->state == 7;
        }
        ASSERT_TRUE(sawEvolution) << c.result;
        EXPECT_EQ(menu->evolutionSpecies, kEvolved);
        auto *scene = static_cast<EvolutionScene *>(menu->evolutionScene);
        ASSERT_NE(scene, nullptr) << c.result;
        EXPECT_EQ(scene->heapId, START_MENU_EVOLUTION_HEAP);
        EXPECT_EQ(scene->flags, c.flags);
        EXPECT_EQ(scene->newKind, kEvolved);
        // The scene works on the party's own record and not on a copy, so the new species needs no
        // writing back.
        EXPECT_EQ(scene->creature, Party_GetCreature(SaveData_GetParty(save_), 0));
        // The scene is long, so the limit is far above the default of 120 frames. It is no child
        // process, which is why the first name seen is the bag.
        EXPECT_EQ(Trace(3000), (Events { "bag", "fade", "menu" })) << c.result;
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(SaveData_GetParty(save_), 0), CREATURE_VALUE_SPECIES, nullptr),
            kEvolved)
            << c.result;
        // The scene's heap is made for it alone and has to be gone after it, or the next evolution
        // could not make it again.
        EXPECT_FALSE(Heap_Exists(START_MENU_EVOLUTION_HEAP));
        EXPECT_EQ(Sound_GetCurrentBgm(), Sound_GetFieldBgm()) << "the field music is back";
        for (int i = 0; i < 10 && Menu() != nullptr; ++i) {
            Press(SIM_BUTTON_B);
        }
    }
}

TEST_F(StartMenuTest, SavingRunsScript2005AndAFinishedSaveClosesTheMenu)
{
    std::vector<u16> started;
    // The hook is a plain function without captures, so it reaches the local list through this
    // static pointer.
    static std::vector<u16> *sStarted = nullptr;
    sStarted = &started;
    ScriptManager_SetStartHook([](u16 id, MapObject *) { sStarted->push_back(id); });
    fieldSystem_->startMenuCursor = START_MENU_SAVE;
    ASSERT_TRUE(OpenMenu());
    Frame({ SIM_BUTTON_A });
    // The save script starts from the menu's own step, so one frame more is run before the list is
    // read.
    Frame();
    ASSERT_EQ(started, (std::vector<u16> { START_MENU_SAVE_SCRIPT }));
    // The script manager gives the address of its pointer to the answer word. Both levels are
    // checked before the 1 that means a finished save is written through them.
    auto **word = static_cast<u16 **>(ScriptManager_GetField(fieldSystem_, 12));
    ASSERT_NE(word, nullptr);
    ASSERT_NE(*word, nullptr);
    **word = 1;
    EXPECT_EQ(Trace(), (Events { "closed" }));
    EXPECT_EQ(Var(test::kStartMenuSavedVar), 1) << "the script saved";

    // Over another game's save: script 2034, then the menu again.
    save_->dataExists = 1;
    // Existing data together with a new game makes this a save over someone else's, which takes
    // the other script.
    save_->newGame = 1;
    started.clear();
    ASSERT_TRUE(OpenMenu());
    // The menu opens on save again because the field still remembers that entry.
    ASSERT_EQ(Menu()->entries[Menu()->cursorRow], START_MENU_SAVE);
    Frame({ SIM_BUTTON_A });
    // No answer was written this time, so the save did not finish and the menu stays instead of
    // closing.
    EXPECT_EQ(Trace(), (Events { "menu" })) << SaveData_WouldOverwrite(save_);
    EXPECT_EQ(started, (std::vector<u16> { START_MENU_SAVE_OVER_OTHER_SCRIPT }));
    // The list the hook fills is local to this test, so the hook must not outlive it.
    ScriptManager_SetStartHook(nullptr);
}

TEST_F(StartMenuTest, RetireTurnsTheTaskIntoItsScript)
{
    std::vector<u16> started;
    static std::vector<u16> *sStarted = nullptr;
    sStarted = &started;
    ScriptManager_SetStartHook([](u16 id, MapObject *) { sStarted->push_back(id); });
    // The zone's flag alone changes the mask, which is what brings the retire entry into the menu.
    VarsFlags_SetFlag(vars_, START_MENU_FLAG_CATCHING_ZONE);
    fieldSystem_->startMenuCursor = START_MENU_RETIRE;
    ASSERT_TRUE(OpenMenu());
    EXPECT_EQ(Menu()->entryMask, START_MENU_MASK_CATCHING_ZONE);
    EXPECT_TRUE(Window_IsInUse(&Menu()->zoneWindow));
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(started, (std::vector<u16> { START_MENU_RETIRE_ZONE_SCRIPT }));
    // The task goes on as the retire script: its run function is no longer the menu's, so Menu
    // does not find it.
    EXPECT_EQ(Menu(), nullptr);
    ScriptManager_SetStartHook(nullptr);
    // The started script is ended by hand, and the field is run until it is free so that it can be
    // taken down.
    FieldSystem_EndScriptRun(fieldSystem_);
    RunUntilFree(10);
    VarsFlags_ClearFlag(vars_, START_MENU_FLAG_CATCHING_ZONE);
}

TEST_F(StartMenuTest, TheMaskOfEachSituation)
{
    struct Case {
        const char *situation;
        u32 flag;
        s32 map;
        s32 mode;
        u32 open;
        u32 afterScript;
    };
    const s32 home = fieldSystem_->location->mapId;
    // Hidden entries as bits, when the menu is opened by key and after a script. The two differ in
    // the linked rooms: in the link room 0x191 also hides save (bit 4), and in the union room
    // 0x110 shows the greeting and the index but hides save and retire.
    const Case cases[] = {
        { "catching zone", START_MENU_FLAG_CATCHING_ZONE, home, 0, 0x090, 0x090 },
        { "migration park", START_MENU_FLAG_MIGRATION_PARK, home, 0, 0x094, 0x094 },
        { "map 493", 0, 493, 0, 0x195, 0x195 },
        { "link room", 0, home, LOCATION_MODE_LINK_ROOM, 0x181, 0x191 },
        { "union room", 0, home, LOCATION_MODE_UNION_ROOM, 0x181, 0x110 },
        { "otherwise", 0, home, 0, 0x181, 0x181 },
        { "map 253", 0, 253, 0, 0x187, 0x187 },
    };
    for (const Case &c : cases) {
        if (c.flag != 0) {
            VarsFlags_SetFlag(vars_, c.flag);
        }
        // The location is changed in place without loading the map, which is enough because the
        // mask is worked out from these fields and the flags.
        fieldSystem_->location->mapId = c.map;
        fieldSystem_->locationMode = c.mode;
        EXPECT_EQ(StartMenu_GetSituationMask(fieldSystem_, false), c.open) << c.situation;
        EXPECT_EQ(StartMenu_GetSituationMask(fieldSystem_, true), c.afterScript) << c.situation;
        // The flag is taken back at once, as it would otherwise decide the following cases too.
        if (c.flag != 0) {
            VarsFlags_ClearFlag(vars_, c.flag);
        }
    }
    fieldSystem_->location->mapId = home;
    fieldSystem_->locationMode = 0;

    // The ordinary mask's own bits.
    *VarsFlags_GetVarAddress(vars_, START_MENU_VAR_STARTER) = 0;
    VarsFlags_ClearFlag(vars_, START_MENU_FLAG_BAG_OBTAINED);
    // No starter hides the party (bit 1) and no bag hides the bag (bit 2): 0x181 + 2 + 4 = 0x187,
    // with the index still hidden.
    EXPECT_EQ(StartMenu_GetEntryMask(fieldSystem_), 0x187u);
    IndexProgress_SetObtained(SaveData_GetIndexProgress(save_));
    // Getting the index clears bit 0 and nothing else.
    EXPECT_EQ(StartMenu_GetEntryMask(fieldSystem_), 0x186u);
}

TEST(StartMenuTables, EntriesInDisplayOrderChoiceAttributesAndIcons)
{
    struct Case {
        u32 mask;
        std::vector<u8> entries;
    };
    // Retire (8) and the greeting (7) are listed before entries 0 to 6. For 0x094, bits 2, 4 and 7
    // are set, so bag, save and greeting are missing and 8, 0, 1, 3, 5, 6 remain. With all nine
    // bits set the list is empty.
    const Case cases[] = {
        { 0x090, { 8, 0, 1, 2, 3, 5, 6 } },
        { 0x094, { 8, 0, 1, 3, 5, 6 } },
        { 0x195, { 1, 3, 5, 6 } },
        { 0x191, { 1, 2, 3, 5, 6 } },
        { 0x110, { 7, 0, 1, 2, 3, 5, 6 } },
        { 0x000, { 8, 7, 0, 1, 2, 3, 4, 5, 6 } },
        { 0x1FF, {} },
    };
    for (const Case &c : cases) {
        u8 entries[START_MENU_ENTRY_COUNT] {};
        const u32 count = StartMenu_BuildEntries(c.mask, entries);
        EXPECT_EQ(std::vector<u8>(entries, entries + count), c.entries) << c.mask;
    }
    for (u32 count = 1; count <= 9; ++count) {
        // From four rows on, the attribute has 64 added to it, 24 becoming 88, and the cursor
        // wraps from one end to the other.
        EXPECT_EQ(StartMenu_GetChoiceAttribute(count), count < 4 ? 24 : 88) << count;
    }
    // The animation is 3 * entry, so the bag has 6 and retire has 24. The second argument is the
    // player's gender and matters for the bag alone, whose other picture starts at 27, after the
    // last entry's three.
    EXPECT_EQ(StartMenu_GetIconAnimation(START_MENU_BAG, 0), 6u);
    EXPECT_EQ(StartMenu_GetIconAnimation(START_MENU_BAG, 1), 27u);
    EXPECT_EQ(StartMenu_GetIconAnimation(START_MENU_PARTY, 1), 3u);
    EXPECT_EQ(StartMenu_GetIconAnimation(START_MENU_RETIRE, 0), 24u);
}

TEST_F(StartMenuTest, AFemalePlayersBagIconUsesAnimation27)
{
    // Set before the menu opens, because the icons are made while it opens.
    TrainerInfo_SetGender(SaveData_GetTrainerInfo(save_), 1);
    fieldSystem_->startMenuCursor = START_MENU_PARTY;
    ASSERT_TRUE(OpenMenu());
    // The index is hidden, so the bag is on row 1, and with the cursor on the party its icon shows
    // its first animation.
    ASSERT_EQ(Menu()->entries[1], START_MENU_BAG);
    ASSERT_NE(Menu()->iconSprites[1], nullptr);
    EXPECT_EQ(Sprite_GetAnimation(Menu()->iconSprites[1]), 27u);
}

TEST_F(StartMenuTest, AScriptThatAsksForTheMenuEndsInIt)
{
    ScriptManager_Start(fieldSystem_, 2001, nullptr);
    // The request is made while the script runs. The menu is there only after the script has
    // ended, so the loop below gives it a few frames.
    ScriptManager_RequestStartMenu(fieldSystem_);
    for (int i = 0; i < 6 && Menu() == nullptr; ++i) {
        Frame();
    }
    ASSERT_NE(Menu(), nullptr);
    // The task has been found but may still be setting up, so it gets four frames to reach its
    // input state.
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(Menu()->state, 1);
}

} // namespace
