// The Windows platform files: the data-file checks say on Windows what they say on Linux
// (folders, device names, the size bound), paths beyond ASCII work end to end, the settings
// file lives under %APPDATA% and is replaced atomically, and the packer's folder writes stay
// inside the folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "folders.h"
#include "platform/files.h"
#include "platform/settings_file.h"
#include "platform/windows/utf8.h"

namespace {

// A fresh folder under the system's temporary folder; its name has letters beyond ASCII.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wide_ = std::wstring(temp) + L"kestralune-\u017D\u00F6\u6F22-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(serial_++);
    CreateDirectoryW(wide_.c_str(), nullptr);
  }
  ~ScratchFolder() { RemoveTree(wide_); }
  std::string Path(const std::string& name = "") const { return Narrow(wide_) + (name.empty() ? "" : "\\" + name); }
  void Write(const std::string& name, const std::string& bytes) const {
    HANDLE h = CreateFileW(Widen(Path(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(h);
  }
  std::string Read(const std::string& name) const {
    uint64_t size = 0;
    std::FILE* f = DataFileStream(Path(name).c_str(), 1 << 20, &size, nullptr);
    if (!f) return "<unreadable>";
    std::string text(size_t(size), '\0');
    const size_t got = std::fread(&text[0], 1, text.size(), f);
    std::fclose(f);
    return text.substr(0, got);
  }
  // The names in the folder (or in its subfolder `sub`).
  std::vector<std::string> Names(const std::string& sub = "") const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((Widen(Path(sub)) + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring n = found.cFileName;
      if (n != L"." && n != L"..") names.push_back(Narrow(n));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
  }

 private:
  static void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring n = found.cFileName;
        if (n == L"." || n == L"..") continue;
        const std::wstring full = dir + L"\\" + n;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
        else DeleteFileW(full.c_str());
      } while (FindNextFileW(find, &found));
      FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
  }
  static int serial_;
  std::wstring wide_;
};
int ScratchFolder::serial_ = 0;

TEST(DataFileWin32, RefusesWhatLinuxRefusesWithTheSameWords) {
  ScratchFolder dir;
  dir.Write("eleven.bin", "01234567890");
  dir.Write("ten.bin", "0123456789");
  CreateDirectoryW(Widen(dir.Path("folder.qxd")).c_str(), nullptr);
  const std::string device = "is a character device, not a regular file";
  struct Case {
    std::string path;
    std::string says;
  } cases[] = {
      {dir.Path("ten.bin"), ""},
      {dir.Path("eleven.bin"), "is 11 bytes, more than the 10 a data file may have"},
      {dir.Path("folder.qxd"), "is a directory, not a regular file"},
      {dir.Path("missing.qxd"), "does not exist"},
      {dir.Path("missing-folder\\demo.qxd"), "does not exist"},
      // Device names mean the device in any folder, in any letter case, with any extension.
      {"NUL", device},
      {"CON", device},
      {"COM1", device},
      {"lpt9", device},
      {dir.Path("nul.qxd"), device},
      {dir.Path("Con"), device},
      {"\\\\.\\NUL", device},
  };
  for (const Case& c : cases) EXPECT_EQ(DataFileProblem(c.path.c_str(), 10), c.says) << c.path;
}

TEST(DataFileWin32, ReadsThroughAPathBeyondAscii) {
  ScratchFolder dir;
  dir.Write("\u00E9t\u00E9.qxd", "QXPD and the rest");
  uint64_t size = 0;
  std::string problem;
  std::FILE* f = DataFileStream(dir.Path("\u00E9t\u00E9.qxd").c_str(), 1 << 20, &size, &problem);
  ASSERT_NE(f, nullptr) << problem;
  char bytes[32] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 17u);
  std::fclose(f);
  EXPECT_EQ(size, 17u);
  EXPECT_EQ(std::string(bytes), "QXPD and the rest");
}

TEST(ExecutableDirectoryWin32, IsTheFolderOfTheRunningProgram) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::string dir = ExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  const std::string name = Narrow(exe).substr(dir.size());
  EXPECT_EQ(Narrow(exe).substr(0, dir.size()), dir);
  EXPECT_EQ(name.find_first_of("\\/"), 0u);
  EXPECT_EQ(name.find_first_of("\\/", 1), std::string::npos);
}

class SettingsFileWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    const wchar_t* old = _wgetenv(L"APPDATA");
    saved_ = old ? old : L"";
    _wputenv_s(L"APPDATA", Widen(appData_.Path()).c_str());
  }
  void TearDown() override { _wputenv_s(L"APPDATA", saved_.c_str()); }
  ScratchFolder appData_;
  std::wstring saved_;
};

TEST_F(SettingsFileWin32, LivesUnderAppDataAndIsReplacedWholeLeavingNothingBeside) {
  EXPECT_EQ(SettingsFilePath(), appData_.Path("Kestralune\\settings.ini"));
  SettingsFile file;
  EXPECT_FALSE(SettingsFileRead(&file));
  ASSERT_TRUE(SettingsFileWrite({{"xpos", 12}, {"ypos", -3}, {"output", 2}}));
  ASSERT_TRUE(SettingsFileWrite({{"xpos", 40}, {"outputrate", 44100}}));
  ASSERT_TRUE(SettingsFileRead(&file));
  int32_t value = 0;
  EXPECT_TRUE(SettingsFileValue(file, "xpos", &value));
  EXPECT_EQ(value, 40);
  EXPECT_FALSE(SettingsFileValue(file, "ypos", &value));  // the second write replaced the whole file
  EXPECT_EQ(appData_.Names("Kestralune"), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsFileWin32, DamagedValuesReadAsMissingAndAFolderAsNoFile) {
  CreateDirectoryW(Widen(appData_.Path("Kestralune")).c_str(), nullptr);
  appData_.Write("Kestralune\\settings.ini",
                 "[Settings]\r\nxpos=abc\r\nypos=99999999999\r\noutput=1\r\nmixer=\r\n");
  SettingsFile file;
  ASSERT_TRUE(SettingsFileRead(&file));
  int32_t value = 0;
  EXPECT_FALSE(SettingsFileValue(file, "xpos", &value));
  EXPECT_FALSE(SettingsFileValue(file, "ypos", &value));
  EXPECT_FALSE(SettingsFileValue(file, "mixer", &value));
  EXPECT_TRUE(SettingsFileValue(file, "output", &value));
  EXPECT_EQ(value, 1);

  DeleteFileW(Widen(appData_.Path("Kestralune\\settings.ini")).c_str());
  CreateDirectoryW(Widen(appData_.Path("Kestralune\\settings.ini")).c_str(), nullptr);
  EXPECT_FALSE(SettingsFileRead(&file));
  EXPECT_FALSE(SettingsFileWrite({{"xpos", 1}}));  // a folder in the way is not replaced
}

TEST(PackFoldersWin32, WritesOnlyPlainNamesInsideTheFolder) {
  ScratchFolder dir;
  std::string error;
  const int folder = OpenOutputFolder(dir.Path("out"), &error);
  ASSERT_GE(folder, 0) << error;
  const uint8_t bytes[] = {'a', 'b'};
  ASSERT_TRUE(WriteFileInFolder(folder, "sredina.xm", bytes, 2));
  ASSERT_TRUE(WriteFileInFolder(folder, "sredina.xm", bytes, 1));  // replaced, not appended
  for (const char* name : {"..\\evil.xm", "sub/evil.xm", "c:evil.xm", "evil.xm:stream", "CON", "nul.xm", "com1",
                           "trailing.", ".."}) {
    EXPECT_FALSE(WriteFileInFolder(folder, name, bytes, 2)) << name;
  }
  CloseOutputFolder(folder);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out"});
  const std::string out = dir.Path("out");
  std::vector<std::string> files;
  ASSERT_TRUE(CollectDirectory(out, &files, &error)) << error;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(BaseName(files[0]), "sredina.xm");
  EXPECT_EQ(dir.Read("out\\sredina.xm"), "a");

  dir.Write("a-file", "x");
  EXPECT_LT(OpenOutputFolder(dir.Path("a-file"), &error), 0);
  EXPECT_EQ(error, "'" + dir.Path("a-file") + "' is not a folder");
}

}  // namespace
