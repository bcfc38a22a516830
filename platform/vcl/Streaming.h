// Form descriptions: the textual form
//
//   object Form1: TForm1
//     Caption = 'Zelvo test'
//     Font.Style = []
//     OnCreate = FormCreate
//     object Zelvo1: TZelvo
//       Items.Strings = (
//         '1'
//         '2')
//     end
//   end
//
// Values: strings ('quoted' with '' for a quote, #13 or #$D character codes emitted as
// UTF-8, parts adjacent, and "+" joining strings across lines), integers (decimal,
// negative, $hex), identifiers (enumerations, True/False, colours), sets [a, b] and
// string lists ( 'x' 'y' ). Properties that refer to another component (a label's
// FocusControl, a form's ActiveControl) hold its name: the root's own or that of a
// component the root owns.
//
// The reader creates nested objects in file order, owned by the root, with
// SetParentComponent(enclosing object), and applies properties in the order they
// appear. Component references are set once the whole text is read, so they may name
// objects that come later; a name that matches nothing is an error naming the property
// and the name. The writer writes a reference only when it names the root or a named
// component the root owns. Every component read carries csLoading and csReading
// meanwhile and gets Loaded() afterwards, the root first. Any error raises EReadError
// (EParserError for syntax) "line N: expected ...", after everything created so far has
// been freed.
#pragma once

#include <string>
#include <string_view>

#include "platform/vcl/Classes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

// Objects may nest this deep below the root.
constexpr int MaxFormNesting = 64;

// Applies a description to an existing root (a form the application constructed):
// the root's class in the text is not checked; its own properties are set and the
// nested objects created under it.
void ReadComponentText(std::string_view text, TComponent* Root);
// Creates the root from its registered class, owned by Owner, and reads into it.
TComponent* CreateComponentText(std::string_view text, TComponent* Owner);
// Reads the embedded resource of that name into Root (EResNotFound if it is missing).
void ReadComponentRes(std::string_view ResName, TComponent* Root);

// Writes Root and the components nested in it (GetChildren) with every published
// property whose stored rule says so, in registry order.
std::string WriteComponentText(TComponent* Root);

}  // namespace vcl

#pragma GCC visibility pop
