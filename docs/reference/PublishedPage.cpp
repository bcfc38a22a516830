// Writes the reference's page of published properties and events: for every class a form
// description may name, each property in declared order, with its kind and the rule by
// which a form stores it, read from the class registry itself so that the page cannot
// drift from the code.
//
//   zelvo-published-page FILE.md
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "flat/FlatZelvo.h"
#include "platform/vcl/TypInfo.h"
#include "zelvo/Zelvo.h"

namespace {

// Writes a Markdown page from the class registry. main gathers the classes, then gives each a
// heading, its parent and one line per property, made of Kind's wording of the type and Stored's
// wording of the storage rule. Stored calls Value to spell out a default, and Join lists
// enumeration and set names in backquotes, giving an empty string for an empty list.
std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + ("`" + n + "`");
  return s;
}

std::string Kind(const vcl::TPropInfo& p) {
  switch (p.Kind) {
    case vcl::tkInteger:
      return "integer";
    case vcl::tkBoolean:
      return "Boolean";
    case vcl::tkString:
      return "string";
    case vcl::tkEnumeration:
      return "one of " + Join(p.Names);
    case vcl::tkSet:
      return "set of " + Join(p.Names);
    case vcl::tkColor:
      return "colour";
    case vcl::tkClass:
      return "object with published properties of its own";
    case vcl::tkMethod:
      return "event";
    case vcl::tkStrings:
      return "list of strings";
    case vcl::tkComponent:
      return "another component of the form, by name";
    default:
      return "value";
  }
}

// The value's own kind picks the format; the property's kind then decides how an integer reads, as
// an enumeration name, a set or a plain number.
std::string Value(const vcl::TPropInfo& p, const vcl::TValue& v) {
  switch (v.Kind) {
    case vcl::TValue::vaBool:
      return v.Bool ? "True" : "False";
    case vcl::TValue::vaString:
      return "'" + v.Str + "'";
    case vcl::TValue::vaInt:
      // The range check guards the index into Names: with three names, 1 gives the second name,
      // while 3 or -1 falls through and is printed as a number.
      if (p.Kind == vcl::tkEnumeration && v.Int >= 0 &&
          v.Int < static_cast<std::int64_t>(p.Names.size()))
        return p.Names[static_cast<std::size_t>(v.Int)];
      // Bit i of the integer stands for Names[i]: with names A, B and C, the value 5 lists A and
      // C, and 0 gives empty brackets.
      if (p.Kind == vcl::tkSet) {
        std::vector<std::string> members;
        for (std::size_t i = 0; i < p.Names.size(); ++i)
          if (v.Int & (std::int64_t{1} << i)) members.push_back(p.Names[i]);
        return "[" + Join(members) + "]";
      }
      return std::to_string(v.Int);
    default:
      return "";
  }
}

std::string Stored(const vcl::TPropInfo& p) {
  // Tested before the stored rule, so an event gets this wording whatever its rule holds.
  if (p.Kind == vcl::tkMethod) return "stored when assigned";
  switch (p.Stored.Kind) {
    case vcl::TStoredRule::srAlways:
      return "always stored";
    case vcl::TStoredRule::srNever:
      return "never stored";
    case vcl::TStoredRule::srDefault:
      return "stored unless " + Value(p, p.Stored.Default);
    default:
      return "stored when the object's own rule says so";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zelvo-published-page FILE.md\n");
    return 2;
  }
  std::vector<const vcl::TClassInfo*> classes = vcl::RegisteredClasses();
  // Appended in case the registry lacks them; if it already has them, the name check in the loop
  // drops the second entry.
  classes.push_back(zelvo::TZelvo::StaticClassInfo());
  classes.push_back(zelvo::TFlatZelvo::StaticClassInfo());
  std::ofstream out(argv[1]);
  out << "# Published properties and events {#published}\n\n"
         "What a form description may set on each class, in the order a form is read and "
         "written; the inherited ones come first. Each line gives the property's kind and "
         "when a form stores it. The classes' own pages say what the properties do.\n\n";
  std::set<std::string> seen;
  for (const vcl::TClassInfo* c : classes) {
    // insert reports false for a name already present, so the first entry with a name decides its
    // place on the page.
    if (!seen.insert(c->Name).second) continue;
    out << "## " << c->Name << " {#published_" << c->Name << "}\n\n";
    if (c->Parent) out << "Derived from " << c->Parent->Name << ".\n\n";
    for (const vcl::TPropInfo& p : c->Props)
      out << "- `" << p.Name << "`: " << Kind(p) << "; " << Stored(p) << "\n";
    out << "\n";
  }
  // A failed open puts the stream in a failed state in which later output does nothing, so this
  // one test covers it. Exit code 1 means a stream failure, 2 wrong usage.
  return out ? 0 : 1;
}
