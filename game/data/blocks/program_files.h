#pragma once
// The player's program files, where tables that the data tree lacks are
// found by their known rows: the main program, then each overlay the
// overlay table lists, in table order.
//
// Sources: program_files.cpp.
#include "zul/types.h"

#include <string>
#include <vector>

std::vector<std::string> ProgramFiles_GetPaths();
// The whole file; empty when it cannot be read.
std::vector<u8> ProgramFiles_Read(const std::string &path);
