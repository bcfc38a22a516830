// AtkText and AtkEditableText: offsets count characters; editing from the bus runs from
// the message loop, as typing would.
#include "platform/a11y/Wrapper.h"

#include <algorithm>
#include <string>

namespace atspi::detail {

namespace {

// A gone object gives an empty string, so the callers need no null test of their own and see a
// text of length 0.
std::string TextOf(gpointer instance) {
  TAccessible* object = Object(instance);
  return object ? object->GetText() : std::string();
}

// The range is [start, end) in characters, and a negative end means the end of the text. For
// "héllo", start 1 and end -1 become 1 and 5 and give "éllo". The caller frees the result, so even
// the empty one is allocated.
gchar* GetText(AtkText* text, gint start, gint end) {
  const std::string value = TextOf(text);
  const glong length = g_utf8_strlen(value.c_str(), -1);
  if (end < 0 || end > length) end = static_cast<gint>(length);
  if (start < 0) start = 0;
  // This catches a reversed range and a start past the end, which g_utf8_substring must not be
  // given.
  if (start >= end) return g_strdup("");
  return g_utf8_substring(value.c_str(), start, end);
}

gint GetCharacterCount(AtkText* text) {
  // Characters, not bytes: "é" takes two bytes in UTF-8 and counts as one.
  return static_cast<gint>(g_utf8_strlen(TextOf(text).c_str(), -1));
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
  const std::string value = TextOf(text);
  // The check comes first because g_utf8_offset_to_pointer does not stop at the end of the text.
  // An offset equal to the length, where a caret after the last character stands, gives 0.
  if (offset < 0 || offset >= g_utf8_strlen(value.c_str(), -1)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(value.c_str(), offset));
}

// The names match one to one; a value ATK does not define is treated as a single character.
vcl::TTextBoundary BoundaryOf(AtkTextBoundary boundary) {
  switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
      return vcl::tbChar;
    case ATK_TEXT_BOUNDARY_WORD_START:
      return vcl::tbWordStart;
    case ATK_TEXT_BOUNDARY_WORD_END:
      return vcl::tbWordEnd;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
      return vcl::tbSentenceStart;
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
      return vcl::tbSentenceEnd;
    case ATK_TEXT_BOUNDARY_LINE_START:
      return vcl::tbLineStart;
    case ATK_TEXT_BOUNDARY_LINE_END:
      return vcl::tbLineEnd;
  }
  return vcl::tbChar;
}

using RangeFunction = void (*)(const std::string&, int, vcl::TTextBoundary, int&, int&);

// The at, before and after calls differ only in the range function passed in. It works in
// characters and clamps the offset, so its results can go straight to g_utf8_substring. Both start
// and end must be valid pointers, and the caller frees the string.
gchar* TextRange(AtkText* text, gint offset, vcl::TTextBoundary boundary, RangeFunction range,
                 gint* start, gint* end) {
  const std::string value = TextOf(text);
  int s = 0, e = 0;
  range(value, offset, boundary, s, e);
  *start = s;
  *end = e;
  return g_utf8_substring(value.c_str(), s, e);
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end) {
  return TextRange(text, offset, BoundaryOf(boundary), vcl::TextRangeAt, start, end);
}

gchar* GetTextBeforeOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end) {
  return TextRange(text, offset, BoundaryOf(boundary), vcl::TextRangeBefore, start, end);
}

gchar* GetTextAfterOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                          gint* end) {
  return TextRange(text, offset, BoundaryOf(boundary), vcl::TextRangeAfter, start, end);
}

// Words and sentences run from one start to the next; a paragraph is a line here.
gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
  // This value stands if the granularity is none of those listed below.
  vcl::TTextBoundary boundary = vcl::tbChar;
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
      boundary = vcl::tbChar;
      break;
    case ATK_TEXT_GRANULARITY_WORD:
      boundary = vcl::tbWordStart;
      break;
    case ATK_TEXT_GRANULARITY_SENTENCE:
      boundary = vcl::tbSentenceStart;
      break;
    case ATK_TEXT_GRANULARITY_LINE:
    case ATK_TEXT_GRANULARITY_PARAGRAPH:
      boundary = vcl::tbLineStart;
      break;
  }
  return TextRange(text, offset, boundary, vcl::TextRangeAt, start, end);
}

gint GetCaretOffset(AtkText* text) {
  TAccessible* object = Object(text);
  // An object without a caret answers -1, which is reported as offset 0.
  return object ? std::max(object->GetCaretOffset(), 0) : 0;
}

gboolean SetCaretOffset(AtkText* text, gint offset) {
  // The caret moves only when the queue runs, so GetCaretOffset called right after this still
  // gives the old place.
  return Defer(Object(text), [offset](TAccessible* o) { o->SetCaretOffset(offset); });
}

gint GetNSelections(AtkText* text) {
  TAccessible* object = Object(text);
  return object ? object->GetTextSelectionCount() : 0;
}

// The offsets are zeroed first, so they are defined even when there is no such selection and
// nullptr is returned.
gchar* GetSelection(AtkText* text, gint nth, gint* start, gint* end) {
  *start = *end = 0;
  TAccessible* object = Object(text);
  int s = 0, e = 0;
  if (!object || !object->GetTextSelection(nth, s, e)) return nullptr;
  *start = s;
  *end = e;
  // The temporary string from GetText lives until the end of this statement, long enough for the
  // copy to be made.
  return g_utf8_substring(object->GetText().c_str(), s, e);
}

