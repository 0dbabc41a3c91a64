// The recorder's record panels over a run's own set-up (sprites, windows,
// messages): what each window shows, which members the trainer sprite and
// the icons take, and defined panels over short or missing archives.
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_panels.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/records/misc_data.h"
#include "game/system/text/font.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/numbered.h"
#include "support/phrase_word_data.h"
#include "support/recorder_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns game text into plain characters for comparing. A null string becomes a marker, so a text
// that was never made can be told from an empty one, and characters other than digits and letters
// become spaces.
std::string Text(const String *s)
{
    std::string out;
    if (s == nullptr) {
        return "<none>";
    }
    const u16 *chars = String_GetChars(s);
    for (u32 i = 0; i < String_GetLength(s); ++i) {
        const u16 c = chars[i];
        // Two separate code ranges hold digits and both map to 0 to 9: 0x123 and 164 each give 2.
        if (c >= 0x121 && c <= 0x12A) {
            out += static_cast<char>('0' + c - 0x121);
        } else if (c >= 162 && c <= 171) {
            out += static_cast<char>('0' + c - 162);
        } else if (c >= 0x12B && c <= 0x144) {
            out += static_cast<char>('A' + c - 0x12B);
        } else if (c >= 0x145 && c <= 0x15E) {
            out += static_cast<char>('a' + c - 0x145);
        } else {
            out += ' ';
        }
    }
    return out;
}

// Writes a name in the game's character codes, low byte first, with an end code after it. It stops
// after seven letters, so it uses 16 bytes at most. Only plain letters are converted properly, for
// example R to 0x12B + 17 = 0x13C.
void PutName(u8 *profile, const char *name)
{
    u32 i = 0;
    for (; name[i] != 0 && i < 7; ++i) {
        const u16 c = static_cast<u16>(name[i] >= 'a' ? 0x145 + name[i] - 'a' : 0x12B + name[i] - 'A');
        profile[2 * i] = static_cast<u8>(c);
        profile[2 * i + 1] = static_cast<u8>(c >> 8);
    }
    profile[2 * i] = 0xFF;
    profile[2 * i + 1] = 0xFF;
}

// Runs the recorder's real set-up around the panels. Each test prepares its archives, and its save
// where needed, before it calls Start, because set-up reads them; the panels it makes must be
// freed before TearDown counts the heap's blocks.
class RecorderPanels : public testing::Test {
protected:
    test::TempDir dir_;
    RecorderAppContext app_ {};
    s32 request_[2] = { 7, 7 };
    u8 profile_[SHARE_PROFILE_SIZE] {};
    u8 header_[100] {};

    void SetUp() override
    {
        test::ResetTextSystems();
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        Font_InitManager();
        PutName(profile_, "Rival");
    }
    void Start()
    {
        Font_Load(0, HEAP_ID_APPLICATION);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, RECORDER_HEAP, RECORDER_HEAP_SIZE), 0);
        // The context keeps a pointer to this array, so it is a fixture member that lasts for the
        // whole run.
        app_.playRequest = request_;
        app_.saveData = save_;
        RecorderApp_Init(&app_);
        ASSERT_FALSE(app_.setUpFailed);
        // Set last: a failed assertion above returns from Start early, and TearDown then leaves
        // the half-made context alone.
        started_ = true;
    }
    void TearDown() override
    {
        if (!started_) {
            return;
        }
        RecorderApp_StopDecorations(&app_);
        for (RecorderCursor *ring : { app_.cursorRingMain, app_.cursorRingSub }) {
            // Deleting a ring takes repeated calls; a non-zero answer means that there is more to
            // do. This has to finish before the context that holds the rings is freed.
            while (ring != nullptr && RecorderCursor_Delete(ring) != 0) {
            }
        }
        RecorderApp_Free(&app_);
        EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), 0u);
        Heap_Destroy(RECORDER_HEAP);
    }
    void Species(u32 position, u16 species)
    {
        // Species ids take two bytes per position, low byte first.
        header_[BATTLE_VIDEO_HEADER_SPECIES + 2 * position] = static_cast<u8>(species);
        header_[BATTLE_VIDEO_HEADER_SPECIES + 2 * position + 1] = static_cast<u8>(species >> 8);
    }
    SaveData *save_ = nullptr;
    bool started_ = false;
};

