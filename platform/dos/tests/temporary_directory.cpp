/*
 * Makes a directory of its own for a test, offers reading and writing of files in it by relative
 * name, and removes it at the end. The second class changes the current directory and puts the old
 * one back when its scope closes.
 */
#include "platform/dos/tests/temporary_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dos::testing {

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
    std::string base = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the chosen letters over the X's in `base`, so the string holds the real name
    // afterwards.
    if (!::mkdtemp(base.data())) std::abort();
    path_ = std::filesystem::canonical(base).string();
}

TemporaryDirectory::~TemporaryDirectory() {
    // The error code keeps these calls from throwing, which a destructor must not do.
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(path_, error);
}

std::string TemporaryDirectory::dosPath(const std::string& relative) const {
    std::string dos = "C:";
    // Capitals replace the directory's own letters too, so the result leads back to it only
    // through a lookup that ignores case.
    for (char c : path_ + "/" + relative) dos += c == '/' ? '\\' : char(std::toupper(uint8_t(c)));
    return dos;
}

void TemporaryDirectory::writeFile(const std::string& relative, const std::string& contents) const {
    // Replaces an existing file; the directory it goes into must already exist.
    std::ofstream(hostPath(relative), std::ios::binary) << contents;
}

void TemporaryDirectory::makeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(hostPath(relative));
}

std::string TemporaryDirectory::readFile(const std::string& relative) const {
    std::ifstream in(hostPath(relative), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& hostPath)
    : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(hostPath);
}

CurrentDirectoryScope::~CurrentDirectoryScope() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
}

}  // namespace dos::testing
