/*
 * Splits Hangul syllables into letters by arithmetic on their code points. A syllable's distance
 * from the start of the block encodes initial, medial and final, and the three ordered tables turn
 * those positions into letters. The text-level methods walk the scalars and leave the work to the
 * two one-syllable helpers. Separate tables hold the parts of compound letters and the letter
 * weights, which isDanmoDelete adds up to compare two inputs.
 */
#include "Util/Jamo.h"

#include "foundation/Text.h"

namespace qev {

namespace {

std::string jamoScalarText(char32_t scalar) {
    std::string out;
    foundation::Text::appendScalar(out, scalar);
    return out;
}

}  // namespace

// The position in this table is the initial's number in the syllable arithmetic, so entries must
// not be reordered, added or removed. The same holds for JUNG and JONG.
const std::vector<std::string>& Jamo::CHO() {
    static const std::vector<std::string> table{"ㄱ", "ㄲ", "ㄴ", "ㄷ", "ㄸ", "ㄹ", "ㅁ", "ㅂ", "ㅃ", "ㅅ",
                                                "ㅆ", "ㅇ", "ㅈ", "ㅉ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ"};
    return table;
}

const std::vector<std::string>& Jamo::JUNG() {
    static const std::vector<std::string> table{"ㅏ", "ㅐ", "ㅑ", "ㅒ", "ㅓ", "ㅔ", "ㅕ", "ㅖ", "ㅗ", "ㅘ", "ㅙ",
                                                "ㅚ", "ㅛ", "ㅜ", "ㅝ", "ㅞ", "ㅟ", "ㅠ", "ㅡ", "ㅢ", "ㅣ"};
    return table;
}

// The empty first entry stands for a syllable without a final; dropping it would shift every final
// by one.
const std::vector<std::string>& Jamo::JONG() {
    static const std::vector<std::string> table{"",   "ㄱ", "ㄲ", "ㄳ", "ㄴ", "ㄵ", "ㄶ", "ㄷ", "ㄹ", "ㄺ",
                                                "ㄻ", "ㄼ", "ㄽ", "ㄾ", "ㄿ", "ㅀ", "ㅁ", "ㅂ", "ㅄ", "ㅅ",
                                                "ㅆ", "ㅇ", "ㅈ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ"};
    return table;
}

// The doubled finals ㄲ and ㅆ are not listed, so getJamo keeps each of them as a single letter
// while ㄳ becomes ㄱㅅ.
const std::map<std::string, std::string, std::less<>>& Jamo::JONG_DOUBLE() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"ㄳ", "ㄱㅅ"}, {"ㄵ", "ㄴㅈ"}, {"ㄶ", "ㄴㅎ"}, {"ㄺ", "ㄹㄱ"}, {"ㄻ", "ㄹㅁ"}, {"ㄼ", "ㄹㅂ"},
        {"ㄽ", "ㄹㅅ"}, {"ㄾ", "ㄹㅌ"}, {"ㄿ", "ㄹㅍ"}, {"ㅀ", "ㄹㅎ"}, {"ㅄ", "ㅂㅅ"}};
    return table;
}

// Only the second part is stored, and it may itself be a vowel such as ㅐ, the value for ㅙ. MO_LIST
// repeats these keys, so a change here belongs there too.
const std::map<std::string, std::string, std::less<>>& Jamo::MO() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"ㅘ", "ㅏ"}, {"ㅙ", "ㅐ"}, {"ㅚ", "ㅣ"}, {"ㅝ", "ㅓ"}, {"ㅞ", "ㅔ"}, {"ㅟ", "ㅣ"}, {"ㅢ", "ㅣ"}};
    return table;
}

const std::vector<std::string>& Jamo::MO_LIST() {
    static const std::vector<std::string> table{"ㅘ", "ㅙ", "ㅚ", "ㅝ", "ㅞ", "ㅟ", "ㅢ"};
    return table;
}

