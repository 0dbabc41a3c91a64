/*
 * Checks the wave decoder and the bank lookup against files built in memory, first well formed and
 * then damaged. Descriptions are turned into file bytes by the test builders and placed in an
 * exactly sized heap block. SndWave_Find or SndBank_FindNote then reads that block, and a wave
 * that was found goes on to SndWave_Start and repeated SndWave_Next calls. Tables of cases drive
 * most of the tests, so a new case is usually a new row. The damaged files are patched at fixed
 * offsets, which ties those rows to the layout the builders produce.
 */
#include "sim7/src/snd/snd_driver.h"

#include "support/archive_builder.h"
#include "support/sound_archive_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using test::SoundInstrumentDesc;
using test::SoundNoteDesc;
using test::SoundWaveDesc;

// A file in a block of its own size, so that a read past it is caught.
struct File {
    std::unique_ptr<u8[]> bytes;
    SndFileData data;

    // An empty file still gets one byte, so its pointer is not null while its size stays 0. The
    // data member points into this block and must not be used once the File is gone.
    explicit File(const std::vector<u8> &file)
        : bytes(new u8[file.empty() ? 1 : file.size()])
    {
        std::copy(file.begin(), file.end(), bytes.get());
        data = { bytes.get(), static_cast<u32>(file.size()) };
    }
};

// loopStart counts words of four bytes, not samples. Word 1 is sample 4 in PCM8 and sample 2 in
// PCM16; in ADPCM the state takes word 0, so word 1 is sample 0 and word 2 is sample 8.
SoundWaveDesc Wave(u8 format, std::vector<u8> data, bool loop = false, u16 loopStart = 0)
{
    SoundWaveDesc wave;
    wave.format = format;
    wave.data = std::move(data);
    wave.loop = loop;
    wave.loopStart = loopStart;
    return wave;
}

// The count is not held to wave.sampleCount, so a caller can read on past the end and see a loop
// come round or a one-shot wave give zeros.
std::vector<s32> Decode(const SndWave &wave, u32 count)
{
    SndWaveCursor cursor;
    SndWave_Start(wave, &cursor);
    std::vector<s32> samples;
    for (u32 i = 0; i < count; i++) {
        samples.push_back(SndWave_Next(wave, &cursor));
    }
    return samples;
}

struct DecodeCase {
    const char *name;
    SoundWaveDesc wave;
    std::vector<s32> samples; // the first ones the wave plays
};

// Lets a failing row print its name instead of a dump of its bytes.
std::ostream &operator<<(std::ostream &out, const DecodeCase &c)
{
    return out << c.name;
}

// The ADPCM rows: a word of state {value, index}, then codes low nibble
// first. From index 0: code 0 adds 7 >> 3 = 0, code 7 adds 0 + 1 + 3 + 7 = 11
// and moves the index to 8 (step 16), where code 8 takes 16 >> 3 = 2 off.
std::vector<DecodeCase> DecodeCases()
{
    // In AdpcmStepsByItsTables the bytes 0x70, 0x08 give the codes 0, 7, 8, 0 and so on. After 0,
    // 11, 9 the index falls from 7 to 3, whose steps 14 to 10 each give 1 when shifted right by 3:
    // 10, 11, 12, 13, 14. The ninth sample lies past the end and is 0. AdpcmStartsFromItsStateWord
    // begins at value 16, index 8, so code 8 gives 16 - 2 = 14 first.
    return {
        { "Pcm8PlaysOnceThenGivesZero", Wave(SND_WAVE_PCM8, { 0x01, 0x80, 0x7F, 0xFF }),
            { 256, -32768, 32512, -256, 0, 0 } },
        { "Pcm16LoopsFromItsStartWord", Wave(SND_WAVE_PCM16, test::Pcm16Data({ 100, 200, 300, 400 }), true, 1),
            { 100, 200, 300, 400, 300, 400, 300 } },
        { "Pcm8LoopOfTheWholeWave", Wave(SND_WAVE_PCM8, { 1, 2, 3, 4, 5, 6, 7, 8 }, true, 0),
            { 256, 512, 768, 1024, 1280, 1536, 1792, 2048, 256, 512 } },
        { "AdpcmStepsByItsTables", Wave(SND_WAVE_ADPCM, { 0, 0, 0, 0, 0x70, 0x08, 0, 0 }),
            { 0, 11, 9, 10, 11, 12, 13, 14, 0 } },
        { "AdpcmStartsFromItsStateWord", Wave(SND_WAVE_ADPCM, { 0x10, 0x00, 8, 0, 0x08, 0, 0, 0 }),
            { 14, 15, 16, 17, 18, 19, 20, 21 } },
        // 0x7FF0 + 4,095 + 8,191 + 16,383 + 32,767 holds at 0x7FFF, and code
        // 15 from there takes the same 61,436 off: -28,669.
        { "AdpcmClampsAtFullScale", Wave(SND_WAVE_ADPCM, { 0xF0, 0x7F, 88, 0, 0xF7, 0, 0, 0 }),
            { 32767, -28669 } },
        // An index past the table counts as its last entry: 4,095 + 8,191.
        { "AdpcmIndexOutsideTheTableIsClamped", Wave(SND_WAVE_ADPCM, { 0, 0, 200, 0, 0x01, 0, 0, 0 }),
            { 12286 } },
    };
}

