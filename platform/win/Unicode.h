// Text is UTF-8 everywhere; this is the one place that reads, writes, normalises and
// case-folds it, so that the edit, the keyboard, the fonts and every search agree on
// what a character is and on when two texts are the same "ignoring letter case".
//
// Malformed input never fails: each byte that does not start a well-formed sequence
// (stray continuation bytes, overlong forms, surrogates, values past U+10FFFF,
// truncated sequences) reads as one U+FFFD.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <string>
#include <string_view>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// Length of the well-formed sequence that starts at byte `i`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);
// The character at byte `i` (U+FFFD for a malformed byte, 0 past the end).
char32_t DecodeUtf8At(std::string_view s, std::size_t i);
// Every character of `s`, one U+FFFD per malformed byte.
std::u32string DecodeUtf8(std::string_view s);
// A code point as UTF-8; surrogates and values past U+10FFFF give U+FFFD.
std::string EncodeUtf8(char32_t c);
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view s);

bool IsValidUtf8(std::string_view s);
// True when every byte is below 0x80: such text is its own NFC form and folds by ASCII rules.
bool IsAscii(std::string_view s);
// `s` with every malformed byte replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);

// Canonical composition (NFC): "e" + U+0301 and the precomposed "é" become the same.
std::string NormalizeNfc(std::string_view s);
// Full Unicode case folding without normalisation ("Straße" -> "strasse").
std::string CaseFold(std::string_view s);
// The key under which two texts match "ignoring letter case": NFC and full case
// folding. Equal keys mean equal texts in every search, sort and lookup that ignores
// case. Malformed bytes are kept as they are (only the well-formed stretches around
// them are folded), so two different malformed texts never fold alike.
std::string FoldForMatching(std::string_view s);
// True when a character of `s` holds the combining iota subscript (U+0345, alone or in a
// precomposed Greek letter): the one character whose folding depends on how the text is
// spelled, so two spellings with the same composed form may fold apart.
bool HasIotaSubscript(std::string_view s);

}  // namespace win

#pragma GCC visibility pop