// Compound letters weigh what their parts weigh together: ㄳ is 2 + 2 = 4 and ㅘ is 2 + 2 = 4.
// Splitting or joining letters therefore leaves a total unchanged, and isDanmoDelete does not take
// it for a deletion.
const std::map<std::string, std::int64_t, std::less<>>& Jamo::JA() {
    static const std::map<std::string, std::int64_t, std::less<>> table{// initial consonants
                                                                        {"ㄱ", 2},
                                                                        {"ㄲ", 4},
                                                                        {"ㄴ", 2},
                                                                        {"ㄷ", 3},
                                                                        {"ㄸ", 6},
                                                                        {"ㄹ", 5},
                                                                        {"ㅁ", 4},
                                                                        {"ㅂ", 4},
                                                                        {"ㅃ", 8},
                                                                        {"ㅅ", 2},
                                                                        {"ㅆ", 4},
                                                                        {"ㅇ", 1},
                                                                        {"ㅈ", 3},
                                                                        {"ㅉ", 6},
                                                                        {"ㅊ", 4},
                                                                        {"ㅋ", 3},
                                                                        {"ㅌ", 4},
                                                                        {"ㅍ", 4},
                                                                        {"ㅎ", 3},
                                                                        // medials
                                                                        {"ㅏ", 2},
                                                                        {"ㅐ", 3},
                                                                        {"ㅑ", 3},
                                                                        {"ㅒ", 4},
                                                                        {"ㅓ", 2},
                                                                        {"ㅔ", 3},
                                                                        {"ㅕ", 3},
                                                                        {"ㅖ", 4},
                                                                        {"ㅗ", 2},
                                                                        {"ㅘ", 4},
                                                                        {"ㅙ", 5},
                                                                        {"ㅚ", 3},
                                                                        {"ㅛ", 3},
                                                                        {"ㅜ", 2},
                                                                        {"ㅝ", 4},
                                                                        {"ㅞ", 5},
                                                                        {"ㅟ", 3},
                                                                        {"ㅠ", 3},
                                                                        {"ㅡ", 1},
                                                                        {"ㅢ", 2},
                                                                        {"ㅣ", 1},
                                                                        // compound finals
                                                                        {"ㄳ", 4},
                                                                        {"ㄵ", 5},
                                                                        {"ㄶ", 5},
                                                                        {"ㄺ", 7},
                                                                        {"ㄻ", 9},
                                                                        {"ㄼ", 9},
                                                                        {"ㄽ", 7},
                                                                        {"ㄾ", 9},
                                                                        {"ㄿ", 9},
                                                                        {"ㅀ", 8},
                                                                        {"ㅄ", 6}};
    return table;
}

// The map's transparent comparator lets the view be looked up without building a string. ㅘ gives
// ㅏ, while a simple vowel such as ㅏ comes back as it is.
std::string Jamo::getDanmo(std::string_view character) {
    const auto& mo = MO();
    auto it = mo.find(character);
    return it == mo.end() ? std::string(character) : it->second;
}

// Compares total weights, not positions or letters: going from {"ㅘ"} to {"ㅗ"} is 4 against 2 and
// gives true, while {"ㅗ", "ㅏ"} against {"ㅘ"} is equal and gives false. Lists must hold one letter
// per element; a joined element such as "ㄱㅏ", which getJamoList produces for a whole syllable, is
// no key and adds nothing.
bool Jamo::isDanmoDelete(const std::vector<std::string>& preInputList, const std::vector<std::string>& inputList) {
    const auto& ja = JA();
    auto weight = [&](const std::vector<std::string>& list) {
        std::int64_t total = 0;
        for (const auto& element : list) {
            auto it = ja.find(element);
            if (it != ja.end()) total += it->second;
        }
        return total;
    };
    std::int64_t before = weight(preInputList);
    std::int64_t after = weight(inputList);
    return after < before;
}

// "한글" gives "ㅎㄱ"; spaces and Latin letters stay in their places.
std::string Jamo::getCho(std::string_view text) {
    std::string out;
    for (char32_t scalar : foundation::Text::scalars(text)) out += getChoFromOneSyllable(scalar);
    return out;
}

std::string Jamo::getJamo(std::string_view text) {
    std::string out;
    for (char32_t scalar : foundation::Text::scalars(text)) out += getJamoFromOneSyllable(scalar);
    return out;
}

// Keeps the syllable borders that getJamo loses: "값A" gives {"ㄱㅏㅂㅅ", "A"}.
std::vector<std::string> Jamo::getJamoList(std::string_view text) {
    std::vector<std::string> out;
    for (char32_t scalar : foundation::Text::scalars(text)) out.push_back(getJamoFromOneSyllable(scalar));
    return out;
}

std::string Jamo::getJamoFromOneSyllable(char32_t scalar) {
    // This test must come before the subtraction: a scalar below the block would wrap the unsigned
    // index, and one above it would read past the end of CHO.
    if (!CharacterSet::modernHangul().contains(scalar)) return jamoScalarText(scalar);
    // Each initial spans 588 syllables (21 medials × 28 finals) and each medial spans 28. For 값,
    // U+AC12, the index is 18: 18 / 588 = 0 gives ㄱ, 18 / 28 = 0 gives ㅏ, and 18 % 28 = 18 gives
    // ㅄ, which is then split into ㅂㅅ. The largest index, 11171, gives 18, 20 and 27, the last
    // entry of each table.
    std::uint32_t index = static_cast<std::uint32_t>(scalar) - INDEX_HANGUL_START;
    std::string out = CHO()[index / CYCLE_CHO];
    out += JUNG()[(index % CYCLE_CHO) / CYCLE_JUNG];
    const std::string& finalLetter = JONG()[index % CYCLE_JUNG];
    // An empty final is not a key here either, so it takes the first branch and appends nothing.
    auto split = JONG_DOUBLE().find(finalLetter);
    out += split == JONG_DOUBLE().end() ? finalLetter : split->second;
    return out;
}

std::string Jamo::getChoFromOneSyllable(char32_t scalar) {
    if (!CharacterSet::modernHangul().contains(scalar)) return jamoScalarText(scalar);
    // For 한, U+D55C, the index is 10588, and 10588 / 588 = 18 selects ㅎ.
    return CHO()[(static_cast<std::uint32_t>(scalar) - INDEX_HANGUL_START) / CYCLE_CHO];
}

}  // namespace qev
