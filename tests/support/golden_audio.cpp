/*
 * Stores 16-bit stereo samples as WAV files and checks new samples against a stored one. WriteWav
 * and ReadWav share one fixed layout, a 44-byte header with the samples straight after it, so a
 * change to an offset in one must be made in the other. CompareWithGoldenAudio either overwrites
 * the golden or reads it and counts the samples outside the tolerance. On a mismatch it writes the
 * new samples to a file of their own, so the golden stays as it was.
 */
#include "support/golden_audio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace test {

namespace {

// 12 bytes of RIFF and WAVE, 24 of format chunk and 8 of data chunk header.
constexpr u32 kHeaderSize = 44;

// Bytes are placed one by one, lowest first, so the file is little-endian whatever the host's
// order.
void PutU32At(std::vector<u8> &bytes, size_t at, u32 v)
{
    for (int i = 0; i < 4; i++) {
        bytes[at + i] = static_cast<u8>(v >> (8 * i));
    }
}

void PutU16At(std::vector<u8> &bytes, size_t at, u16 v)
{
    bytes[at] = static_cast<u8>(v);
    bytes[at + 1] = static_cast<u8>(v >> 8);
}

u32 U32At(const std::vector<u8> &bytes, size_t at)
{
    // The top byte is widened first: shifted as an int, a value of 0x80 or more would reach the
    // sign bit.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<u32>(bytes[at + 3]) << 24);
}

u16 U16At(const std::vector<u8> &bytes, size_t at)
{
    return static_cast<u16>(bytes[at] | (bytes[at + 1] << 8));
}

} // namespace

bool WriteWav(const std::string &path, const std::vector<s16> &stereo, u32 rate)
{
    // The RIFF size field holds 36 + data in 32 bits.
    if (stereo.size() > (0xFFFFFFFFu - kHeaderSize) / 2) {
        return false;
    }
    u32 data = static_cast<u32>(stereo.size() * 2);
    std::vector<u8> bytes(kHeaderSize + data);
    std::memcpy(&bytes[0], "RIFF", 4);
    PutU32At(bytes, 4, 36 + data);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    PutU32At(bytes, 16, 16);
    PutU16At(bytes, 20, 1);
    PutU16At(bytes, 22, 2);
    PutU32At(bytes, 24, rate);
    // A stereo frame is 2 channels of 2 bytes, so 44100 Hz gives 176400 bytes a second.
    PutU32At(bytes, 28, rate * 4);
    PutU16At(bytes, 32, 4);
    PutU16At(bytes, 34, 16);
    std::memcpy(&bytes[36], "data", 4);
    PutU32At(bytes, 40, data);
    for (size_t i = 0; i < stereo.size(); i++) {
        PutU16At(bytes, kHeaderSize + 2 * i, static_cast<u16>(stereo[i]));
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ReadWav(const std::string &path, std::vector<s16> *stereo, u32 *rate)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length test comes first, because the other tests index into the header. A file that
    // could not be opened reads as empty and fails here too.
    if (bytes.size() < kHeaderSize || std::memcmp(&bytes[0], "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVEfmt ", 8) != 0
        || U16At(bytes, 20) != 1 || U16At(bytes, 22) != 2 || U16At(bytes, 34) != 16
        || std::memcmp(&bytes[36], "data", 4) != 0 || U32At(bytes, 40) > bytes.size() - kHeaderSize) {
        return false;
    }
    *rate = U32At(bytes, 24);
    stereo->resize(U32At(bytes, 40) / 2);
    for (size_t i = 0; i < stereo->size(); i++) {
        (*stereo)[i] = static_cast<s16>(U16At(bytes, kHeaderSize + 2 * i));
    }
    return true;
}

int CompareWithGoldenAudio(const std::vector<s16> &stereo, u32 rate, const std::string &golden, s32 tolerance)
{
    // Being set is enough: even a value of 0 rewrites the golden.
    if (std::getenv("ZUL_UPDATE_GOLDENS") != nullptr) {
        return WriteWav(golden, stereo, rate) ? 0 : 3;
    }
    std::vector<s16> expected;
    u32 expectedRate = 0;
    if (!ReadWav(golden, &expected, &expectedRate)) {
        std::printf("cannot read %s\n", golden.c_str());
        return 2;
    }
    size_t differing = 0;
    s32 worst = 0;
    // With unequal lengths the loop could index past the golden, so it is skipped and the test
    // below reports the mismatch.
    if (expected.size() == stereo.size() && expectedRate == rate) {
        for (size_t i = 0; i < stereo.size(); i++) {
            s32 d = std::abs(stereo[i] - expected[i]);
            // A difference equal to the tolerance still passes.
            differing += d > tolerance;
            worst = d > worst ? d : worst;
        }
    }
    if (expected.size() != stereo.size() || expectedRate != rate || differing != 0) {
        // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
        std::string name = golden.substr(golden.rfind('/') + 1);
        std::string actual = testing::TempDir() + name.substr(0, name.rfind('.')) + "_actual.wav";
        WriteWav(actual, stereo, rate);
        std::printf("%zu of %zu samples differ by more than %d (at most %d), golden %zu at %u Hz; the samples are in %s\n",
            differing, stereo.size(), tolerance, worst, expected.size(), expectedRate, actual.c_str());
        return 1;
    }
    return 0;
}

} // namespace test
