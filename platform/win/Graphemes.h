// Grapheme clusters: what a reader takes for one character. An accent written
// as its own code point, an emoji with a skin-tone modifier or a joined family,
// a flag, a Hangul syllable spelled in jamo and a Devanagari conjunct are one
// cluster each, so the caret never stops inside them.
//
// Positions are byte offsets into UTF-8 text, as everywhere else; a malformed
// byte is a cluster of its own (it reads as U+FFFD). Each call reads only as far
// back as it needs to be sure of the cluster it is in, so stepping through a
// long text is linear.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <string_view>
#include <vector>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win::grapheme {

// The first cluster boundary after `i` (the length at the end).
std::size_t Next(std::string_view s, std::size_t i);
// The last cluster boundary before `i` (0 at the start).
std::size_t Previous(std::string_view s, std::size_t i);
// True when a cluster starts at `i` (the start and the end of the text count).
bool IsBoundary(std::string_view s, std::size_t i);
// Every boundary, 0 and the length included, in one read. A single step back in
// a run of flags reads to the run's start (pairs count from there); callers that
// step through a whole text keep this instead.
std::vector<std::size_t> Boundaries(std::string_view s);

// Where Backspace at `caret` starts deleting. Clusters of Latin, Greek and
// Cyrillic letters, emoji and flags go whole, as their readers see one
// character; elsewhere (Indic and Southeast Asian scripts, Hangul jamo, pointed
// Hebrew and Arabic) only the last code point goes, so that a mistyped vowel
// sign or mark is taken back without retyping its consonant.
std::size_t BackspaceStart(std::string_view s, std::size_t caret);

}  // namespace win::grapheme

#pragma GCC visibility pop
