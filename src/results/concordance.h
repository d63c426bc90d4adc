// Concordance: verses with their matches, one line each (reference, tab, the verse with
// every match between the user's marks), as a UTF-8 text with LF line ends, for people
// and for other programs. Written to a file as every writer of the user's files writes.
#pragma once

#include <string>
#include <string_view>

namespace quorin {
struct Reader;
struct ResultVerse;
struct Results;

// The marks the user typed (cp437) as an opening and a closing one: the two halves ("[]",
// "<<>>"), the two apart from a blank between them ("« »"), or, for a text that does not
// split so, the text itself on both sides ("*").
void SplitMarks(std::string_view typed, std::string& open, std::string& close);

// One line, UTF-8 with its LF; the marks are cp437, as the verse is.
std::string ConcordanceUtf8Line(const ResultVerse& v, std::string_view open,
                                std::string_view close);
std::string ConcordanceText(const Results& results, std::string_view open, std::string_view close);

// Writes the concordance to `path` through a complete copy beside it, put in its place only
// once whole: on a failure (a full disk, a file-size limit) the file is as it was. False
// then, with the errno in *error when given.
bool WriteConcordance(Reader& r, const Results& results, const std::string& path,
                      std::string_view open, std::string_view close, int* error = nullptr);

}  // namespace quorin