class SndWaveDecode : public testing::TestWithParam<DecodeCase> { };

TEST_P(SndWaveDecode, PlaysItsSamples)
{
    const DecodeCase &c = GetParam();
    File archive(test::BuildWaveArchiveFile({ { c.wave } }));
    SndWave wave;
    ASSERT_TRUE(SndWave_Find(archive.data, 0, &wave));
    // The length of the expected list sets how far the wave is played, so a row tests the end or
    // the loop by listing more samples than the wave has.
    EXPECT_EQ(Decode(wave, static_cast<u32>(c.samples.size())), c.samples);
}

// The row name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Waves, SndWaveDecode, testing::ValuesIn(DecodeCases()),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(SndWave, AnAdpcmLoopComesBackWithTheStateOfItsStart)
{
    // Loop from the second code word: its eight samples, then the same
    // eight again, though the codes climbed all along.
    SoundWaveDesc desc = Wave(SND_WAVE_ADPCM, { 0, 0, 0, 0, 0x77, 0x77, 0x77, 0x77, 0x71, 0x17, 0x33, 0x44 }, true, 2);
    File archive(test::BuildWaveArchiveFile({ { desc } }));
    SndWave wave;
    ASSERT_TRUE(SndWave_Find(archive.data, 0, &wave));
    // Twelve bytes less the state word leave 8 bytes of two codes each, 16 samples; loop word 2 is
    // one code word in, sample 8.
    EXPECT_EQ(wave.sampleCount, 16u);
    EXPECT_EQ(wave.loopStart, 8u);
    std::vector<s32> s = Decode(wave, 32);
    EXPECT_EQ(std::vector<s32>(s.begin() + 8, s.begin() + 16), std::vector<s32>(s.begin() + 16, s.begin() + 24));
    EXPECT_EQ(std::vector<s32>(s.begin() + 8, s.begin() + 16), std::vector<s32>(s.begin() + 24, s.begin() + 32));
    // The codes of the second word all add, so the value at the loop's end differs from the one it
    // was entered with. Without that, a decoder that failed to restore the value could go
    // unnoticed.
    EXPECT_NE(s[7], s[15]);
}

// One way to damage a built file, and what the lookup must make of it. The samples and loop fields
// are not compared when found is false.
struct HostileWave {
    const char *name;
    std::function<void(std::vector<u8> &)> patch;
    bool found;
    u32 samples; // when found
    bool loop;
};

std::ostream &operator<<(std::ostream &out, const HostileWave &c)
{
    return out << c.name;
}

constexpr u32 kBlock = 0x40; // the first block, after the count and one offset

