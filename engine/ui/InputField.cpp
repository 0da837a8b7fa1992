#include "engine/ui/InputField.h"

#include "engine/GameObject.h"
#include "engine/services/Utf8.h"
#include "engine/ui/EventSystem.h"

namespace engine {

std::string Utf8Prefix(const std::string& s, size_t n) { return std::string(Utf8::Prefix(s, n)); }

size_t Utf8Length(const std::string& s) { return Utf8::Count(s); }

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
