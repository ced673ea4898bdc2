#include "engine/window.h"

namespace engine {

std::unique_ptr<Window> OpenSdlWindow(const WindowConfig& config);

Window::~Window() = default;

namespace {

// The window of a headless run: no SDL, no events, a design-sized screen. The headless
// driver feeds its scripted touches to the input layer itself.
class NullWindow final : public Window {
 public:
  explicit NullWindow(Vec2 design) : Window(design) {}
  void PollEvents(std::vector<PlatformEvent>&) override {}
  Letterbox CurrentLetterbox() const override { return Letterbox::Fit(designSize_, designSize_); }
  void SetFullscreen(bool) override {}
  bool IsFullscreen() const override { return false; }
  void StartTextInput() override { textInput_ = true; }
  void StopTextInput() override { textInput_ = false; }
  bool TextInputActive() const override { return textInput_; }
  std::unique_ptr<RenderDevice> CreateRenderDevice(const RenderConfig& config) override {
    return CreateNullRenderDevice(config, designSize_);
  }
  WindowBackend Backend() const override { return WindowBackend::Null; }

 private:
  bool textInput_ = false;
};

}  // namespace

std::unique_ptr<Window> OpenWindow(const WindowConfig& config) {
  if (config.backend == WindowBackend::Null) {
    return std::make_unique<NullWindow>(config.designSize);
  }
  return OpenSdlWindow(config);
}

}  // namespace engine
