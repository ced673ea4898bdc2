#pragma once
// What the platform says about the machine the game runs on.

#include <optional>
#include <string>

namespace engine {

// The system language as the platform names it ("English", "French"), from the OS locale
// (LC_ALL, LC_MESSAGES, LANG); "English" when the locale names none.
std::string SystemLanguageName();
// Where the saves of the program `appName` live by default: $XDG_DATA_HOME/appName, else
// ~/.local/share/appName.
std::string DefaultDataDir(const std::string& appName);

}  // namespace engine

namespace engine {

// The platform's name as the store reports it ("Linux", "OSX", "IPhone").
std::string PlatformName();
// Whether the platform is an Apple one (an iPhone or macOS), whose store restores purchases.
bool IsApplePlatform();

}  // namespace engine

namespace engine {

// What this process holds of the machine: resident memory, the bytes its allocations hold (as
// the allocator in use counts them; 0 when it cannot tell) and its open file descriptors.
struct ProcessUsage {
  long residentKb = 0;
  long long heapBytes = 0;
  int openFiles = 0;
};
// Read from /proc/self (the fd listed to count them is not counted); nothing where there is
// no /proc.
std::optional<ProcessUsage> ReadProcessUsage();

}  // namespace engine
