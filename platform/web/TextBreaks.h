#pragma once

#include <string>
#include <vector>

#include "web/HTMLDocument.h"

namespace web {

// The runs' texts as the document layout hands them to the text layout: a
// zero-width space after each 32 characters that run on without white
// space, counted across runs (a word may change its look halfway).
// Pango's fallback to breaking inside a word that does not fit costs time
// with the square of the word's length; the spaces keep the layout linear,
// and the word may break there when it does not fit anyway. Characters are
// grapheme clusters: a space only ever goes between two of them, so a
// letter keeps its marks however many it has.
std::vector<std::string> textWithBreaks(const std::vector<TextRun>& runs);

}  // namespace web
