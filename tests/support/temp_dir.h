#pragma once
// A fresh directory under /tmp that becomes the working directory for the
// lifetime of the object; the previous one is restored and the tree removed
// afterwards.
#include <string>
#include <vector>

namespace test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};

bool FileExists(const std::string &path);
std::string ReadFile(const std::string &path);
std::vector<unsigned char> ReadBytes(const std::string &path);
void WriteFile(const std::string &path, const std::string &contents);
void WriteBytes(const std::string &path, const std::vector<unsigned char> &bytes);

} // namespace test
