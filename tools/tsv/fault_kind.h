// What a fault found in a directory's files or datafile is about: the kinds that the build's hints
// and the JSON reports go by, so that nothing needs to read a message's text to tell one from
// another.
#pragma once

#include <string_view>

namespace vek {

enum class FaultKind {
  // A file that cannot be read at all (an error of its own, never one of a report's faults).
  unreadableFile,
  // A TSV file as a whole.
  noHeader,
  utf16,
  carriageReturnLines,
  tooManyRows,
  // Its header.
  unknownProperty,
  ambiguousProperty,
  subviewColumn,
  repeatedColumn,
  missingColumn,
  // A line.
  cellCount,
  blankLine,
  // The characters of a cell.
  invalidUtf8,
  outsideCharset,
  nonAsciiDigit,
  lineEndInCell,
  zeroCharacter,
  controlCharacter,
  spreadsheetQuoting,  // a warning
  fitLeavesNoLetter,
  fitDropsMost,
  fitted,  // a note: what fitting made of a cell
  // The value of a cell.
  notAnInteger,
  integerOutOfRange,
  notANumber,
  notHex,
  tooLong,
  // The directory's shape and rules.
  directoryShape,
  duplicateAuthorId,
  unknownAuthorId,
  duplicateProduct,
  unknownPlatformBits,
  unopenableAddress,
  relativeUrlWithoutWebsite,
  hostLikeUrl,
  urlLeavesWebsite,
  nameOrder,  // a warning
};

enum class Severity { fault, warning, note };

// The name a report gives the kind: lower case words joined by hyphens ("host-like-url").
std::string_view faultKindName(FaultKind kind);
// How much a finding of the kind weighs: a fault stops the build, a warning does not, a note
// only tells what was done.
Severity severityOf(FaultKind kind);
// "error", "warning" or "note".
std::string_view severityName(Severity severity);

}  // namespace vek
