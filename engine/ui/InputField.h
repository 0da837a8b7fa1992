#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class InputField : public PointerHandler {
 public:
  InputField() = default;
  InputField(const InputField& o)
      : PointerHandler(o), characterLimit(o.characterLimit), placeholder(o.placeholder), text(o.text) {}
  VANDREL_CLONEABLE(InputField)

  // In characters (UTF-8 code points); 0 for no limit.
  int characterLimit = 0;
  GameObject* placeholder = nullptr;  // shown while the text is empty
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& Text() const { return text; }
  // Cut to the character limit; fires onValueChanged when the text changes.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  // Editing ends (focus leaves or return): fires onEndEdit with the text.
  void EndEdit() { onEndEdit.Invoke(text); }
  bool Focused() const;
  void OnPointerClick() override {}

  void RemapReferences(const CloneMap& map) override { map.Remap(placeholder); }
  void Awake() override { UpdatePlaceholder(); }

 private:
  void UpdatePlaceholder();
  std::string text;
};

// The first n code points of a UTF-8 text (a broken sequence counts as one character a byte).
std::string Utf8Prefix(const std::string& s, size_t n);
size_t Utf8Length(const std::string& s);

}  // namespace engine
