#pragma once
// What the foundation needs of a UI text: its content can be replaced. The UI text component
// implements this, so a Translator finds it on its own object without knowing the UI layer.

#include <string>

namespace game {

class TextTarget {
 public:
  virtual ~TextTarget() = default;
  virtual void SetText(std::string text) = 0;
};

}  // namespace game