std::vector<HostileWave> HostileWaves()
{
    // The built wave has 32 bytes of data, 16 samples. A length too large is cut to those, and
    // loop word 2 still lies inside, so the loop stays. Loop word 100 lies outside, so the wave is
    // found but plays once. In HeaderCutByTheEnd the offset leaves 8 bytes, and the length field
    // at 8 is already past the end.
    return {
        { "AsBuilt", [](std::vector<u8> &) {}, true, 16, true },
        { "CountBeyondTheFile", [](std::vector<u8> &f) { test::PutU32(f, test::INSTRUMENT_FILE_COUNT, 0xFFFFFFFF); },
            true, 16, true },
        { "OffsetPastTheFile", [](std::vector<u8> &f) { test::PutU32(f, test::INSTRUMENT_FILE_LIST, 0xFFFFFFF0); },
            false, 0, false },
        { "HeaderCutByTheEnd",
            [](std::vector<u8> &f) { test::PutU32(f, test::INSTRUMENT_FILE_LIST, static_cast<u32>(f.size() - 8)); },
            false, 0, false },
        { "UnknownFormat", [](std::vector<u8> &f) { f[kBlock] = 3; }, false, 0, false },
        { "LoopStartPastTheData", [](std::vector<u8> &f) { test::PutU16(f, kBlock + 6, 100); }, true, 16, false },
        { "LengthPastTheFile", [](std::vector<u8> &f) { test::PutU32(f, kBlock + 8, 0x40000000); }, true, 16, true },
        { "NoSamples", [](std::vector<u8> &f) { test::PutU16(f, kBlock + 6, 0), test::PutU32(f, kBlock + 8, 0); },
            false, 0, false },
        { "FileShorterThanItsList", [](std::vector<u8> &f) { f.resize(0x30); }, false, 0, false },
    };
}

class SndWaveHostile : public testing::TestWithParam<HostileWave> { };

