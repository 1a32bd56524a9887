// Window and control styles of dialog templates. The values and names are those the dialog
// templates in resources/dialogs are written with (WS_TABSTOP, LBS_OWNERDRAWFIXED, ...), so that a
// template keeps one meaning for every control; the template parser maps those names to these
// constants.
#pragma once

#include <cstdint>

namespace vek::style {

// Any window.
constexpr uint32_t kPopup = 0x80000000;
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kDisabled = 0x08000000;
constexpr uint32_t kCaption = 0x00C00000;
constexpr uint32_t kBorder = 0x00800000;
constexpr uint32_t kVScroll = 0x00200000;
constexpr uint32_t kHScroll = 0x00100000;
constexpr uint32_t kSysMenu = 0x00080000;
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kThickFrame = 0x00040000;   // a window the user can resize
constexpr uint32_t kMinimizeBox = 0x00020000;  // on a dialog; shares its bit with kGroup
constexpr uint32_t kMaximizeBox = 0x00010000;  // on a dialog; shares its bit with kTabStop
constexpr uint32_t kModalFrame = 0x00000080;   // on a dialog

// Buttons: the low four bits are the kind.
constexpr uint32_t kButtonKindMask = 0x0F;
constexpr uint32_t kPushButton = 0x00;
constexpr uint32_t kDefPushButton = 0x01;
constexpr uint32_t kCheckBox = 0x02;
constexpr uint32_t kAutoCheckBox = 0x03;
constexpr uint32_t kRadioButton = 0x04;
constexpr uint32_t kGroupBox = 0x07;
constexpr uint32_t kAutoRadioButton = 0x09;
constexpr uint32_t kOwnerDrawButton = 0x0B;

// Statics: the low five bits are the kind.
constexpr uint32_t kStaticKindMask = 0x1F;
constexpr uint32_t kLeftText = 0x00;  // wraps words
constexpr uint32_t kCenterText = 0x01;
constexpr uint32_t kRightText = 0x02;
constexpr uint32_t kBlackRect = 0x04;
constexpr uint32_t kGrayRect = 0x05;
constexpr uint32_t kBlackFrame = 0x07;
constexpr uint32_t kGrayFrame = 0x08;
constexpr uint32_t kLeftNoWordWrap = 0x0C;
constexpr uint32_t kNoPrefix = 0x80;  // "&" is shown as it is instead of marking a mnemonic

// Edit boxes.
constexpr uint32_t kMultiLine = 0x0004;
constexpr uint32_t kAutoVScroll = 0x0040;
constexpr uint32_t kAutoHScroll = 0x0080;
constexpr uint32_t kNoHideSel = 0x0100;
constexpr uint32_t kReadOnly = 0x0800;
constexpr uint32_t kWantReturn = 0x1000;

// List boxes.
constexpr uint32_t kNotify = 0x0001;
constexpr uint32_t kSort = 0x0002;
constexpr uint32_t kOwnerDrawFixed = 0x0010;
constexpr uint32_t kHasStrings = 0x0040;
constexpr uint32_t kNoIntegralHeight = 0x0100;

// Combo boxes: the low two bits are the kind.
constexpr uint32_t kComboKindMask = 0x03;
constexpr uint32_t kDropDown = 0x02;
constexpr uint32_t kDropDownList = 0x03;

}  // namespace vek::style
