// What a grid row is made of when it is created: its value kind, the style bits around it,
// the style words the program composes from them, and the placement modes.
#pragma once

// The value cell of a row: the low five bits of its style.
enum class TPropKind : unsigned {
  None = 0,          // no value cell: button rows, titles
  Display = 1,       // shown, not editable: labels, picker cells
  PickIndex = 2,     // pick list, the value an entry's position
  PickValue = 3,     // pick list, the value an entry's Value
  List = 4,          // the value an entry's Text; the program opens its own drop-down
  PickIndexAlt = 5,  // as PickIndex
  PickValueAlt = 6,  // as PickValue; the sidebar's cosmogram mode
  Text = 7,          // text, edited in place
  TextDropDown = 8,  // text with the keys of the grid's own drop-down
  ToggleFirst = 10,  // 10 to 15: a Boolean flipped by a click or by Space
  Toggle = 12,
  ToggleLast = 15,
  CaptionCell = 29,  // a caption-like cell
};

// DividerVisibility, ScrollBar and DefaultExpander.
enum TPropVisibility { peHidden, peAuto, peVisible };

// Style bits given at creation.
namespace PropStyle {
inline constexpr unsigned KindMask = 0x1F;
inline constexpr unsigned Active = 0x20;
inline constexpr unsigned PassSelection = 0x80;
inline constexpr unsigned FixedCaption = 0x100;
inline constexpr unsigned NeverSelected = 0x2000;
inline constexpr unsigned HasButton = 0x2000000;
inline constexpr unsigned Disabled = 0x20000000;
inline constexpr unsigned Hidden = 0x40000000;

constexpr unsigned Of(TPropKind kind, unsigned bits = 0) { return unsigned(kind) | bits; }

// The styles the program gives its rows.
inline constexpr unsigned ListValue = Of(TPropKind::List);
inline constexpr unsigned ModeValue = Of(TPropKind::PickValueAlt);
inline constexpr unsigned TextValue = Of(TPropKind::Text);
inline constexpr unsigned ToggleValue = Of(TPropKind::Toggle);
// With a fixed caption width.
inline constexpr unsigned FixedDisplay = Of(TPropKind::Display, FixedCaption);  // sections
inline constexpr unsigned FixedList = Of(TPropKind::List, FixedCaption);
inline constexpr unsigned FixedText = Of(TPropKind::Text, FixedCaption);
inline constexpr unsigned FixedToggle = Of(TPropKind::Toggle, FixedCaption);
inline constexpr unsigned FixedCaptionCell = Of(TPropKind::CaptionCell, FixedCaption);
// No value, passing the selection on to the row below.
inline constexpr unsigned Title = Of(TPropKind::None, PassSelection | FixedCaption);
// Never selected by pointer or keys: labels and spacers, the toolbar's zoom, the
// calendar's day cells, headers.
inline constexpr unsigned Label = Of(TPropKind::Display, FixedCaption | NeverSelected);
inline constexpr unsigned LabelList = Of(TPropKind::List, FixedCaption | NeverSelected);
inline constexpr unsigned LabelToggle = Of(TPropKind::Toggle, FixedCaption | NeverSelected);
inline constexpr unsigned Header =
    Of(TPropKind::List, PassSelection | FixedCaption | NeverSelected);
// Every button row: no value, a button cell.
inline constexpr unsigned Button = Of(TPropKind::None, FixedCaption | HasButton);
}  // namespace PropStyle

// Placement modes of AddItem and InsertItem: low four bits, plus the two flags.
namespace PropMode {
inline constexpr int Sibling = 0;      // after the relative row's whole subtree
inline constexpr int FirstSibling = 2;
inline constexpr int LastSibling = 3;
inline constexpr int LastChild = 4;
inline constexpr int Inline = 16;      // continues the line of the row before it
inline constexpr int ParentEdge = 32;  // starts a line at the parent's right edge
}  // namespace PropMode