TEST_P(SndWaveHostile, IsRefusedOrClampedToTheFile)
{
    const HostileWave &c = GetParam();
    // PCM16: 8 words, the loop from word 2.
    SoundWaveDesc desc = Wave(SND_WAVE_PCM16, test::Pcm16Data(std::vector<s16>(16, 1000)), true, 2);
    std::vector<u8> bytes = test::BuildWaveArchiveFile({ { desc } });
    // The patches write at kBlock, so a builder that placed the block elsewhere would make them
    // damage the wrong bytes.
    ASSERT_EQ(bytes[test::INSTRUMENT_FILE_LIST], kBlock);
    c.patch(bytes);
    File archive(bytes);
    SndWave wave {};
    ASSERT_EQ(SndWave_Find(archive.data, 0, &wave), c.found);
    // With the count patched to 0xFFFFFFFF the count no longer rules out index 1, and it must
    // still be refused.
    EXPECT_FALSE(SndWave_Find(archive.data, 1, &wave));
    if (c.found) {
        // Looked up again because the refused call above was handed the same struct.
        ASSERT_TRUE(SndWave_Find(archive.data, 0, &wave));
        EXPECT_EQ(wave.sampleCount, c.samples);
        EXPECT_EQ(wave.loop, c.loop);
        // Twice round whatever it plays.
        Decode(wave, 2 * wave.sampleCount + 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Waves, SndWaveHostile, testing::ValuesIn(HostileWaves()),
    [](const testing::TestParamInfo<HostileWave> &info) { return std::string(info.param.name); });

SoundNoteDesc Note(u8 type, u16 wave, u8 baseKey = 60)
{
    SoundNoteDesc note;
    note.type = type;
    note.wave = wave;
    note.baseKey = baseKey;
    return note;
}

SoundInstrumentDesc Single(const SoundNoteDesc &note)
{
    SoundInstrumentDesc instrument;
    instrument.type = note.type;
    instrument.note = note;
    return instrument;
}

test::SoundBankDesc InstrumentBank()
{
    test::SoundBankDesc bank;
    SoundInstrumentDesc drums;
    // Type 16 holds one region for each key from low to high, so key 37 takes the second region,
    // type 3 with wave 0.
    drums.type = 16;
    drums.low = 36;
    drums.high = 38;
    drums.regions = { Note(1, 10), Note(3, 0), Note(1, 12) };
    SoundInstrumentDesc split;
    split.type = 17;
    // End keys are inclusive: keys 0 to 40 take the first region, 41 to 80 the second, and 81
    // finds none.
    split.endKeys = { 40, 80 };
    split.regions = { Note(1, 20), Note(2, 5) };
    SoundInstrumentDesc none;
    none.type = 0;
    SoundInstrumentDesc badRegion;
    badRegion.type = 16;
    badRegion.low = 50;
    badRegion.high = 50;
    // Key 50 is in range here, so it is the region's type 9 that makes the lookup fail.
    badRegion.regions = { Note(9, 1) };
    // Last: a split that claims a second region the file does not hold.
    SoundInstrumentDesc shortSplit;
    shortSplit.type = 17;
    shortSplit.endKeys = { 40, 127 };
    shortSplit.regions = { Note(1, 30) };
    // The position in this list is the program number the cases use. The short split must stay
    // last, or the bytes of a following instrument could be read as its missing region.
    bank.instruments = { Single(Note(1, 3, 57)), Single(Note(2, 6)), drums, split, none, badRegion, shortSplit };
    return bank;
}

struct NoteCase {
    u32 program;
    u32 key;
    bool found;
    u8 type;
    u16 wave;
};

std::ostream &operator<<(std::ostream &out, const NoteCase &c)
{
    return out << "program " << c.program << " key " << c.key;
}

class SndBankNotes : public testing::TestWithParam<NoteCase> { };

TEST_P(SndBankNotes, FindsTheRegionOfTheKeyOrNone)
{
    const NoteCase &c = GetParam();
    File bank(test::BuildBankFile(InstrumentBank()));
    SndNoteDef note {};
    ASSERT_EQ(SndBank_FindNote(bank.data, c.program, c.key, &note), c.found);
    if (c.found) {
        EXPECT_EQ(note.type, c.type);
        EXPECT_EQ(note.wave, c.wave);
    }
}

// The rows sit on both sides of each limit: keys 35 and 39 around the drums, 40 and 41 at the
// split, and program 7 just past the seven built.
INSTANTIATE_TEST_SUITE_P(Programs, SndBankNotes,
    testing::Values(NoteCase { 0, 60, true, 1, 3 }, NoteCase { 1, 10, true, 2, 6 }, NoteCase { 2, 36, true, 1, 10 },
        NoteCase { 2, 37, true, 3, 0 }, NoteCase { 2, 38, true, 1, 12 }, NoteCase { 2, 35, false, 0, 0 },
        NoteCase { 2, 39, false, 0, 0 }, NoteCase { 3, 0, true, 1, 20 }, NoteCase { 3, 40, true, 1, 20 },
        NoteCase { 3, 41, true, 2, 5 }, NoteCase { 3, 81, false, 0, 0 }, NoteCase { 4, 60, false, 0, 0 },
        NoteCase { 5, 50, false, 0, 0 }, NoteCase { 6, 30, true, 1, 30 }, NoteCase { 6, 60, false, 0, 0 },
        NoteCase { 7, 60, false, 0, 0 }, NoteCase { 100000, 60, false, 0, 0 }));

TEST(SndBank, HostileRecordsReadNothingOutside)
{
    std::vector<u8> built = test::BuildBankFile(InstrumentBank());
    std::vector<std::function<void(std::vector<u8> &)>> patches = {
        [](std::vector<u8> &f) { test::PutU32(f, test::INSTRUMENT_FILE_COUNT, 0xFFFFFFFF); },
        [](std::vector<u8> &f) { f[test::INSTRUMENT_FILE_LIST + 1] = 0xFF, f[test::INSTRUMENT_FILE_LIST + 2] = 0xFF; },
        [](std::vector<u8> &f) { f[test::INSTRUMENT_FILE_LIST + 8 + 1] = 0xF0, f[test::INSTRUMENT_FILE_LIST + 8 + 2] = 0xFF; },
        [](std::vector<u8> &f) { f.resize(f.size() - 3); },
        [](std::vector<u8> &f) { f.resize(test::INSTRUMENT_FILE_LIST + 6); },
        [](std::vector<u8> &f) { f.resize(0x20); },
    };
    // Results are not compared, since a damaged record may still give a note. What counts is that
    // no lookup leaves the exactly sized block, which a memory checker can see.
    for (const auto &patch : patches) {
        // Each patch starts from a fresh copy, so the damage does not add up.
        std::vector<u8> bytes = built;
        patch(bytes);
        File bank(bytes);
        SndNoteDef note;
        // Ten programs go past the seven in the bank, which matters when the patched count claims
        // they exist.
        for (u32 program = 0; program < 10; program++) {
            for (u32 key = 0; key < 128; key++) {
                SndBank_FindNote(bank.data, program, key, &note);
            }
        }
    }
    SndNoteDef note;
    EXPECT_FALSE(SndBank_FindNote({ nullptr, 0 }, 0, 60, &note));
}

} // namespace