TEST_F(RecorderPanels, ProfileWindowsShowNameMonthAndPlace)
{
    test::WriteRecorderPanelData();
    Start();
    struct Case {
        u8 month, country, region;
        std::string monthLine, countryLine;
        bool regionLine;
    };
    // In the second case region 2 gets a line because its country is valid. Month 13 and country
    // 234 are both out of range and read as January and as no country.
    const Case cases[] = {
        { 3, 5, 0, "Born Mar", "From Land5", false },
        { 12, 5, 2, "Born Dec", "From Land5", true },
        // A country of 0 has no place and no region line, whatever the region.
        { 1, 0, 3, "Born Jan", "Nowhere", false },
        // Out of range: month reads 1, country 0.
        { 0, 250, 1, "Born Jan", "Nowhere", false },
        { 13, 234, 0, "Born Jan", "Nowhere", false },
    };
    for (const Case &c : cases) {
        profile_[SHARE_PROFILE_MONTH] = c.month;
        profile_[SHARE_PROFILE_COUNTRY] = c.country;
        profile_[SHARE_PROFILE_REGION] = c.region;
        ProfilePanel panel;
        // The same panel is created and freed for each case, so texts left over from one case
        // would show up in the next or in the final block count.
        ProfilePanel_Create(&panel, &app_, profile_);
        EXPECT_EQ(Text(panel.texts[0]), "Rival");
        EXPECT_EQ(Text(panel.texts[2]), c.monthLine) << int(c.month);
        EXPECT_EQ(Text(panel.texts[4]), c.countryLine) << int(c.country);
        EXPECT_EQ(panel.texts[5] != nullptr, c.regionLine) << int(c.country) << " " << int(c.region);
        EXPECT_EQ(Text(panel.texts[7]), "<none>") << "no free phrase";
        ProfilePanel_Free(&panel, &app_);
    }
    // A free phrase is printed as it is, even one without its end code.
    PutName(profile_ + SHARE_PROFILE_PHRASE, "Hi");
    ProfilePanel panel;
    ProfilePanel_Create(&panel, &app_, profile_);
    EXPECT_EQ(Text(panel.texts[7]), "Hi");
    ProfilePanel_Free(&panel, &app_);
    // Fills the whole phrase area with a character that is not the end code, so nothing inside it
    // stops the reading.
    for (u32 i = SHARE_PROFILE_PHRASE; i < SHARE_PROFILE_CHECK; ++i) {
        profile_[i] = 0x45;
    }
    ProfilePanel_Create(&panel, &app_, profile_);
    ASSERT_NE(panel.texts[7], nullptr);
    // The last two bytes of the area are not read as text, which bounds the length even when the
    // end code is missing.
    EXPECT_EQ(String_GetLength(panel.texts[7]), (SHARE_PROFILE_CHECK - 2 - SHARE_PROFILE_PHRASE) / 2);
    ProfilePanel_Free(&panel, &app_);
}

