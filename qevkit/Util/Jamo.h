#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qev {

// The set of modern Hangul syllables, U+AC00 "가" to U+D7A3 "힣" (both
// included): 19 initials × 21 medials × 28 finals.
namespace CharacterSet {
struct ScalarRange {
    char32_t first;
    char32_t last;
    constexpr bool contains(char32_t scalar) const { return scalar >= first && scalar <= last; }
};
constexpr ScalarRange modernHangul() {
    return {0xAC00, 0xD7A3};
}
}  // namespace CharacterSet

// Takes modern Hangul syllables apart into their letters and reduces a text
// to the initial consonants of its syllables (for searching by ㄱㅁ). Every
// letter produced or compared is a Hangul Compatibility Jamo (U+3131 to
// U+3163), never a conjoining jamo of the U+1100 block.
//
// Texts are walked scalar by scalar: a syllable spelt in conjoining jamo is
// not a syllable here and is copied as it stands, as is everything outside
// the syllable block. Nothing fails. Tables are built once, thread safe;
// everything is pure and may run on any thread.
class Jamo {
public:
    static constexpr std::uint32_t INDEX_HANGUL_START = 0xAC00;
    static constexpr std::uint32_t CYCLE_CHO = 588;
    static constexpr std::uint32_t CYCLE_JUNG = 28;

    // 19 initials, 21 medials, 28 finals (entry 0: no final, "").
    static const std::vector<std::string>& CHO();
    static const std::vector<std::string>& JUNG();
    static const std::vector<std::string>& JONG();
    // Compound final → its two letters.
    static const std::map<std::string, std::string, std::less<>>& JONG_DOUBLE();
    // Compound medial → its second vowel; MO_LIST: the compound medials in order.
    static const std::map<std::string, std::string, std::less<>>& MO();
    static const std::vector<std::string>& MO_LIST();
    // Letter → weight (a double letter weighs the sum of its parts).
    static const std::map<std::string, std::int64_t, std::less<>>& JA();

    // The second vowel of a compound medial; any other character unchanged.
    static std::string getDanmo(std::string_view character);
    // True when the letters of `inputList` weigh less in total than those of
    // `preInputList`. An element that is not exactly one letter of JA
    // weighs 0.
    static bool isDanmoDelete(const std::vector<std::string>& preInputList, const std::vector<std::string>& inputList);
    // Each syllable replaced by its initial consonant; other scalars copied.
    static std::string getCho(std::string_view text);
    // Each syllable replaced by its letters (compound finals split, compound
    // medials kept); other scalars copied.
    static std::string getJamo(std::string_view text);
    // One element per scalar: a syllable's letters, or the scalar itself.
    static std::vector<std::string> getJamoList(std::string_view text);

private:
    static std::string getJamoFromOneSyllable(char32_t scalar);
    static std::string getChoFromOneSyllable(char32_t scalar);
};

}  // namespace qev
