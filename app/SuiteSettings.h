#pragma once
// Values shared by the survey suite, prepared once at start-up: the suite data folder and the
// paths of its settings files, the units setting, and the texts of the about box.

#include <string>

namespace brenlock {

extern std::string SuiteDataFolder;  // ends with '/'
extern std::string SuiteIniPath;     // SuiteDataFolder + "Quarv32.ini"
extern std::string HistoryIniPath;   // SuiteDataFolder + "Zeraru32.ini" (recent files)
extern double MetresPerFoot;         // 0.3048, or 0.304800609601 with the survey foot
extern double FeetPerMetre;          // 1 / MetresPerFoot
extern std::string VersionText;      // "Version 5.YY.M.D.BUILD"
extern std::string YearNotice;       // "Copyright YYYY"

/// Runs the three steps below once; safe to call again (tests do).
void InitSuiteSettings();
/// $XDG_CONFIG_HOME/SubFolder/ (default ~/.config/SubFolder/), created one level; failures ignored.
std::string GetSuiteDataFolder(const std::string& subFolder);
void ReadUnitsSetting();
void MakeVersionTexts();

}  // namespace brenlock
