// Class descriptions of the control classes and the pools of inherited properties that
// descendants publish by name (see Publish.h).
#include "platform/vcl/Controls.h"
#include "platform/vcl/Publish.h"

namespace vcl {

// Builds the run-time descriptions of the base control classes and, separately, two pools of
// ready-made property entries. TSizeConstraints publishes its own four limits, while TControl and
// TWinControl add nothing to what they inherit. Their usual properties wait in the pools, from
// which PublishInherited copies single entries by name into a descendant's description. The
// windowed pool starts from the control pool, so building it builds the other first. The
// descriptions written out here are statics inside their functions, made on the first call and
// shared by later ones.
const TClassInfo* TSizeConstraints::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TSizeConstraints, TPersistent>("TSizeConstraints")
          .Integer("MaxHeight", &TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight,
                   StoredDefault(std::int64_t{0}))
          .Integer("MaxWidth", &TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth,
                   StoredDefault(std::int64_t{0}))
          .Integer("MinHeight", &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight,
                   StoredDefault(std::int64_t{0}))
          .Integer("MinWidth", &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth,
                   StoredDefault(std::int64_t{0}))
          .Build();
  return &info;
}

// The classes themselves publish only what TComponent does.
const TClassInfo* TControl::StaticClassInfo() {
  // Left, Caption, OnClick and the rest are described in ControlPool instead, so a descendant does
  // not show them until its own description adds them.
  static const TClassInfo info = TClassBuilder<TControl, TComponent>("TControl").Abstract().Build();
  return &info;
}

// PublishInherited tests a class against this description to choose its pool: whatever inherits
// from TWinControl draws on the windowed pool, everything else on the control pool.
const TClassInfo* TWinControl::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TWinControl, TControl>("TWinControl").Abstract().Build();
  return &info;
}

VCL_CLASS_INFO(TGraphicControl, TControl)
VCL_CLASS_INFO(TCustomControl, TWinControl)

