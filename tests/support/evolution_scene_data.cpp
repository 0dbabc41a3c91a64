/*
 * Writes the archives for evolution scene tests: species, growth, learnset and move records,
 * message banks, backgrounds, creature pictures and particle bursts. WriteEvolutionSceneData is
 * the main entry and runs the smaller writers in turn, with the particles optional. The summary
 * data is a separate step that writes the message archive again with more banks, so it belongs
 * after the main one. Names and messages carry their own numbers, so that shown text can be traced
 * to its entry.
 */
#include "support/evolution_scene_data.h"

#include "game/system/files/archive.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/battle_bag_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/move_particle_data.h"
#include "support/particle_file_builder.h"
#include "support/summary_screen_data.h"
#include "support/text_screen.h"

#include <array>
#include <string>

namespace test {

namespace {

constexpr u32 kKinds = 496;
constexpr u32 kAnimRecord = 89;

// One message pattern: before, first slot, middle, second slot, after. A slot of -1 adds no
// placeholder, but the text behind it is still added.
struct Line {
    u32 entry;
    const char *before;
    s32 first;  // slot or -1
    const char *middle;
    s32 second;
    const char *after;
};

const Line kLines[] = {
    { 4, "", 0, " learned ", 1, "" },
    { 915, "What? ", 0, " is evolving", -1, "" },
    { 916, "Huh?", -1, "", -1, "" },
    { 917, "", 0, " is evolving", -1, "" },
    { 918, "", 0, " became ", 1, "" },
    { 919, "", 0, " stopped evolving", -1, "" },
    { 1193, "", 0, " wants ", 1, "" },
    { 1194, "", 0, " knows four moves", -1, "" },
    { 1195, "Forget a move?", -1, "", -1, "" },
    { 1197, "Give up ", 0, "?", -1, "" },
    { 1198, "", 0, " did not learn ", 1, "" },
    { 1199, "One two and", -1, "", -1, "" },
    { 1200, "", 0, " forgot ", 1, "" },
    { 1201, "And", -1, "", -1, "" },
    { 1202, "", 0, " learned ", 1, "" },
};

Codes LineCodes(const Line &line)
{
    // The entry number leads the text, so entry 918 becomes "918 ", slot 0, " became ", slot 1 and
    // the end code.
    Codes codes = GameChars(std::to_string(line.entry) + " " + line.before);
    for (const auto &[slot, text] : { std::pair { line.first, line.middle }, std::pair { line.second, line.after } }) {
        if (slot >= 0) {
            const Codes placeholder = Placeholder(static_cast<u16>(slot));
            codes.insert(codes.end(), placeholder.begin(), placeholder.end());
        }
        const Codes chars = GameChars(text);
        codes.insert(codes.end(), chars.begin(), chars.end());
    }
    codes.push_back(0xFFFF);
    return codes;
}

std::vector<Codes> Numbered(const char *prefix, u32 count)
{
    std::vector<Codes> entries;
    for (u32 i = 0; i < count; ++i) {
        entries.push_back(GameText(std::string(prefix) + std::to_string(i)));
    }
    return entries;
}

// Learnsets are keyed by kind; a kind without an entry gets an empty learnset.
void WriteKinds(const std::map<u32, std::vector<std::pair<u32, u32>>> &learnsets)
{
    std::vector<Bytes> kinds;
    for (u32 kind = 0; kind < kKinds; ++kind) {
        SpeciesFields fields;
        // The product is taken before the remainder, so the base runs from 20 to 215 in steps of
        // 5, fits a byte and repeats every 40 kinds: kind 41 gives 205 % 200 + 20 = 25.
        const u8 base = static_cast<u8>(20 + kind * 5 % 200);
        fields.baseStats = { base, base, base, base, base, base };
        fields.abilities = { static_cast<u8>(kind % 120 + 1), static_cast<u8>(kind % 120 + 1) };
        kinds.push_back(SpeciesRecord(fields));
    }
    WriteGameArchive(2, kinds);
    std::array<u32, 101> cube {};
    for (u32 n = 0; n <= 100; n++) {
        // Index n holds n cubed, up to 1000000 at 100. This curve is the archive's single member.
        cube[n] = n * n * n;
    }
    WriteGameArchive(3, { GrowthCurve(cube) });
    std::vector<Bytes> moves(kKinds, LearnsetMember({}));
    for (const auto &[kind, entries] : learnsets) {
        // The checked access throws for a kind of 496 or more instead of writing past the list.
        moves.at(kind) = LearnsetMember(entries);
    }
    WriteGameArchive(33, moves);
    std::vector<Bytes> moveData(470, MoveRecord({ .pp = 10 }));
    // Move 0 goes back to a default record, without the 10 PP given to the others.
    moveData[0] = MoveRecord({});
    WriteGameArchive(9, moveData);
}

// Starts from the caller's banks and then sets the scene's four, which replace any passed under
// the same numbers. All go out in a single write, because the message archive is built from this
// map.
void WriteTexts(const std::map<u32, Bytes> &more = {})
{
    std::vector<Codes> yesNo(50, GameText(""));
    yesNo[YES_NO_MESSAGE_YES] = GameText("YES");
    yesNo[YES_NO_MESSAGE_NO] = GameText("NO");
    std::vector<Codes> kindNames = Numbered("Kind ", kKinds);
    std::map<u32, Bytes> banks = more;
    banks[MESSAGE_BANK_SPECIES_NAMES] = BuildMessageBank(kindNames, 0x4321);
    banks[MESSAGE_BANK_MOVE_NAMES] = BuildMessageBank(Numbered("Move ", 470), 0x1357);
    banks[YES_NO_MESSAGE_BANK] = BuildMessageBank(yesNo, 0x2468);
    banks[368] = BuildMessageBank(EvolutionSceneMessages(), 0x1111);
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

// Makes one 4-bit tile of 32 bytes per colour. A byte holds two pixels, so colour 2 becomes 0x22;
// colours must stay within 0-15.
std::vector<u8> SolidTiles(std::initializer_list<u8> colours)
{
    std::vector<u8> pixels;
    for (u8 colour : colours) {
        pixels.insert(pixels.end(), 32, static_cast<u8>(colour | colour << 4));
    }
    return pixels;
}

std::vector<u8> PaletteOf(const std::vector<u16> &colours)
{
    PaletteDesc palette;
    palette.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// Diagonal bands of tiles 0 and 1 over the whole screen.
std::vector<u8> BandsTilemap()
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // Each band is three diagonals wide: x + y of 0-2 gives tile 0, 3-5 gives tile 1, 6-8
            // tile 0 again. Entries are pushed row by row, so y must be the outer loop.
            screen.entries.push_back(static_cast<u16>((x + y) / 3 % 2));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

void WriteBackgrounds()
{
    // Members not set below stay as four zero bytes, which keeps the others at their numbers.
    std::vector<std::vector<u8>> main(9, std::vector<u8>(4));
    // Two tiles, matching the numbers 0 and 1 that the bands use.
    main[0] = CharacterFile(2, 1, SolidTiles({ 1, 2 }));
    main[1] = BandsTilemap();
    std::vector<u16> colours(32, 0);
    colours[1] = Rgb15(6, 10, 24);
    colours[2] = Rgb15(10, 16, 29);
    main[8] = PaletteOf(colours);
    WriteDataFile(Archive_GetPath(118), BuildArchive(main));
    std::vector<std::vector<u8>> sub(13, std::vector<u8>(4));
    sub[10] = CharacterFile(1, 1, SolidTiles({ 1 }));
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    // Every entry names tile 0, the one solid tile, so the whole screen shows colour 1.
    screen.entries.assign(32 * 32, 0);
    sub[11] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    sub[12] = PaletteFile({ 0, Rgb15(8, 20, 10) });
    WriteDataFile(Archive_GetPath(12), BuildArchive(sub));
}

} // namespace

std::vector<Codes> EvolutionSceneMessages()
{
    // Entries without a pattern read "?", so a message outside the table is visible at once. The
    // size must stay above the highest entry in kLines, now 1202.
    std::vector<Codes> entries(1210, GameText("?"));
    for (const Line &line : kLines) {
        entries[line.entry] = LineCodes(line);
    }
    return entries;
}

// Makes one burst per element of frames, in the same order, with the element as its duration.
void WriteEvolutionParticles(const std::vector<u16> &frames)
{
    std::vector<ParticleDefinitionSpec> bursts;
    for (u16 n : frames) {
        ParticleDefinitionSpec burst = ParticleDefinitionOf(2, 0);
        // A reference into burst, so the fields must be set before burst is copied into the list.
        ParticleDefinition &d = burst.base;
        d.flags |= PARTICLE_DEF_ONE_SHOT;
        d.perEmission = FX_ONE;
        d.radius = FX_ONE;
        d.speedDirection = FX_ONE / 16;
        d.baseScale = FX_ONE / 2;
        d.duration = n;
        d.lifetime = 16;
        d.color = 0x03FF;
        d.airResistance = 124;
        bursts.push_back(burst);
    }
    WriteParticleArchive(124, { { 0, BuildParticleFile(bursts, { DiscTexture(1, 1, 0x7FFF) }).bytes } });
}

void WriteEvolutionSceneGraphics()
{
    WriteBackgrounds();
    // Thirteen bursts: the first lasts 30 frames, six get the flicker length, and 3-6, 10 and 12
    // keep 12.
    std::vector<u16> frames(13, 12);
    frames[0] = 30;
    for (u32 n : { 1, 2, 7, 8, 9, 11 }) {
        frames[n] = kEvolutionFlickerBurst;
    }
    WriteEvolutionParticles(frames);
}

// Run this after WriteEvolutionSceneData, whose own message write has no summary banks and would
// drop them.
void WriteEvolutionSummaryData()
{
    WriteSummaryGraphics();
    WriteSummarySprites();
    WriteTexts(SummaryBanks());
}

void WriteEvolutionSceneData(const std::map<u32, std::vector<std::pair<u32, u32>>> &learnsets, bool particles)
{
    WriteKinds(learnsets);
    WriteTexts();
    WriteDemoFontArchive();
    WriteBattleFrameArchive();
    WriteBattleCreaturePictures({ kEvolutionOldKind, kEvolutionNewKind, 292 });
    // One member holds the records of all kinds end to end, 496 x 89 = 44144 zero bytes.
    WriteDataFile(Archive_GetPath(147), BuildArchive({ std::vector<u8>(kKinds * kAnimRecord, 0) }));
    WriteBattleBagItems();
    if (particles) {
        WriteEvolutionSceneGraphics();
    } else {
        // Without particles the backgrounds are still written, but the particle archive is not
        // touched, so one from an earlier call would remain.
        WriteBackgrounds();
    }
}

} // namespace test
