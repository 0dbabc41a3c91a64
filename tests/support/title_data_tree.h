#pragma once
// The data tree that the opening, title, save screens and main menu read,
// built from the fixture builders: fonts, window frames, the message banks
// of the notice (406), the erase screen (4), the yes/no question (361) and
// the main menu (408), the introduction (409), the starter choice (410),
// the species names (412, only the three starters named) and the default
// names (427), the naming screen's titles and closing messages (422,
// 368) and keyboard graphics (31), and the picture archives of the opening (128 upper, 56
// lower), the title (48), the introduction (125 upper, 136 lower) and the
// starters (82, one picture each), and the field's map data of
// HomeFieldDataTree (support/map_data_builder.h). Texts are plain letters; their lengths tell
// the entries apart when a test counts the letters of a window.
#include "support/sound_archive_builder.h"
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

// "Problem" followed by entry + 1 letters "z".
std::string NoticeText(u32 entry);
extern const char *const kEraseTexts[3];
extern const char *const kMainMenuTexts[5];
extern const char *const kIntroTexts[4];
extern const char *const kStarterTexts[2];
extern const u32 kStarterSpecies[3];
extern const char *const kStarterNames[3];
// Bank 427: three letters; every fourth entry (3, 7, ...) and entry 89
// eleven, longer than a name may be.
inline constexpr u32 kDefaultNameEntries = 90;
std::string DefaultNameText(u32 entry);

// The three members {characters, screen, palette} of a full-screen picture
// of stripes whose colours come from the seed.
std::vector<std::vector<u8>> TitlePictureMembers(u32 seed);

// The font archive: four fonts in which every code prints a 7-pixel letter
// block, and the two font palettes (letter colour 1, shadow 2, fill 15).
void WriteLetterFontArchive();

// The window-frame archive: the standard frame and the message-box frame
// of style 0 with their palettes (a sheet of 3 x 3 tiles each), and the
// standard frame's style-2 tiles and palette.
void WriteWindowFrameArchive();

// The message banks above by bank id, for a tree that adds its own.
std::map<u32, std::vector<u8>> TitleMessageBanks();

// Start-up opens the sound archive; the title's music plays for ever.
SoundArchiveDesc TitleSoundArchive();

// Writes the whole tree into the working directory. Every code of the
// fonts prints a 7-pixel letter block, so that tests can count letters.
void WriteTitleDataTree();

// Letters printed from the window's left edge on the text row whose top is
// y: consecutive 7-pixel cells with a letter pixel at their middle.
u32 CountWindowLetters(const u8 *windowPixels, u32 widthTiles, u32 y);

} // namespace test
