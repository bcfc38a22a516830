// Exceptions, number and text helpers of the component layer. Strings are UTF-8; the
// functions that ignore letter case fold full Unicode (through utf8proc) and fall back
// to ASCII folding for bytes that are not valid UTF-8, so no input makes them fail.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

// ---------------------------------------------------------------------------
// Format: a printf-like helper for the messages of the exceptions. It understands
// %s, %d, %u, %x, %X and %% with the flags '-' and '0', a width and a precision
// (minimum digits for numbers, maximum characters for strings). A directive whose
// argument is missing or of the wrong kind is written as the argument converts best,
// never undefined.
class FormatArg {
 public:
  template <class T>
  requires std::is_integral_v<T> FormatArg(T v) : FValue(static_cast<std::int64_t>(v)) {}
  FormatArg(const char* s) : FValue(std::string_view(s ? s : "")) {}
  FormatArg(std::string_view s) : FValue(s) {}
  FormatArg(const std::string& s) : FValue(std::string_view(s)) {}

  bool IsInt() const { return std::holds_alternative<std::int64_t>(FValue); }
  std::int64_t Int() const { return IsInt() ? std::get<std::int64_t>(FValue) : 0; }
  std::string_view Str() const {
    return IsInt() ? std::string_view() : std::get<std::string_view>(FValue);
  }

 private:
  std::variant<std::int64_t, std::string_view> FValue;
};

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args);

template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return FormatArgs(fmt, std::span<const FormatArg>(list, sizeof...(A)));
}

// ---------------------------------------------------------------------------
// Exceptions. Every error the component layer raises derives from Exception.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string& Message() const { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

#define VCL_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {              \
   public:                                \
    using Base::Base;                     \
  };

VCL_DECLARE_EXCEPTION(EOutOfResources, Exception)
VCL_DECLARE_EXCEPTION(EResNotFound, Exception)
VCL_DECLARE_EXCEPTION(EListError, Exception)
VCL_DECLARE_EXCEPTION(EStringListError, EListError)
VCL_DECLARE_EXCEPTION(EConvertError, Exception)
VCL_DECLARE_EXCEPTION(EComponentError, Exception)
VCL_DECLARE_EXCEPTION(EFilerError, Exception)
VCL_DECLARE_EXCEPTION(EReadError, EFilerError)
VCL_DECLARE_EXCEPTION(EParserError, EReadError)
VCL_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
VCL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
VCL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
VCL_DECLARE_EXCEPTION(EPropertyError, Exception)

#undef VCL_DECLARE_EXCEPTION

// ---------------------------------------------------------------------------
// Numbers.
std::string IntToStr(std::int64_t value);
std::string IntToHex(std::uint64_t value, int digits);
// Decimal with an optional sign, or hexadecimal after "$" or "0x"; blanks around the
// number are allowed. Raises EConvertError "'%s' is not a valid integer value" for
// anything else and for values outside 32 bits.
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int defaultValue);
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, std::int64_t& value);

// ---------------------------------------------------------------------------
// Text.
// Removes every character with a code below 33 (blanks and control characters).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII letters only
std::string LowerCase(std::string_view s);  // ASCII letters only

// Compares ignoring letter case: < 0, 0 or > 0, ordering by folded code points.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);
// ASCII-only variants, for identifiers.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// A Pascal identifier: a letter or '_' followed by letters, digits and '_' (ASCII).
bool IsValidIdent(std::string_view s);

}  // namespace vcl

#pragma GCC visibility pop
