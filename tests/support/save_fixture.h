#pragma once
// Save-container fixtures: a container started from "save.bin" in the
// working directory, a recognisable filling of the block image, and direct
// access to the bytes of the file.
#include "zul/types.h"

#include <string>
#include <vector>

struct SaveData;

namespace test {

// Fresh game heaps and the clock read, then the start-up load of "save.bin".
SaveData *StartSaveContainer();

// Every data byte of every block on the page gets a value that depends on
// its place and on the tag; two tags differ in every byte.
void FillSaveImage(SaveData *save, u8 tag);
bool SavePageHolds(const SaveData *save, u32 page, u8 tag);

std::vector<u8> ReadSaveFile();
u32 ReadSaveWord(u32 offset);
// Stands in for a load that reported these problems (SaveLoadFlag bits).
void SetSaveLoadFlags(SaveData *save, u32 flags);
// Flips the bits of one byte of "save.bin" in place.
void CorruptSaveByte(u32 offset);

} // namespace test