// A phrase record is printed through the phrase layer: its template with
// its words; a record the layer does not know (kind, template or a word
// out of range) prints the default phrase, never a word from outside the
// tables; a profile that never had a phrase shows none.
TEST_F(RecorderPanels, ThePhraseRecordIsPrintedAndAHostileOneReadsAsTheDefault)
{
    test::WriteRecorderPanelData();
    Start();
    // The expected fallback text is made through the phrase layer itself, so the test does not
    // depend on its wording.
    Sentence fallback;
    Sentence_InitDefault(&fallback);
    String *made = Sentence_NewString(&fallback, RECORDER_HEAP);
    const std::string defaultText = Text(made);
    // The string lives on the recorder's heap and would be counted as a leftover block in
    // TearDown.
    String_Free(made);
    ASSERT_FALSE(defaultText.empty());
    const std::string word5 = test::PhraseWordText(412, 5);
    const std::string word1 = test::PhraseWordText(412, 1);
    struct Case {
        const char *name;
        u16 kind, templateId, word0, word1;
        std::string shown;
    };
    // The expected text names the kind and template and then the words. The word 0xF005 is
    // accepted, since its low 12 bits are 5, while 0x0FFF is still too large after the same cut
    // and turns the whole phrase into the default.
    const Case cases[] = {
        { "one word", 1, 1, 5, PHRASE_WORD_NONE, "K1T1 " + word5 },
        { "two words", 2, 2, 5, 1, "K2T2 " + word5 + " " + word1 },
        { "no words", 3, 0, PHRASE_WORD_NONE, PHRASE_WORD_NONE, "K3T0" },
        { "word past the vocabulary", 1, 1, PHRASE_WORD_COUNT, PHRASE_WORD_NONE, defaultText },
        // Ids keep their word in the low 12 bits.
        { "word with high bits", 1, 1, 0xF005, PHRASE_WORD_NONE, "K1T1 " + word5 },
        { "second word out of range", 2, 2, 5, 0x0FFF, defaultText },
        { "kind out of range", 5, 1, 5, PHRASE_WORD_NONE, defaultText },
        { "template out of range", 1, 20, 5, PHRASE_WORD_NONE, defaultText },
    };
    // Stays in place over all the cases, so one assertion in any of them makes the count below
    // non-zero.
    test::AssertCounter asserts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Sentence sentence { c.kind, c.templateId, { c.word0, c.word1 } };
        ShareProfile_SetPhrase(profile_, &sentence);
        ProfilePanel panel;
        ProfilePanel_Create(&panel, &app_, profile_);
        EXPECT_EQ(Text(panel.texts[7]), c.shown);
        ProfilePanel_Free(&panel, &app_);
    }
    EXPECT_EQ(asserts.count(), 0) << "a hostile record is caught before the phrase layer";
    // Free text written over the record wins; a cleared area shows nothing.
    PutName(profile_ + SHARE_PROFILE_PHRASE, "Hey");
    ProfilePanel panel;
    ProfilePanel_Create(&panel, &app_, profile_);
    EXPECT_EQ(Text(panel.texts[7]), "Hey");
    ProfilePanel_Free(&panel, &app_);
    // Clears the phrase area only and stops at the check field, leaving the rest of the profile as
    // it was.
    std::memset(profile_ + SHARE_PROFILE_PHRASE, 0, SHARE_PROFILE_CHECK - SHARE_PROFILE_PHRASE);
    ProfilePanel_Create(&panel, &app_, profile_);
    // A cleared area gives no text at all, unlike a damaged record, which gives the default
    // phrase.
    EXPECT_EQ(panel.texts[7], nullptr);
    ProfilePanel_Free(&panel, &app_);
}

// The player's own profile (slot 0) carries the phrase stored in the save.
TEST_F(RecorderPanels, TheOwnProfileShowsThePlayersSavedPhrase)
{
    test::WriteRecorderPanelData();
    const Sentence mine { 0, 4, { 7, PHRASE_WORD_NONE } };
    // Stored before Start, because the player's own profile is made during set-up and would
    // otherwise lack this phrase.
    MiscData_SetSentence(SaveData_GetMiscData(save_), &mine);
    Start();
    // The stored profiles begin as null, so a pointer here shows that set-up has filled slot 0.
    ASSERT_NE(app_.storedProfiles[0], nullptr);
    ProfilePanel panel;
    ProfilePanel_Create(&panel, &app_, app_.storedProfiles[0]);
    EXPECT_EQ(Text(panel.texts[7]), "K0T4 " + test::PhraseWordText(412, 7));
    ProfilePanel_Free(&panel, &app_);
}

