#pragma once
// The trainer AI program's assembler: the program's source files, read in
// order as one text, become the 32-bit words the interpreter runs. One
// command a line (the opcode's name, then its operands separated by
// commas), `name:` labels, `.list v, ...` (the values, then the list end),
// `.routine N label` or `.routine N-M label` for the routine table, `;`
// comments. An operand is a number (decimal, 0x hex, negative decimal), a
// battler name (defender, attacker, defender_partner, attacker_partner)
// or a label, which becomes the label's word index minus the index of the
// word after the command.
//
// Every fault is reported with the file and line it was found at, all of
// them in one pass; a source with any fault gives no words. Links nothing
// of the game: the build runs it before the game is compiled.
//
// Sources: trainer_ai_assembler.cpp; trainer_ai_assemble_main.cpp is the
// program the build runs.
#include "zul/types.h"

#include <string>
#include <vector>

struct TrainerAISourceFile {
    std::string name; // as errors name it
    std::string text;
};

struct TrainerAIAssembly {
    std::vector<u32> words; // empty when there are errors
    std::vector<std::string> errors; // "file:line: what"
};

TrainerAIAssembly TrainerAIAssembler_Assemble(const std::vector<TrainerAISourceFile> &files);

// The words as the lines of a C++ initialiser list.
std::string TrainerAIAssembler_FormatWords(const std::vector<u32> &words);
