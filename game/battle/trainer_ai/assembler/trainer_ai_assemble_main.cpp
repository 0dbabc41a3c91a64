// The build's step that assembles the trainer AI program: arguments are the
// output file, then the source files in program order. On any fault it
// prints them as file:line and fails, leaving no output behind, so the
// build stops and runs it again next time.
#include "game/battle/trainer_ai/assembler/trainer_ai_assembler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

bool ReadText(const char *path, std::string *text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return !in.bad();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " OUTPUT.inc SOURCE.ais...\n";
        return 2;
    }
    const char *output = argv[1];
    std::remove(output);
    std::vector<TrainerAISourceFile> files;
    for (int n = 2; n < argc; n++) {
        TrainerAISourceFile file { argv[n], {} };
        if (!ReadText(argv[n], &file.text)) {
            std::cerr << argv[n] << ": cannot be read\n";
            return 1;
        }
        files.push_back(std::move(file));
    }
    const TrainerAIAssembly assembly = TrainerAIAssembler_Assemble(files);
    if (!assembly.errors.empty()) {
        for (const std::string &error : assembly.errors) {
            std::cerr << error << "\n";
        }
        return 1;
    }
    const std::string temporary = std::string(output) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "// Assembled from the trainer AI program's source when building; not to be edited.\n";
        out << TrainerAIAssembler_FormatWords(assembly.words);
        if (!out.flush()) {
            std::cerr << temporary << ": cannot be written\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output) != 0) {
        std::cerr << output << ": cannot be written\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