TEST_F(RecorderPanels, TrainerMembersFollowGenderAndLookAndTheIconTheFavourite)
{
    test::WriteRecorderPanelData();
    Start();
    struct Case {
        s32 chosenParam;
        u8 gender, look;
        u16 species;
        u32 palette, chars;
        bool icon;
    };
    // With a chosenParam of 0 the palette is 13 + 2 * gender and the look is ignored. Otherwise it
    // is 17 + 2 * look whatever the gender, so look 15 gives 47 and an out-of-range look gives 17.
    // The characters are always the next member.
    const Case cases[] = {
        { 0, 0, 5, 3, 13, 14, true },
        { 0, 1, 5, 0, 15, 16, false },
        { 2, 1, 5, 12, 27, 28, true },
        { 1, 0, 15, 1, 47, 48, true },
        // A look past 15 reads look 0; a species past the last reads none.
        { 1, 0, 16, 600, 17, 18, false },
        { 3, 0, 255, 0, 17, 18, false },
    };
    for (const Case &c : cases) {
        app_.chosenParam = c.chosenParam;
        profile_[SHARE_PROFILE_GENDER] = c.gender;
        profile_[SHARE_PROFILE_LOOK] = c.look;
        // The species is stored low byte first; 600 needs both bytes.
        profile_[SHARE_PROFILE_SPECIES] = static_cast<u8>(c.species);
        profile_[SHARE_PROFILE_SPECIES + 1] = static_cast<u8>(c.species >> 8);
        test::AssertCounter asserts;
        ProfilePanel panel;
        ProfilePanel_Create(&panel, &app_, profile_);
        EXPECT_EQ(panel.trainerPalette, c.palette) << int(c.look);
        EXPECT_EQ(panel.trainerChars, c.chars);
        ASSERT_NE(panel.trainer, nullptr);
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(panel.trainer, &x, &y);
        EXPECT_EQ(x, 40);
        EXPECT_EQ(y, 60);
        EXPECT_EQ(panel.icon != nullptr, c.icon) << c.species;
        if (panel.icon != nullptr) {
            SpriteHandle_GetPosition(panel.icon, &x, &y);
            EXPECT_EQ(x, 76);
            EXPECT_EQ(y, 60);
        }
        ProfilePanel_Show(&panel, 0);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(panel.trainer), 0);
        ProfilePanel_Free(&panel, &app_);
        // Freeing must also clear the pointers, so that a freed panel does not keep sprites that
        // no longer exist.
        EXPECT_EQ(panel.trainer, nullptr);
        EXPECT_EQ(panel.icon, nullptr);
    }
}

