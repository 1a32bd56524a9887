// Window and control styles of dialog templates. The values and names follow the classic
// dialog-template conventions so that templates read as they always have (WS_TABSTOP,
// LBS_OWNERDRAWFIXED, ...); the template parser maps those names to these constants.
#pragma once

#include <cstdint>

namespace vek::style {

// Any window.
constexpr uint32_t popup = 0x80000000;
constexpr uint32_t child = 0x40000000;
constexpr uint32_t visible = 0x10000000;
constexpr uint32_t disabled = 0x08000000;
constexpr uint32_t caption = 0x00C00000;
constexpr uint32_t border = 0x00800000;
constexpr uint32_t vScroll = 0x00200000;
constexpr uint32_t hScroll = 0x00100000;
constexpr uint32_t sysMenu = 0x00080000;
constexpr uint32_t group = 0x00020000;
constexpr uint32_t tabStop = 0x00010000;
constexpr uint32_t thickFrame = 0x00040000;   // a window the user can resize
constexpr uint32_t minimizeBox = 0x00020000;  // on a dialog; shares its bit with group
constexpr uint32_t maximizeBox = 0x00010000;  // on a dialog; shares its bit with tabStop
constexpr uint32_t modalFrame = 0x00000080;   // on a dialog

// Buttons: the low four bits are the kind.
constexpr uint32_t buttonKindMask = 0x0F;
constexpr uint32_t pushButton = 0x00;
constexpr uint32_t defPushButton = 0x01;
constexpr uint32_t checkBox = 0x02;
constexpr uint32_t autoCheckBox = 0x03;
constexpr uint32_t radioButton = 0x04;
constexpr uint32_t groupBox = 0x07;
constexpr uint32_t autoRadioButton = 0x09;
constexpr uint32_t ownerDrawButton = 0x0B;

// Statics: the low five bits are the kind.
constexpr uint32_t staticKindMask = 0x1F;
constexpr uint32_t leftText = 0x00;  // wraps words
constexpr uint32_t centerText = 0x01;
constexpr uint32_t rightText = 0x02;
constexpr uint32_t blackRect = 0x04;
constexpr uint32_t grayRect = 0x05;
constexpr uint32_t blackFrame = 0x07;
constexpr uint32_t grayFrame = 0x08;
constexpr uint32_t leftNoWordWrap = 0x0C;
constexpr uint32_t noPrefix = 0x80;  // "&" is shown as it is instead of marking a mnemonic

// Edit boxes.
constexpr uint32_t multiLine = 0x0004;
constexpr uint32_t autoVScroll = 0x0040;
constexpr uint32_t autoHScroll = 0x0080;
constexpr uint32_t noHideSel = 0x0100;
constexpr uint32_t readOnly = 0x0800;
constexpr uint32_t wantReturn = 0x1000;

// List boxes.
constexpr uint32_t notify = 0x0001;
constexpr uint32_t sort = 0x0002;
constexpr uint32_t ownerDrawFixed = 0x0010;
constexpr uint32_t hasStrings = 0x0040;
constexpr uint32_t noIntegralHeight = 0x0100;

// Combo boxes: the low two bits are the kind.
constexpr uint32_t comboKindMask = 0x03;
constexpr uint32_t dropDown = 0x02;
constexpr uint32_t dropDownList = 0x03;

}  // namespace vek::style
