#pragma once

#include <cstddef>
#include <string>

#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// A one-line text field with a caret and a selection, edited as desktop fields are.
class InputField : public PointerHandler {
public:
    // What the field accepts; text that does not fit is dropped as it is typed, pasted or set.
    enum class ContentType {
        Standard,       // any text without control characters (names, codes)
        IntegerNumber,  // ASCII digits only
        EmailAddress,   // no spaces either; checked as an address by whoever sends it
    };

    InputField() = default;
    InputField(const InputField& o)
        : PointerHandler(o),
          characterLimit(o.characterLimit),
          contentType(o.contentType),
          placeholder(o.placeholder),
          text(o.text),
          caret(o.caret),
          anchor(o.anchor) {}
    VANDREL_CLONEABLE(InputField)

    // In characters (UTF-8 code points); 0 for no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    GameObject* placeholder = nullptr;  // shown while the text is empty
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& Text() const { return text; }
    // Filtered by the content type, cut to the character limit; the caret goes to the end.
    // Fires onValueChanged when the text changes.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    // Editing ends (focus leaves or return): fires onEndEdit with the text.
    void EndEdit() { onEndEdit.Invoke(text); }
    bool Focused() const;
    void OnPointerClick() override {}

    // Editing at the caret, in characters. Typed or pasted text replaces the selection; what the
    // content type refuses is dropped and what passes the character limit is cut off.
    void Insert(const std::string& typed);
    void DeleteBackward();
    void DeleteForward();
    // Moves the caret by whole characters; `extend` grows the selection instead of dropping it.
    void MoveCaret(int characters, bool extend = false);
    void MoveHome(bool extend = false);
    void MoveEnd(bool extend = false);
    void SelectAll();
    size_t CaretPosition() const { return caret; }
    size_t SelectionStart() const { return caret < anchor ? caret : anchor; }
    size_t SelectionEnd() const { return caret < anchor ? anchor : caret; }
    bool HasSelection() const { return caret != anchor; }
    std::string SelectedText() const;

    // What of `t` this field takes: control characters never, other characters by the content type.
    std::string Filter(const std::string& t) const;

    void RemapReferences(const CloneMap& map) override { map.Remap(placeholder); }
    void Awake() override { UpdatePlaceholder(); }

private:
    void UpdatePlaceholder();
    void Replace(std::string next, size_t caretAt);
    std::string text;
    size_t caret = 0;   // characters before the caret
    size_t anchor = 0;  // the other end of the selection (== caret: none)
};

// The first n code points of a UTF-8 text (a broken sequence counts as one character a byte).
std::string Utf8Prefix(const std::string& s, size_t n);
size_t Utf8Length(const std::string& s);

// A plain check of an e-mail address: one "@", a local part and a dotted domain of visible
// characters, no spaces.
bool IsEmailAddress(const std::string& s);

}  // namespace engine
