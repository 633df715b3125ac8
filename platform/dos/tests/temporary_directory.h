#pragma once
// A fresh host directory for one test, removed with everything in it afterwards; and a way to
// name its entries in DOS form.

#include <string>

namespace dos::testing {

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    // "C:\TMP\DOS-XXXXXX\" + relative, in capitals, with backslashes.
    std::string dosPath(const std::string& relative = "") const;
    std::string hostPath(const std::string& relative) const { return path_ + "/" + relative; }

    void writeFile(const std::string& relative, const std::string& contents) const;
    void makeDirectory(const std::string& relative) const;
    std::string readFile(const std::string& relative) const;

private:
    std::string path_;
};

// Changes the host's current directory for a scope.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::string& hostPath);
    ~CurrentDirectoryScope();
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    std::string previous_;
};

}  // namespace dos::testing
