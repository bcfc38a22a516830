// Between the component classes and the forms layer: a deletion that has to wait.
#pragma once

namespace vcl {

class TObject;

namespace detail {

// Asked by `delete` before an object is destroyed. The forms layer answers true when it
// takes the object over: it has run the object's BeforeDestruction and frees it once
// the code running below the current modal loop has returned. False lets the deletion
// go on at once.
using TDeferDeletion = bool (*)(TObject* Object);
extern TDeferDeletion DeferDeletion;

}  // namespace detail
}  // namespace vcl