gboolean AddTextSelection(AtkText* text, gint start, gint end) {
  return Defer(Object(text), [start, end](TAccessible* o) { o->AddTextSelection(start, end); });
}

gboolean RemoveTextSelection(AtkText* text, gint nth) {
  // The number is applied to the selections there are when the work runs, not to those at the time
  // of the call.
  return Defer(Object(text), [nth](TAccessible* o) { o->RemoveTextSelection(nth); });
}

gboolean SetTextSelection(AtkText* text, gint nth, gint start, gint end) {
  return Defer(Object(text),
               [nth, start, end](TAccessible* o) { o->SetTextSelection(nth, start, end); });
}

void GetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
  *x = *y = *width = *height = 0;
  TAccessible* object = Object(text);
  if (!object) return;
  const vcl::TRect r = object->GetCharacterBounds(offset);
  // An empty rectangle means the character is not shown. The four zeros set above then stand,
  // without being converted into a place on the screen.
  if (r.right == r.left && r.bottom == r.top) return;
  HostExtents(object, r, coords == ATK_XY_WINDOW, x, y, width, height);
}

// The point comes in host pixels and is converted to a logical screen point before the object is
// asked. The answer is -1 for a gone object as for a point on no character.
gint GetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords) {
  TAccessible* object = Object(text);
  if (!object) return -1;
  return object->GetOffsetAtPoint(LogicalPoint(object, x, y, coords == ATK_XY_WINDOW));
}

// The text has no attributes of its own yet: one run over the whole text, with nothing
// in it (readers ask for the run at the caret and read its offsets).
AtkAttributeSet* GetRunAttributes(AtkText* text, gint offset, gint* start, gint* end) {
  (void)offset;
  *start = 0;
  *end = GetCharacterCount(text);
  // ATK's attribute set is a GSList, for which nullptr is the empty list.
  return nullptr;
}

AtkAttributeSet* GetDefaultAttributes(AtkText*) { return nullptr; }

// Editing from the bus runs from the message loop, as typing would.
void SetTextContents(AtkEditableText* text, const gchar* value) {
  // The caller's buffer need not outlive this call, while the work runs later, so the text is
  // copied. A null value empties the text.
  std::string copy = value ? value : "";
  Defer(Object(text), [copy](TAccessible* o) { o->SetText(copy); });
}

// The length counts bytes and the position characters. Inserting "né" with length 3 at position 2
// copies three bytes and moves the position to 4, while the text still goes in at 2.
void InsertText(AtkEditableText* text, const gchar* value, gint length, gint* position) {
  if (!value || !position) return;
  std::string copy =
      length < 0 ? std::string(value) : std::string(value, static_cast<size_t>(length));
  // Taken before the position moves on, since the deferred work needs the place of insertion.
  const gint at = *position;
  // Where the caller's text ends once it is in (unless the edit's limit cuts it).
  *position += static_cast<gint>(g_utf8_strlen(copy.c_str(), -1));
  Defer(Object(text), [copy, at](TAccessible* o) { o->InsertText(at, copy); });
}

void DeleteText(AtkEditableText* text, gint start, gint end) {
  Defer(Object(text), [start, end](TAccessible* o) {
    // A negative end is resolved when the work runs, so it takes in edits made since the call: if
    // a text of 12 characters has grown by 3, the deletion reaches 15.
    o->DeleteText(start, end < 0 ? vcl::Utf8Length(o->GetText()) : end);
  });
}

// Copying leaves the text alone but joins the same queue as the edits, so it reads the text as it
// is when its turn comes.
void CopyText(AtkEditableText* text, gint start, gint end) {
  Defer(Object(text), [start, end](TAccessible* o) { o->CopyText(start, end); });
}

void CutText(AtkEditableText* text, gint start, gint end) {
  Defer(Object(text), [start, end](TAccessible* o) { o->CutText(start, end); });
}

void PasteText(AtkEditableText* text, gint position) {
  Defer(Object(text), [position](TAccessible* o) { o->PasteText(position); });
}

}  // namespace

// GLib calls this for each wrapper type whose mask has kText, filling that type's own interface
// table.
void TextInit(gpointer iface, gpointer) {
  auto* t = static_cast<AtkTextIface*>(iface);
  t->get_text = GetText;
  t->get_character_count = GetCharacterCount;
  t->get_character_at_offset = GetCharacterAtOffset;
  t->get_text_at_offset = GetTextAtOffset;
  t->get_text_before_offset = GetTextBeforeOffset;
  t->get_text_after_offset = GetTextAfterOffset;
  t->get_string_at_offset = GetStringAtOffset;
  t->get_caret_offset = GetCaretOffset;
  t->set_caret_offset = SetCaretOffset;
  t->get_n_selections = GetNSelections;
  t->get_selection = GetSelection;
  t->add_selection = AddTextSelection;
  t->remove_selection = RemoveTextSelection;
  t->set_selection = SetTextSelection;
  t->get_character_extents = GetCharacterExtents;
  t->get_offset_at_point = GetOffsetAtPoint;
  t->get_run_attributes = GetRunAttributes;
  t->get_default_attributes = GetDefaultAttributes;
}

// Wrap sets kEditableText only together with kText, so a type set up here has the reading calls of
// AtkText too.
void EditableTextInit(gpointer iface, gpointer) {
  auto* e = static_cast<AtkEditableTextIface*>(iface);
  e->set_text_contents = SetTextContents;
  e->insert_text = InsertText;
  e->delete_text = DeleteText;
  e->copy_text = CopyText;
  e->cut_text = CutText;
  e->paste_text = PasteText;
}

}  // namespace atspi::detail
