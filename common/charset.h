// The character sets a directory's texts may be stored in, and how a datafile names its own: a
// top-level view "directory" with one row whose text "charset" is "UTF-8" or "Windows-1252". A
// datafile without that view holds Windows-1252, as every datafile did before UTF-8 came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vek {

enum class Charset { windows1252, utf8 };

inline constexpr std::string_view kCharsetView = "directory";
inline constexpr std::string_view kCharsetProperty = "charset";

// The string resource that names the character set of the browser's string table, which is the
// embedded directory's: the build writes "UTF-8" there for a UTF-8 directory, and nothing for
// Windows-1252.
inline constexpr uint16_t kCharsetStringId = 100;

// "UTF-8" or "Windows-1252", as a datafile stores it.
std::string_view charsetName(Charset charset);
// The character set a name stands for, in any case of its ASCII letters ("utf-8", "UTF-8",
// "windows-1252"); none for any other name.
std::optional<Charset> charsetNamed(std::string_view name);

// The first bytes of a text in charset, at most most of them, without cutting a UTF-8 character
// of several bytes.
std::string_view firstCharacters(std::string_view text, size_t most, Charset charset);

}  // namespace vek