TEST_F(RecorderPanels, VideoPanelPlacesIconsByGroupAndPrintsModeCountAndNumber)
{
    test::WriteRecorderPanelData();
    Start();
    // Two trainers: four on the first side (with a gap), six on the second.
    const u16 species[12] = { 1, 0, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10 };
    for (u32 p = 0; p < 12; ++p) {
        Species(p, species[p]);
    }
    VideoPanel panel;
    VideoPanel_Create(&panel, &app_, profile_, header_);
    // Two of the twelve positions hold species 0 and get no icon, which leaves ten.
    ASSERT_EQ(panel.iconCount, 10u);
    // Icons close up within their own side: the four of the first side move to 0 to 3, and the
    // second side still starts at 6.
    const u32 positions[10] = { 0, 1, 2, 3, 6, 7, 8, 9, 10, 11 };
    for (u32 k = 0; k < 10; ++k) {
        EXPECT_EQ(panel.iconPositions[k], positions[k]);
        ASSERT_NE(panel.icons[k], nullptr) << k;
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(panel.icons[k], &x, &y);
        const u32 p = positions[k];
        // The first side starts at x 96 and the second at 32, both in steps of 24. Position 3 is
        // at 96 + 72 = 168 and position 7 at 32 + 24 = 56.
        EXPECT_EQ(x, p < 6 ? 96 + 24 * static_cast<s32>(p) : 32 + 24 * static_cast<s32>(p - 6)) << p;
        EXPECT_EQ(y, p < 6 ? 92 : 140) << p;
        // Each position has its own priority, from 12 at position 0 down to 1 at position 11.
        EXPECT_EQ(SpriteHandle_GetPriority(panel.icons[k]), 12 - p);
    }
    EXPECT_EQ(panel.icons[10], nullptr);
    EXPECT_EQ(Text(panel.texts[0]), "Rivals video");
    EXPECT_EQ(Text(panel.texts[1]), "Mode0");
    EXPECT_EQ(panel.texts[2], nullptr) << "a count of 0 keeps the blank";
    // A number of 0 is still printed in full, padded to groups of 2, 5 and 5 digits.
    EXPECT_EQ(Text(panel.texts[4]), "No 00 00000 00000");
    EXPECT_EQ(VideoPanel_GetTilemap(&panel), 82u);
    VideoPanel_ShowIcons(&panel, 0);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(panel.icons[0]), 0);
    VideoPanel_Free(&panel, &app_);
    // Covers the unused slots too, so all of them must be null after the free.
    for (SpriteHandle *icon : panel.icons) {
        EXPECT_EQ(icon, nullptr);
    }
}

TEST_F(RecorderPanels, ShortOrMissingArchivesGiveDefinedPanels)
{
    struct Case {
        u32 icons, looks;
        bool trainer, icon;
    };
    // The two numbers are how many members each archive keeps. With 14 look members the last is
    // 13, so the trainer's palette 13 is there but its characters, member 14, are not.
    const Case cases[] = {
        { 0, 0, false, false },
        { 6, 49, true, false },   // palettes and cells only, no animations
        { 11, 14, false, true },  // icon of species 3, trainer's characters cut off
        { 520, 10, false, true }, // the look archive without its animations
    };
    test::WriteRecorderPanelData();
    Start();
    // The archives change on disk while the same run goes on, so each panel has to cope with what
    // it finds when it is created.
    for (const Case &c : cases) {
        // A count of 0 removes both archive files instead of writing empty ones, to cover a file
        // that cannot be opened.
        if (c.icons == 0) {
            std::remove(Archive_GetPath(19));
            std::remove(Archive_GetPath(146));
        } else {
            test::WriteRecorderIconArchive(c.icons);
            test::WriteRecorderLookArchive(c.looks);
        }
        profile_[SHARE_PROFILE_SPECIES] = 3;
        ProfilePanel profile;
        ProfilePanel_Create(&profile, &app_, profile_);
        EXPECT_EQ(profile.trainer != nullptr, c.trainer) << c.icons << "/" << c.looks;
        EXPECT_EQ(profile.icon != nullptr, c.icon) << c.icons << "/" << c.looks;
        // The texts do not depend on the sprites and must appear in every case.
        EXPECT_EQ(Text(profile.texts[0]), "Rival");
        ProfilePanel_Free(&profile, &app_);
        Species(0, 3);
        VideoPanel video;
        VideoPanel_Create(&video, &app_, profile_, header_);
        // The count follows the species in the header and not the sprites made, so it stays 1 even
        // where the icon is null.
        EXPECT_EQ(video.iconCount, 1u);
        EXPECT_EQ(video.icons[0] != nullptr, c.icon);
        VideoPanel_Free(&video, &app_);
    }
}