namespace {

// Stored when the predicate holds for the object.
template <class T, class F>
TStoredRule StoredWhen(F predicate) {
  // The predicate takes a T, but the rule is handed a plain TObject. The cast back is unchecked,
  // so a rule made for T may only be attached to properties of T or its descendants.
  TStoredRule r;
  r.Kind = TStoredRule::srPredicate;
  r.Predicate = [predicate](TObject* o) { return predicate(*static_cast<T*>(o)); };
  return r;
}

// Returns the builder unfinished; ControlPropertyPool marks it abstract and builds it. The result
// bears the name TControl but is a different object from the one TControl::StaticClassInfo
// returns.
TClassBuilder<TControl, TComponent> ControlPool() {
  using C = TControl;
  TClassBuilder<C, TComponent> b("TControl");
  // Properties that can follow the parent come in pairs. Color is stored only while ParentColor is
  // false, and BiDiMode, Font and ShowHint depend on their own Parent flags in the same way. A
  // control that follows its parent's colour thus does not store Color, while one with ParentColor
  // false does. The enum and set names are listed without values, so their order has to match the
  // declarations of the types.
  b.Integer("Left", &C::GetLeft, &C::SetLeft)
      .Integer("Top", &C::GetTop, &C::SetTop)
      .Integer("Width", &C::GetWidth, &C::SetWidth)
      .Integer("Height", &C::GetHeight, &C::SetHeight)
      .Enum("Align", &C::GetAlign, &C::SetAlign,
            {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"},
            StoredDefault(alNone))
      .Set("Anchors", &C::GetAnchors, &C::SetAnchors, {"akLeft", "akTop", "akRight", "akBottom"},
           StoredDefault(TAnchors{akLeft, akTop}))
      .Enum("BiDiMode", &C::GetBiDiMode, &C::SetBiDiMode,
            {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"},
            StoredWhen<C>([](const C& c) { return !c.GetParentBiDiMode(); }))
      .String("Caption", &C::GetCaption, &C::SetCaption)
      .Color("Color", &C::GetColor, &C::SetColor,
             StoredWhen<C>([](const C& c) { return !c.GetParentColor(); }))
      .Object("Constraints", &C::GetConstraints)
      .IntegerIdents("Cursor", &C::GetCursor, &C::SetCursor, &CursorToIdent, &IdentToCursor,
                     StoredDefault(std::int64_t{crDefault}))
      .IntegerIdents("DragCursor", &C::GetDragCursor, &C::SetDragCursor, &CursorToIdent,
                     &IdentToCursor, StoredDefault(std::int64_t{crDrag}))
      .Enum("DragKind", &C::GetDragKind, &C::SetDragKind, {"dkDrag", "dkDock"},
            StoredDefault(dkDrag))
      .Enum("DragMode", &C::GetDragMode, &C::SetDragMode, {"dmManual", "dmAutomatic"},
            StoredDefault(dmManual))
      .Boolean("Enabled", &C::GetEnabled, &C::SetEnabled, StoredDefault(true))
      .Object("Font", &C::GetFont, StoredWhen<C>([](const C& c) { return !c.GetParentFont(); }))
      .Integer("HelpContext", &C::GetHelpContext, &C::SetHelpContext,
               StoredDefault(std::int64_t{0}))
      .String("Hint", &C::GetHint, &C::SetHint)
      .Boolean("ParentBiDiMode", &C::GetParentBiDiMode, &C::SetParentBiDiMode, StoredDefault(true))
      .Boolean("ParentColor", &C::GetParentColor, &C::SetParentColor, StoredDefault(true))
      .Boolean("ParentFont", &C::GetParentFont, &C::SetParentFont, StoredDefault(true))
      .Boolean("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint, StoredDefault(true))
      .Boolean("ShowHint", &C::GetShowHint, &C::SetShowHint,
               StoredWhen<C>([](const C& c) { return !c.GetParentShowHint(); }))
      .String("Text", &C::GetText, &C::SetText)
      .Boolean("Visible", &C::GetVisible, &C::SetVisible, StoredDefault(true))
      .Event("OnClick", &C::OnClick)
      .Event("OnContextPopup", &C::OnContextPopup)
      .Event("OnDblClick", &C::OnDblClick)
      .Event("OnDragDrop", &C::OnDragDrop)
      .Event("OnDragOver", &C::OnDragOver)
      .Event("OnEndDock", &C::OnEndDock)
      .Event("OnEndDrag", &C::OnEndDrag)
      .Event("OnMouseDown", &C::OnMouseDown)
      .Event("OnMouseEnter", &C::OnMouseEnter)
      .Event("OnMouseLeave", &C::OnMouseLeave)
      .Event("OnMouseMove", &C::OnMouseMove)
      .Event("OnMouseUp", &C::OnMouseUp)
      .Event("OnResize", &C::OnResize)
      .Event("OnStartDock", &C::OnStartDock)
      .Event("OnStartDrag", &C::OnStartDrag);
  return b;
}

}  // namespace

const TClassInfo& ControlPropertyPool() {
  // Made on the first call, so other static descriptions may ask for the pool while they are being
  // built, whatever the order of initialisation between source files.
  static const TClassInfo pool = ControlPool().Abstract().Build();
  return pool;
}

const TClassInfo& WinControlPropertyPool() {
  static const TClassInfo pool = [] {
    using W = TWinControl;
    // Holds the window properties first; its property list is swapped for the merged one below,
    // while the name and the TControl ancestry stay.
    TClassInfo info =
        TClassBuilder<W, TControl>("TWinControl")
            .Abstract()
            .Boolean("Ctl3D", &W::GetCtl3D, &W::SetCtl3D,
                     StoredWhen<W>([](const W& w) { return !w.GetParentCtl3D(); }))
            .Boolean("ParentCtl3D", &W::GetParentCtl3D, &W::SetParentCtl3D, StoredDefault(true))
            .Integer("TabOrder", &W::GetTabOrder, &W::SetTabOrder)
            .Boolean("TabStop", &W::GetTabStop, &W::SetTabStop, StoredDefault(false))
            .Event("OnEnter", &W::OnEnter)
            .Event("OnExit", &W::OnExit)
            .Event("OnKeyDown", &W::OnKeyDown)
            .Event("OnKeyPress", &W::OnKeyPress)
            .Event("OnKeyUp", &W::OnKeyUp)
            .Build();
    // The windowed pool also offers everything of the control pool.
    const TClassInfo& base = ControlPropertyPool();
    // Works on a copy, because the control pool is shared and constant. Its entries keep their
    // places at the front, and the window entries follow.
    std::vector<TPropInfo> props = base.Props;
    // An entry the control pool already has is not added twice. Name and Tag are left out here,
    // and PublishInherited refuses both names in any case. TabOrder, for one, passes all three
    // tests and is appended.
    for (const TPropInfo& p : info.Props)
      if (!base.FindProp(p.Name) && p.Name != "Name" && p.Name != "Tag") props.push_back(p);
    info.Props = std::move(props);
    return info;
  }();
  return pool;
}

}  // namespace vcl
