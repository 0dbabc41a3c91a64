/*
 * Builds the data files that title, intro and starter tests run on, with made-up texts and
 * pictures computed from small seed numbers. WriteTitleDataTree writes the full set; the functions
 * that build texts, pictures and sound are open to tests too, which can call them again to get the
 * expected contents. Texts are found by their index in a bank and files by their member number in
 * an archive, so the order of entries matters throughout.
 */
#include "support/title_data_tree.h"

#include "support/naming_screen_data.h"

#include "game/sound/sound.h"
#include "support/sound_archive_builder.h"

#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/window/window_frame.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/font_file_builder.h"
#include "support/map_data_builder.h"
#include "support/g2d_file_builder.h"
#include "support/menu_screen.h"
#include "support/message_bank_builder.h"

namespace test {

namespace {

using Bytes = std::vector<u8>;

constexpr u32 kOpeningUpperArchive = 128;
constexpr u32 kTitleMusic = 1173;
constexpr u32 kOpeningLowerArchive = 56;
constexpr u32 kTitleArchive = 48;
constexpr u32 kNoticeBank = 406;
constexpr u32 kEraseBank = 4;
constexpr u32 kMainMenuBank = 408;
constexpr u32 kNoticeEntries = 6;
constexpr u32 kIntroUpperArchive = 125;
constexpr u32 kIntroLowerArchive = 136;
constexpr u32 kIntroBank = 409;
constexpr u32 kDefaultNameBank = 427;
constexpr u32 kStarterBank = 410;
constexpr u32 kSpeciesNameBank = 412;
constexpr u32 kStarterPictureArchive = 82;

std::vector<Codes> Texts(const std::vector<std::string> &texts)
{
    std::vector<Codes> codes;
    for (const std::string &text : texts) {
        codes.push_back(GameText(text));
    }
    return codes;
}

} // namespace

std::map<u32, std::vector<u8>> TitleMessageBanks()
{
    std::vector<std::string> notice;
    for (u32 entry = 0; entry < kNoticeEntries; entry++) {
        notice.push_back(NoticeText(entry));
    }
    std::vector<std::string> names;
    for (u32 entry = 0; entry < kDefaultNameEntries; entry++) {
        names.push_back(DefaultNameText(entry));
    }
    // The bank is indexed by kind number, so it needs 394 entries to reach kind 393; all but the
    // three starters stay empty.
    std::vector<Codes> species(kStarterSpecies[2] + 1, GameText(""));
    for (u32 i = 0; i < 3; i++) {
        species[kStarterSpecies[i]] = GameText(kStarterNames[i]);
    }
    std::vector<Codes> yesNo(YES_NO_MESSAGE_NO + 1, GameText(""));
    yesNo[YES_NO_MESSAGE_YES] = GameText("Yes");
    yesNo[YES_NO_MESSAGE_NO] = GameText("No");
    // Of the naming screen's banks, the ones with the lowest and the highest number are added.
    // Should a number occur twice in this list, the map keeps the first entry.
    return {
        { kNoticeBank, BuildMessageBank(Texts(notice), 0x1D3B) },
        { kEraseBank, BuildMessageBank(Texts({ kEraseTexts[0], kEraseTexts[1], kEraseTexts[2] }), 0x6A21) },
        { kMainMenuBank, BuildMessageBank(Texts({ kMainMenuTexts[0], kMainMenuTexts[1], kMainMenuTexts[2], kMainMenuTexts[3], kMainMenuTexts[4] }), 0x3C55) },
        { YES_NO_MESSAGE_BANK, BuildMessageBank(yesNo, 0x4C07) },
        { kIntroBank, BuildMessageBank(Texts({ kIntroTexts[0], kIntroTexts[1], kIntroTexts[2], kIntroTexts[3] }),
                          0x2B17) },
        { kDefaultNameBank, BuildMessageBank(Texts(names), 0x5E29) },
        { kStarterBank, BuildMessageBank(Texts({ kStarterTexts[0], kStarterTexts[1] }), 0x7A31) },
        { kSpeciesNameBank, BuildMessageBank(species, 0x0412) },
        *NamingScreenMessageBanks().begin(),
        *NamingScreenMessageBanks().rbegin(),
    };
}

namespace {

// Each seed adds three members in a row: tiles, screen, palette. The picture at position k of the
// list therefore starts at member 3k; with seeds 4, 7 and 10, the picture of seed 7 is members 3
// to 5.
void WritePictureArchive(u32 archiveId, const std::vector<u32> &seeds)
{
    std::vector<Bytes> members;
    for (u32 seed : seeds) {
        for (Bytes &member : TitlePictureMembers(seed)) {
            members.push_back(std::move(member));
        }
    }
    WriteDataFile(Archive_GetPath(archiveId), BuildArchive(members));
}

} // namespace

const char *const kEraseTexts[3] = { "EraseAll", "ReallyEraseAll", "Erasing" };
const char *const kMainMenuTexts[5] = { "Continue", "NewGame", "Gifts", "Companion", "Mail" };
const char *const kIntroTexts[4] = { "Welcome", "BoyOrGirl", "Boy", "Girl" };
const char *const kStarterTexts[2] = { "PickOne", "ThisOneForSure" };
// The largest number must stay last, because TitleMessageBanks sizes the name bank from it.
const u32 kStarterSpecies[3] = { 387, 390, 393 };
const char *const kStarterNames[3] = { "Sprout", "Ember", "Ripple" };

// Two letters count in base 26, so names differ for entries below 676: entry 30 gives "Nbe". Every
// fourth entry is long, as entry 3 with "Nadlongname", and so is entry 89, which the remainder
// test alone would leave as "Ndl".
std::string DefaultNameText(u32 entry)
{
    std::string name = { 'N', static_cast<char>('a' + entry / 26 % 26), static_cast<char>('a' + entry % 26) };
    return entry % 4 == 3 || entry == 89 ? name + "longname" : name;
}

// Each notice has a length of its own, from 8 letters for entry 0 to 13 for entry 5, so a letter
// count is enough to tell which one is shown.
std::string NoticeText(u32 entry)
{
    return "Problem" + std::string(entry + 1, 'z');
}

std::vector<std::vector<u8>> TitlePictureMembers(u32 seed)
{
    // Four tiles: three solid colours and one of diagonal lines.
    Bytes tiles(4 * 32);
    for (u32 tile = 0; tile < 4; tile++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                u8 color = tile < 3 ? static_cast<u8>(tile + 1) : ((x + y) % 4 < 2 ? 4 : 5);
                SetCharPixel4(tiles.data(), 4, tile * 8 + x, y, color);
            }
        }
    }
    ScreenDesc screen;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            // The division makes bands four cells wide, and the seed sets their slant and first
            // tile. With seed 5 the slant is 3, so cell (2, 2) gives (2 + 6) / 4 + 5 = 7, which is
            // tile 3. Values stay within 0 to 3, the four tiles that exist.
            screen.entries.push_back(static_cast<u16>(((x + y * (seed % 3 + 1)) / 4 + seed) % 4));
        }
    }
    std::vector<u16> colors(16, 0);
    // The tiles use colours 1 to 5 and no others. Red alone differs between any two seeds below
    // 32, since 7 has no factor in common with 32.
    for (u32 i = 1; i < 6; i++) {
        colors[i] = Rgb15((seed * 7 + i * 5) % 32, (seed * 3 + i * 9) % 32, (seed * 11 + i * 4) % 32);
    }
    return { CharacterFile(4, 1, tiles), G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)), PaletteFile(colors) };
}

