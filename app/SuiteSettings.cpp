#include "app/SuiteSettings.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "containers/FilePaths.h"
#include "settings/IniFile.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef BRENLOCK_FILE_VERSION
#define BRENLOCK_FILE_VERSION ""
#endif

namespace brenlock {

std::string SuiteDataFolder;
std::string SuiteIniPath;
std::string HistoryIniPath;
double MetresPerFoot = 0.3048;
double FeetPerMetre = 1 / 0.3048;
std::string VersionText;
std::string YearNotice;

namespace {

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

#ifdef _WIN32
// The variable's value in the system's own (UTF-16) form, so that a user folder named with any
// letters is found.
std::string Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? TextFromWide(value) : std::string();
}
#else
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}
#endif

// The base folder of per-user settings.
std::string SettingsBase() {
#ifdef _WIN32
  return Environment(L"APPDATA");
#else
  // XDG asks to ignore a relative XDG_CONFIG_HOME.
  const std::string xdg = Environment("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  return Environment("HOME") + "/.config";
#endif
}

// Last-write date of the running program, in local time.
std::tm ProgramFileDate() {
  std::time_t t = std::time(nullptr);
  std::error_code ec;
#ifdef _WIN32
  std::filesystem::path self;
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) break;
    if (length < name.size()) {
      name.resize(length);
      self = name;
      break;
    }
    name.resize(name.size() * 2);  // cut short: a longer path than MAX_PATH
  }
#else
  const std::filesystem::path self = "/proc/self/exe";
#endif
  if (!self.empty()) {
    const auto written = std::filesystem::last_write_time(self, ec);
    if (!ec) t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  }
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  return local;
}

}  // namespace

std::string GetSuiteDataFolder(const std::string& subFolder) {
  std::string sub = subFolder;
  if (!sub.empty()) {
    if (sub.front() != Separator) sub.insert(sub.begin(), Separator);
    if (sub.back() != Separator) sub.push_back(Separator);
  }
  std::string base = SettingsBase();
  if (!base.empty() && base.back() == Separator && !sub.empty()) base.pop_back();
  std::string folder = base + (sub.empty() ? std::string(1, Separator) : sub);
  // With its missing parents (a fresh account may have no settings base yet). A folder that
  // cannot be made is not an error: the program works without its settings.
  std::error_code ignored;
  std::filesystem::create_directories(PathFromText(folder), ignored);
  return folder;
}

void ReadUnitsSetting() {
  const bool internationalFoot = TIniFile(SuiteIniPath).ReadInteger("Units", "InternationalFoot", 1) != 0;
  MetresPerFoot = internationalFoot ? 0.3048 : 0.304800609601;
  FeetPerMetre = 1 / MetresPerFoot;
}

std::string ProgramFileVersion() {
  return BRENLOCK_FILE_VERSION;
}

void MakeVersionTexts(int year, int month, int day, const std::string& fileVersion) {
  const std::string yearText = std::to_string(year);
  const std::string twoDigitYear = yearText.size() > 2 ? yearText.substr(2) : std::string();
  const auto dot = fileVersion.rfind('.');
  const std::string build = dot == std::string::npos ? fileVersion : fileVersion.substr(dot + 1);
  YearNotice = "Copyright " + yearText;
  VersionText =
      "Version 5." + twoDigitYear + "." + std::to_string(month) + "." + std::to_string(day) + "." + build;
}

void MakeVersionTexts() {
  const std::tm date = ProgramFileDate();
  MakeVersionTexts(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, ProgramFileVersion());
}

void InitSuiteSettings() {
  SuiteDataFolder = GetSuiteDataFolder("quarvel");
  SuiteIniPath = SuiteDataFolder + "Quarv32.ini";
  HistoryIniPath = SuiteDataFolder + "Zeraru32.ini";
  ReadUnitsSetting();
  MakeVersionTexts();
}

}  // namespace brenlock
