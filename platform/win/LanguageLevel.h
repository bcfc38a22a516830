// Zelvo's headers are C++20 (concepts, designated initialisers, std::span); every header
// includes this first, so that an older language level stops at once with a message that
// says what to change, instead of failing deep inside on "'requires' does not name a type".
#pragma once

#if !defined(__cplusplus) || __cplusplus < 202002L
#error "Zelvo needs C++20 or later: compile with -std=c++20 (or CMake's cxx_std_20)"
// The error alone would let the compiler go on into the headers; a missing header ends it.
#include <zelvo-needs-cxx20-or-later>
#endif