void WriteTitleDataTree()
{
    WriteLetterFontArchive();
    WriteWindowFrameArchive();
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), TitleMessageBanks());
    WriteFieldDataTree(HomeFieldDataTree());
    // No seed is used twice across these archives, so a picture from the wrong archive or position
    // shows up as a mismatch.
    WritePictureArchive(kOpeningUpperArchive, { 1 });
    WritePictureArchive(kOpeningLowerArchive, { 2 });
    WritePictureArchive(kTitleArchive, { 5, 9 });
    WritePictureArchive(kIntroUpperArchive, { 3 });
    WritePictureArchive(kIntroLowerArchive, { 6 });
    WritePictureArchive(kStarterPictureArchive, { 4, 7, 10 });
    WriteDataFile(SOUND_ARCHIVE_PATH, BuildSoundArchive(TitleSoundArchive()));
    WriteNamingScreenGraphics();
}

SoundArchiveDesc TitleSoundArchive()
{
    SoundArchiveDesc sound;
    // Sequences are found by number, so the table must reach 1173; the entries before it are
    // placeholders without code.
    sound.sequences.resize(kTitleMusic + 1, SoundSequenceDesc { {}, 0, 127, 64, 64, 0, false });
    SequenceCode music;
    // The music rests and jumps back for ever: it makes no sound, yet it never ends by itself.
    music.Label("again").Rest(96).Jump("again");
    sound.sequences[kTitleMusic] = SoundSequenceDesc { music.Bytes(), 0, 127, 64, 64, 1, true };
    sound.players.resize(8);
    return sound;
}