TEST_F(RecorderPanels, ButtonSetsLoadTheirMembersAndAShortArchiveLoadsNone)
{
    test::WriteRecorderPanelData();
    Start();
    RecorderApp_ApplyTheme(&app_); // the theme's button palettes 9999 and 10000
    using Load = bool (*)(RecorderAppContext *, s32);
    const Load sets[3] = { RecorderApp_LoadButtonSetA, RecorderApp_LoadButtonSetB, RecorderApp_LoadButtonSetC };
    // Each set is unloaded before the next is loaded, and the button made from it is deleted
    // before that.
    for (Load load : sets) {
        ASSERT_TRUE(load(&app_, RECORDER_SCREEN_SUB));
        SpriteHandle *button = RecorderApp_NewButtonSprite(&app_, RECORDER_SCREEN_SUB);
        ASSERT_NE(button, nullptr);
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(button, &x, &y);
        EXPECT_EQ(x, 128);
        EXPECT_EQ(y, 96);
        EXPECT_EQ(SpriteHandle_GetPriority(button), 1);
        SpriteHandle_Delete(button);
        RecorderApp_UnloadButtonSet(&app_);
    }
    // Without the set nothing is made.
    EXPECT_EQ(RecorderApp_NewButtonSprite(&app_, RECORDER_SCREEN_MAIN), nullptr);
}

TEST_F(RecorderPanels, AShortGraphicsArchiveLoadsNoButtonSet)
{
    test::WriteRecorderPanelData();
    test::WriteRecorderGraphics(40); // set A's characters (49) and set B are cut off, C's animations (31) kept
    // Start itself must still succeed with the short archive; only the button sets are affected.
    Start();
    // A refused load must hold on to nothing: set C is loaded straight after it, and a single
    // unload has to leave the heap empty for TearDown.
    EXPECT_FALSE(RecorderApp_LoadButtonSetA(&app_, RECORDER_SCREEN_SUB));
    EXPECT_FALSE(RecorderApp_LoadButtonSetB(&app_, RECORDER_SCREEN_SUB));
    EXPECT_TRUE(RecorderApp_LoadButtonSetC(&app_, RECORDER_SCREEN_MAIN));
    RecorderApp_UnloadButtonSet(&app_);
}

TEST_F(RecorderPanels, FourTrainerVideosUseGroupsOfThreeAndTheirTilemap)
{
    test::WriteRecorderPanelData();
    Start();
    header_[BATTLE_VIDEO_HEADER_MODE] = 14;
    header_[BATTLE_VIDEO_HEADER_COUNT] = 37;
    const u16 species[12] = { 0, 1, 0, 2, 3, 4, 0, 0, 5, 6, 0, 7 };
    // Seven positions hold a species. In this mode gaps close within groups of three: the icon at
    // 1 moves to 0, 3 to 5 stay, and the one at 8 moves to 6.
    for (u32 p = 0; p < 12; ++p) {
        Species(p, species[p]);
    }
    VideoPanel panel;
    VideoPanel_Create(&panel, &app_, profile_, header_);
    const u32 positions[] = { 0, 3, 4, 5, 6, 9 };
    // Inside a group icons are 24 apart, as 48, 72 and 96 show. The second side repeats the first
    // 120 further right, so 32 becomes 152 and 48 becomes 168.
    const s16 xs[] = { 32, 48, 72, 96, 152, 168 };
    // The first group of each side is on the upper row at 124 and the second on the lower row at
    // 148.
    const s16 ys[] = { 124, 148, 148, 148, 124, 148 };
    ASSERT_EQ(panel.iconCount, 7u);
    for (u32 k = 0; k < 6; ++k) {
        EXPECT_EQ(panel.iconPositions[k], positions[k]) << k;
        EXPECT_EQ(panel.iconX[k], xs[k]) << k;
        EXPECT_EQ(panel.iconY[k], ys[k]) << k;
    }
    EXPECT_EQ(Text(panel.texts[1]), "Mode14");
    EXPECT_EQ(Text(panel.texts[2]), "Times 37");
    EXPECT_EQ(Text(panel.texts[3]), "Wins");
    EXPECT_EQ(VideoPanel_GetTilemap(&panel), 81u);
    VideoPanel_Free(&panel, &app_);
    // A mode past the last reads as mode 0.
    header_[BATTLE_VIDEO_HEADER_MODE] = 200;
    // The count of 37 and the species are kept; just the mode changes, and both its name and the
    // tilemap go back to those of mode 0.
    VideoPanel_Create(&panel, &app_, profile_, header_);
    EXPECT_EQ(Text(panel.texts[1]), "Mode0");
    EXPECT_EQ(VideoPanel_GetTilemap(&panel), 82u);
    VideoPanel_Free(&panel, &app_);
}

} // namespace

