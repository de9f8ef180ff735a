// A fresh folder for one test's files, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class cScratchFolder {
 public:
  cScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kzo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~cScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  cScratchFolder(const cScratchFolder&) = delete;
  cScratchFolder& operator=(const cScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + "/" + std::string(relative); }

  // Writes bytes to a file under the folder (making its folders); returns the file's path.
  std::string Write(std::string_view relative, std::string_view bytes) const {
    std::string file = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  std::string MakeFolder(std::string_view relative) const {
    std::string folder = *this / relative;
    std::filesystem::create_directories(folder);
    return folder;
  }

 private:
  std::string path_;
};
