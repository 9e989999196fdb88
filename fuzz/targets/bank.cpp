// The bank journey's fields as a user fills them: the account-number and
// deposit-code fields typed and pasted into (what the input holds between
// DEL bytes is one paste; DEL deletes the field's last character), the two
// masks of an account number, and the bank search by name and by initial
// consonants. The first byte picks a bank and the field; the rest is what
// is typed.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Define/KBank.h"
#include "Harness.h"
#include "Util/Jamo.h"
#include "ViewContrller/BankAuth/BankAuthInput.h"
#include "ViewContrller/BankAuth/IconTextBank.h"
#include "ViewContrller/Transfer/AccountView.h"
#include "foundation/Text.h"

namespace {

using foundation::Text;
namespace Input = qev::BankAuthInput;

bool onlyAsciiDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string asciiDigits(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return digits;
}

// A field of at most `maxDigits` digits, edited paste by paste.
void checkField(std::string_view typed, std::size_t maxDigits) {
    std::string field;
    std::size_t start = 0;
    while (start <= typed.size()) {
        const std::size_t end = std::min(typed.find('\x7f', start), typed.size());
        const std::string_view paste = typed.substr(start, end - start);
        const std::string before = field;
        field = Input::keepingDigits(before + std::string(paste), maxDigits);
        fuzz::check(onlyAsciiDigits(field), "a number field holds ASCII digits only");
        fuzz::check(field.size() <= maxDigits, "a number field holds no more digits than its limit");
        fuzz::check(field == asciiDigits(before + std::string(paste)).substr(0, field.size()),
                    "a number field keeps the first digits, in order");
        fuzz::check(field.size() == std::min(maxDigits, asciiDigits(before + std::string(paste)).size()),
                    "a number field drops only what lies beyond its limit");
        fuzz::check(Input::keepingDigits(field, maxDigits) == field, "what a number field shows, it keeps");
        if (end < typed.size() && !field.empty()) field.pop_back();
        start = end + 1;
    }
}

// Both masks show no more than they promise of the number.
void checkMasks(const std::string& number) {
    const auto characters = Text::characterBoundaries(number);
    const std::size_t count = characters.empty() ? 0 : characters.size() - 1;
    const std::size_t shown = count > 4 ? count - 4 : 0;

    const std::string deposit = Input::maskedAccountNumber(number);
    fuzz::check(Text::isValidUTF8(deposit), "the deposit screen's mask is valid text");
    fuzz::check(deposit == number.substr(0, characters.empty() ? 0 : characters[shown]) + "****",
                "the deposit screen's mask shows all but the last four characters, then four stars");

    const std::string remittance = qev::AccountView::maskedAccountNumber(number);
    fuzz::check(Text::isValidUTF8(remittance), "the remittance mask is valid text");
    const std::size_t from = count > 4 ? characters[count - 4] : 0;
    fuzz::check(remittance == std::string(15, '*') + number.substr(from),
                "the remittance mask shows fifteen stars, then the last four characters");
}

std::vector<std::string> codes(const std::vector<qev::K::Bank>& banks) {
    std::vector<std::string> out;
    for (const auto& bank : banks) out.push_back(bank.code());
    return out;
}

// `part` lists nothing that `whole` does not, each once, in its order.
bool listsNoMore(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    auto next = whole.begin();
    for (const auto& code : part) {
        next = std::find(next, whole.end(), code);
        if (next == whole.end()) return false;
        ++next;
    }
    return true;
}

bool finds(const std::string& keyword, const std::string& code) {
    const auto found = codes(qev::IconTextBank::banks(keyword));
    return std::find(found.begin(), found.end(), code) != found.end();
}

// The search by a keyword and by the keyword one character shorter at
// either end; then the picked bank by a part of its name and of its
// initials, chosen by the input.
void checkSearch(const std::string& keyword, const qev::K::Bank& bank, std::size_t choice) {
    const auto found = codes(qev::IconTextBank::banks(keyword));
    const auto all = codes(qev::K::Bank::allCases());
    fuzz::check(listsNoMore(found, all), "the search lists banks of the table, once each, in its order");
    const auto characters = Text::characterBoundaries(keyword);
    if (characters.size() > 1) {
        const std::string withoutLast = keyword.substr(0, characters[characters.size() - 2]);
        const std::string withoutFirst = keyword.substr(characters[1]);
        fuzz::check(listsNoMore(found, codes(qev::IconTextBank::banks(withoutLast))),
                    "a longer keyword never lists more (one more character at the end)");
        fuzz::check(listsNoMore(found, codes(qev::IconTextBank::banks(withoutFirst))),
                    "a longer keyword never lists more (one more character at the start)");
    }

    const std::string title = bank.title();
    fuzz::check(finds(title, bank.code()), "each bank is found by its own name");
    fuzz::check(finds(qev::Jamo::getCho(title), bank.code()), "each bank is found by its own initials");
    for (const std::string& text : {title, qev::Jamo::getCho(title)}) {
        const auto inText = Text::characterBoundaries(text);
        const std::size_t n = inText.size() - 1;
        if (n == 0) continue;
        const std::size_t first = choice % n;
        const std::size_t last = first + 1 + (choice / n) % (n - first);
        fuzz::check(finds(text.substr(inText[first], inText[last] - inText[first]), bank.code()),
                    "each bank is found by any part of its name or of its initials");
    }
}

}  // namespace

QEV_FUZZ_HARNESS(bank) {
    fuzz::silenceLogger();
    if (size < 1) return;
    const auto& banks = qev::K::Bank::allCases();
    const qev::K::Bank& bank = banks[data[0] % banks.size()];
    const std::string_view typed = fuzz::text(data + 1, size - 1);

    checkField(typed, data[0] & 0x80 ? Input::authCodeDigits : Input::maxAccountNumberDigits);
    // What reaches the masks and the search is what a field can hold: text.
    const std::string text = Text::repairingUTF8(typed);
    checkMasks(text);
    checkMasks(Input::keepingDigits(text, Input::maxAccountNumberDigits));
    checkSearch(text, bank, std::hash<std::string>{}(text));
}