// A labelled button stands where it is put on its screen, prints its
// entry into its label, relabels, and gives back everything it took; with
// no button set it still keeps its text and frees cleanly.
TEST_F(RecorderPanels, LabelledButtonsPlacePrintRelabelAndFree)
{
    test::WriteRecorderPanelData();
    Start();
    RecorderApp_ApplyTheme(&app_);
    struct Case {
        s32 screen;
        bool loaded;
        bool labelShown;
        s16 surfaceY;
    };
    // The same y of 168 is used throughout. On the sub screen the sprite reads 64 more, 232, and
    // on the main screen 168. The last case loads no set, so it has no sprite and its 0 is not
    // compared.
    const Case cases[] = {
        // The sprite reads its place from the sub surface: (80, 232).
        { RECORDER_SCREEN_SUB, true, true, 232 },
        { RECORDER_SCREEN_MAIN, true, false, 168 },
        { RECORDER_SCREEN_SUB, false, true, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen * 10 + c.loaded);
        // Counted before the set is loaded, so that both the set and the button must be given back
        // by the end of the case.
        const u32 blocks = Heap_GetBlockCount(RECORDER_HEAP);
        if (c.loaded) {
            ASSERT_TRUE(RecorderApp_LoadButtonSetA(&app_, c.screen));
        }
        MenuButtonSprite button;
        // Prints entry 3 as the label and puts the button at (80, 168). The label's own place, 36
        // and -8, is kept apart from the button's.
        RecorderApp_NewLabelButton(&app_, &button, c.screen, 3, 80, 168, 36, -8, 0, c.labelShown);
        EXPECT_EQ(Text(button.labelText), "Back");
        EXPECT_EQ(button.x, 80);
        // The button remembers the y it was given on its screen, not the 232 that the sub screen's
        // sprite reports.
        EXPECT_EQ(button.y, 168);
        EXPECT_EQ(button.labelX, 36);
        EXPECT_EQ(button.labelY, -8);
        // Holds even in the case without a sprite, so drawn does not mean that a sprite exists.
        EXPECT_TRUE(button.drawn);
        EXPECT_EQ(button.labelShown, c.labelShown);
        EXPECT_EQ(button.sprite != nullptr, c.loaded);
        EXPECT_EQ(button.label != nullptr, c.loaded);
        if (c.loaded) {
            s16 x = 0;
            s16 y = 0;
            SpriteHandle_GetPosition(button.sprite, &x, &y);
            EXPECT_EQ(x, 80);
            EXPECT_EQ(y, c.surfaceY);
        }
        LabelButton_SetLabel(&button, &app_, 121);
        EXPECT_EQ(Text(button.labelText), "Video");
        // An entry past the bank's end leaves the label empty.
        LabelButton_SetLabel(&button, &app_, 100000);
        EXPECT_EQ(Text(button.labelText), "");
        // Freed before the set is unloaded, because the sprite was made from that set's data.
        LabelButton_Free(&button);
        EXPECT_EQ(button.sprite, nullptr);
        EXPECT_EQ(button.label, nullptr);
        EXPECT_EQ(button.labelText, nullptr);
        // Also runs after the case that loaded nothing, where it must change nothing.
        RecorderApp_UnloadButtonSet(&app_);
        EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), blocks);
    }
}
