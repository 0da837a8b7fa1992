#include "engine/ui/InputField.h"

#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
size_t SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}
// Length of the code point at i, or 1 when the bytes there are not a whole sequence.
size_t CodePointAt(const std::string& s, size_t i) {
  const size_t n = SequenceLength(static_cast<unsigned char>(s[i]));
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}
}  // namespace

std::string Utf8Prefix(const std::string& s, size_t n) {
  size_t i = 0;
  for (size_t count = 0; i < s.size() && count < n; ++count) i += CodePointAt(s, i);
  return s.substr(0, i);
}

size_t Utf8Length(const std::string& s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) i += CodePointAt(s, i);
  return count;
}

void InputField::SetText(const std::string& t) {
  std::string v = characterLimit > 0 ? Utf8Prefix(t, static_cast<size_t>(characterLimit)) : t;
  if (v == text) return;
  text = std::move(v);
  UpdatePlaceholder();
  onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text = characterLimit > 0 ? Utf8Prefix(t, static_cast<size_t>(characterLimit)) : t;
  UpdatePlaceholder();
}

bool InputField::Focused() const {
  EventSystem* es = EventSystem::Current();
  return es && es->currentSelectedGameObject == gameObject;
}

void InputField::UpdatePlaceholder() {
  if (placeholder) placeholder->SetActive(text.empty());
}

}  // namespace engine