// Tests one pixel per letter cell, the fourth column eight rows below y, and stops at the first
// that is background or clear. Letters after a gap are not counted. The loop keeps within the
// window's width, but the caller must make sure that row y + 8 exists.
u32 CountWindowLetters(const u8 *windowPixels, u32 widthTiles, u32 y)
{
    constexpr u8 kBackground = 15;
    u32 n = 0;
    while ((n + 1) * kMenuLetterWidth <= widthTiles * 8) {
        u8 pixel = CharPixel4(windowPixels, widthTiles, n * kMenuLetterWidth + 3, y + 8);
        if (pixel == kBackground || pixel == 0) {
            break;
        }
        n++;
    }
    return n;
}

void WriteWindowFrameArchive()
{
    // Members not set below stay as four zero bytes, which keeps the others at their numbers.
    std::vector<Bytes> frames(50, Bytes(4));
    Bytes frame = FrameSheetPixels(3, 3);
    frames[0] = CharacterFile(9, 1, frame);
    // Frame style 2: the alternative tiles and a green-edged palette.
    frames[1] = CharacterFile(9, 1, frame);
    frames[45] = PaletteFile({ 0, Rgb15(4, 20, 8), Rgb15(30, 30, 28) });
    Bytes box = frame;
    // The nine frame tiles twice over fill the 18 tiles that the message box file declares.
    box.insert(box.end(), frame.begin(), frame.end());
    frames[WindowFrame_GetMessageBoxTilesMember(0)] = CharacterFile(18, 1, box);
    // 2 x 16 tiles of 32 bytes each; the byte 0x11 sets two pixels to colour 1.
    frames[23] = CharacterFile(2, 16, Bytes(32 * 32, 0x11));
    frames[WindowFrame_GetStandardPaletteMember()] = PaletteFile({ 0, Rgb15(20, 6, 4), Rgb15(30, 30, 28) });
    frames[WindowFrame_GetMessageBoxPaletteMember(0)] = PaletteFile({ 0, Rgb15(4, 10, 24), Rgb15(28, 28, 30) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_WINDOW_FRAMES), BuildArchive(frames));
}

void WriteLetterFontArchive()
{
    Bytes font = MenuFontFile();
    // Colour 15, the off-white, is the value that CountWindowLetters takes as background.
    Bytes palette = PaletteFile({ 0, Rgb15(4, 4, 6), Rgb15(17, 17, 19), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS),
        BuildArchive({ font, font, font, font, Bytes(4), CharacterFile(3, 16, Bytes(1536)), palette, palette }));
}

} // namespace test
