#pragma once
// The store's journal of saves in a file, for tests that kill the game and then check the store
// against every save it reported done (`--save-journal FILE`). Each batch of lines goes out in
// one write(2) as soon as the store tells it, unbuffered, so a process killed at any moment
// loses at most the lines of the save in flight.

#include <string>
#include <string_view>

namespace app {

class SaveJournal {
 public:
  SaveJournal() = default;
  ~SaveJournal();
  SaveJournal(const SaveJournal&) = delete;
  SaveJournal& operator=(const SaveJournal&) = delete;

  // Opens the file for appending, creating it when missing; false with `error` set when it
  // cannot be written.
  bool Open(const std::string& path, std::string& error);
  bool open() const { return fd_ >= 0; }
  // False once a write failed (the journal is then incomplete).
  bool ok() const { return !failed_; }
  void Append(std::string_view lines);

 private:
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace app
