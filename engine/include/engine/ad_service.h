#pragma once
// The platform's video ad service as the game sees it: whether a video is ready on a placement,
// and showing one. The local stand-in (LocalAdService) plays a skippable full-screen countdown
// drawn by a presenter the game installs; a real ad network could take its place.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Settings;

enum class ShowResult { Finished, Skipped, Failed };

class AdService {
 public:
  virtual ~AdService() = default;
  // Whether a video is ready on `placement` (empty: the default placement).
  virtual bool IsReady(std::string_view placement = {}) const = 0;
  // Shows a video on `placement`; `done` (may be empty) hears the result once.
  virtual void Show(std::string_view placement, std::function<void(ShowResult)> done) = 0;
};

// The desktop stand-in. Settings: "adsReady" (bool; false: no video is ever ready),
// "adSeconds" (length of a video, default 5), "adSkipAfterSeconds" (when the skip button
// appears, default 2).
class LocalAdService : public AdService {
 public:
  struct Playback {
    std::string placement;
    double seconds = 5;
    double skipAfter = 2;
    // Ends the video with its result; calls after the first are ignored.
    std::function<void(ShowResult)> finish;
  };
  // Shows the video; false when it cannot (the service then answers Failed).
  using Presenter = std::function<bool(const Playback&)>;

  explicit LocalAdService(const Settings& settings);

  // The game's full-screen view of a video. Without one no video is ready.
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
  void SetReady(bool ready) { ready_ = ready; }

  bool IsReady(std::string_view placement = {}) const override;
  void Show(std::string_view placement, std::function<void(ShowResult)> done) override;

  // Videos started, by any placement (for tests and the log).
  int shownCount() const { return shown_; }
  const std::string& lastPlacement() const { return lastPlacement_; }

 private:
  bool ready_ = true;
  double seconds_ = 5;
  double skipAfter_ = 2;
  int shown_ = 0;
  std::string lastPlacement_;
  Presenter presenter_;
};

}  // namespace engine
