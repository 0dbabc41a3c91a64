#pragma once
// Builds sound archives and their sequence, bank and wave archive files,
// and assembles sequence bytecode with labels. The archive holds, in this
// order, one file per sequence, one per sequence archive, one per bank, one
// per wave archive, then the extra files; the layout says where each part
// landed so that tests can patch hostile variants.
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

// Sequence bytecode, written command by command; labels may be used before
// they are placed.
class SequenceCode {
public:
    SequenceCode &Byte(u8 value);
    SequenceCode &U16(u16 value);
    SequenceCode &U24(u32 value);
    SequenceCode &VariableLength(u32 value);
    SequenceCode &Label(const std::string &name);
    // The label's offset as a u24.
    SequenceCode &At(const std::string &name);

    SequenceCode &Note(u8 key, u8 velocity, u32 length);
    SequenceCode &Rest(u32 length);
    SequenceCode &Program(u32 program);
    SequenceCode &TrackMask(u16 mask);
    SequenceCode &OpenTrack(u8 track, const std::string &label);
    SequenceCode &Jump(const std::string &label);
    SequenceCode &Call(const std::string &label);
    SequenceCode &Return();
    SequenceCode &LoopStart(u8 count);
    SequenceCode &LoopEnd();
    SequenceCode &NoteWait(bool on);
    SequenceCode &Tempo(u16 tempo);
    // B0-BD: 0 =, 1 +=, 2 -=, 3 *=, 4 /=, 5 shift, 6 random, 7 nothing,
    // 8 ==, 9 >=, 10 >, 11 <=, 12 <, 13 !=.
    SequenceCode &Variable(u8 operation, u8 variable, s16 value);
    SequenceCode &If();
    // A rest whose length is random in [low, high] or a variable's value.
    SequenceCode &RandomRest(s16 low, s16 high);
    SequenceCode &VariableRest(u8 variable);
    SequenceCode &End();
    // A command of one byte's argument (C0-D7: pan, volume, tie, LFO,
    // envelope...), or of a signed 16-bit one (E0 LFO delay, E3 sweep).
    SequenceCode &Set(u8 command, u8 value);
    SequenceCode &Set16(u8 command, s16 value);

    u32 Size() const { return static_cast<u32>(bytes_.size()); }
    std::vector<u8> Bytes() const;

private:
    std::vector<u8> bytes_;
    std::map<std::string, u32> labels_;
    std::vector<std::pair<u32, std::string>> uses_;
};

struct SoundSequenceDesc {
    std::vector<u8> bytecode;
    u16 bank = 0;
    u8 volume = 127;
    u8 channelPriority = 64;
    u8 playerPriority = 64;
    u8 player = 0;
    bool present = true; // false: the table holds 0 for this id, no file
};

struct SoundSequenceArchiveEntry {
    u32 start = 0;
    u16 bank = 0;
    u8 volume = 127;
    u8 channelPriority = 64;
    u8 playerPriority = 64;
    u8 player = 0;
};

struct SoundSequenceArchiveDesc {
    std::vector<u8> bytecode;
    std::vector<SoundSequenceArchiveEntry> entries;
};

struct SoundPlayerDesc {
    u16 maxSequences = 1;
    u16 channelMask = 0xFFFF;
};

// A note definition: type 1 wave, 2 square, 3 noise.
struct SoundNoteDesc {
    u8 type = 1;
    u16 wave = 0; // a square's duty
    u16 archive = 0;
    u8 baseKey = 60;
    u8 attack = 127;
    u8 decay = 127;
    u8 sustain = 127;
    u8 release = 127;
    u8 pan = 64;
};

// An instrument: type 1-3 a single note definition, 16 a drum set (a
// region per key from low to high), 17 a split (regions up to their end
// keys), anything else silent.
struct SoundInstrumentDesc {
    u8 type = 1;
    SoundNoteDesc note;
    u8 low = 0;
    u8 high = 0;
    std::vector<u8> endKeys;
    std::vector<SoundNoteDesc> regions;
};

struct SoundBankDesc {
    std::vector<SoundInstrumentDesc> instruments;
    s16 waveArchives[4] = { -1, -1, -1, -1 };
};

// A wave block; the loop start and the length after it are in words, the
// length by default the rest of the data.
struct SoundWaveDesc {
    u8 format = 1;
    bool loop = false;
    u16 rate = 32768;
    u16 timer = 511;
    u16 loopStart = 0;
    u32 loopLength = ~0u;
    std::vector<u8> data;
};

struct SoundWaveArchiveDesc {
    std::vector<SoundWaveDesc> waves;
};

struct SoundArchiveDesc {
    std::vector<SoundSequenceDesc> sequences;
    std::vector<SoundSequenceArchiveDesc> sequenceArchives;
    std::vector<SoundBankDesc> banks;
    std::vector<SoundWaveArchiveDesc> waveArchives;
    std::vector<SoundPlayerDesc> players;
    std::vector<std::vector<u8>> extraFiles;
};

struct SoundArchiveLayout {
    u32 infoOffset = 0;
    u32 infoSize = 0;
    u32 fatOffset = 0;
    u32 fileBlockOffset = 0;
    std::vector<u32> tableOffsets;    // archive offsets of the 8 tables
    std::vector<u32> sequenceRecords; // archive offset of each record, 0 when none
    std::vector<u32> sequenceFiles;   // file id of each sequence, or ~0u
    std::vector<u32> bankFiles;       // file id of each bank
    std::vector<u32> waveArchiveFiles;
    std::vector<u32> fileOffsets;     // archive offset of each file
    std::vector<u32> fileSizes;

    u32 FileRecord(u32 file) const { return fatOffset + 12 + 16 * file; }
};

std::vector<u8> BuildSequenceFile(const std::vector<u8> &bytecode);
std::vector<u8> BuildSequenceArchiveFile(const SoundSequenceArchiveDesc &archive);
std::vector<u8> BuildBankFile(const SoundBankDesc &bank);
std::vector<u8> BuildWaveArchiveFile(const SoundWaveArchiveDesc &archive);
// 16-bit samples as wave data, little-endian.
std::vector<u8> Pcm16Data(const std::vector<s16> &samples);
std::vector<u8> BuildSoundArchive(const SoundArchiveDesc &desc, SoundArchiveLayout *layout = nullptr);

// The offset of a sequence file's bytecode, as the builder lays it out.
inline constexpr u32 SEQUENCE_FILE_BYTECODE = 0x1C;
// Where banks and wave archives keep their count and their list.
inline constexpr u32 INSTRUMENT_FILE_COUNT = 0x38;
inline constexpr u32 INSTRUMENT_FILE_LIST = 0x3C;
inline constexpr u32 WAVE_BLOCK_HEADER = 12;

} // namespace test
