#pragma once
// Opening a web link (a store page) outside the game. In a window the desktop opener starts
// `xdg-open` with the link as its one argument, directly and without a shell; headless, or when
// starting it fails, the link is only written to the log (one line).

#include <memory>
#include <string>

namespace engine {

class Engine;

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // True when the link was handed to the desktop.
  virtual bool Open(const std::string& url) = 0;

  // The engine's opener: the logging one unless another was installed.
  static LinkOpener& Of(Engine& engine);
  static void Install(Engine& engine, std::unique_ptr<LinkOpener> opener);
};

// Writes the link to the log and opens nothing (headless runs and tests).
class LogLinkOpener : public LinkOpener {
 public:
  explicit LogLinkOpener(Engine& engine) : engine_(engine) {}
  bool Open(const std::string& url) override;

 private:
  Engine& engine_;
};

// Starts `program` (xdg-open by default) with the link as its only argument.
class DesktopLinkOpener : public LinkOpener {
 public:
  explicit DesktopLinkOpener(Engine& engine, std::string program = "xdg-open")
      : engine_(engine), program_(std::move(program)) {}
  ~DesktopLinkOpener() override;
  bool Open(const std::string& url) override;

 private:
  void Reap();
  Engine& engine_;
  std::string program_;
  std::vector<int> children_;
};

}  // namespace engine
