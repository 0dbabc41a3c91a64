/*
 * Takes thread names from /proc as a snapshot: threads that start or end during the scan may or
 * may not appear.
 */
#include "support/thread_names.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <pthread.h>

namespace test {

std::vector<std::string> ListThreadNames()
{
    std::vector<std::string> names;
    DIR *dir = opendir("/proc/self/task");
    if (dir == nullptr) {
        return names;
    }
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        // A thread can end after readdir has listed it; the read then fails and its name is left
        // out.
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name)) {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

bool HasThreadNamed(const std::string &name)
{
    std::vector<std::string> names = ListThreadNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string CurrentThreadName()
{
    // The zero fill makes the result an empty string if the lookup fails.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

} // namespace test
