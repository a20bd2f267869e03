#pragma once
// Values shared by the survey suite, prepared once at start-up: the suite data folder and the
// paths of its settings files, the units setting, and the texts of the about box.

#include <string>

namespace brenlock {

extern std::string SuiteDataFolder;  // ends with a folder separator
extern std::string SuiteIniPath;     // SuiteDataFolder + "Quarv32.ini"
extern std::string HistoryIniPath;   // SuiteDataFolder + "Zeraru32.ini" (recent files)
extern double MetresPerFoot;         // 0.3048, or 0.304800609601 with the survey foot
extern double FeetPerMetre;          // 1 / MetresPerFoot
extern std::string VersionText;      // "Version 5.YY.M.D.BUILD"
extern std::string YearNotice;       // "Copyright YYYY"

/// Runs the three steps below once; safe to call again (tests do).
void InitSuiteSettings();
/// %APPDATA%\SubFolder\ on Windows; elsewhere $XDG_CONFIG_HOME/SubFolder/ (default
/// ~/.config/SubFolder/). Created with its missing parents; failures ignored.
std::string GetSuiteDataFolder(const std::string& subFolder);
void ReadUnitsSetting();
/// From the program file's last-write date (local time) and the program's file version.
void MakeVersionTexts();
/// The rule itself: "Version 5." + two-digit year + "." + month + "." + day + "." + the part of
/// `fileVersion` after its last '.' (2010-01-09 and "2.0.0.7" give "Version 5.10.1.9.7"); and
/// "Copyright " + the year.
void MakeVersionTexts(int year, int month, int day, const std::string& fileVersion);
/// The program's file version, "MAJOR.MINOR.PATCH.BUILD" as set in the build.
std::string ProgramFileVersion();

}  // namespace brenlock
