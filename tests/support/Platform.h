#pragma once
// What the tests need of the system, the same on Linux and Windows: environment variables set for
// the life of an object, the variable that places the suite data folder, and the process id.

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include <process.h>

#include "containers/FilePaths.h"
#else
#include <unistd.h>
#endif

namespace brenlock::test {

/// The environment variable whose folder holds the suite data folder.
#ifdef _WIN32
inline constexpr const char* SettingsBaseVariable = "APPDATA";
#else
inline constexpr const char* SettingsBaseVariable = "XDG_CONFIG_HOME";
#endif

/// The variable's value, or nothing when it is not set.
inline std::optional<std::string> GetEnvironment(const char* name) {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(WideFromText(name).c_str());
  if (value) return TextFromWide(value);
#else
  if (const char* value = std::getenv(name)) return std::string(value);
#endif
  return std::nullopt;
}

/// Sets the variable to `value`, or removes it when `value` is nothing.
inline void SetEnvironment(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // Windows has no empty variable: setting one to "" removes it.
  _wputenv_s(WideFromText(name).c_str(), value ? WideFromText(*value).c_str() : L"");
#else
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
#endif
}

/// Sets an environment variable for the life of the object, then puts the old value back.
class TEnvironment {
 public:
  TEnvironment(const char* name, const std::optional<std::string>& value)
      : Name(name), Old(GetEnvironment(name)) {
    SetEnvironment(name, value);
  }
  ~TEnvironment() { SetEnvironment(Name, Old); }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

 private:
  const char* Name;
  std::optional<std::string> Old;
};

inline int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

}  // namespace brenlock::test
