/*
 * Supplies the texts, links and dated items of the three agreements, chosen by the wrapped value_.
 * The title depends only on whether the agreement is essential, while the code, description and
 * link differ for each. Items are built anew on every call; the case list and the sample page are
 * made once and shared by reference.
 */
#include "Define/KAgreement.h"

#include <chrono>

#include "Util/Localize.h"

namespace qev::K {

namespace {

// A calendar date, not a timing: the documents are dated "now".
foundation::Date agreementNow() {
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    // Counting in double seconds keeps the fraction: 1500 ms becomes 1.5, where a whole-second
    // cast would drop it.
    return foundation::Date::fromTimeIntervalSince1970(std::chrono::duration<double>(since1970).count());
}

}  // namespace

const std::vector<Agreement>& Agreement::allCases() {
    static const std::vector<Agreement> cases{usage, privacy, marketing};
    return cases;
}

std::string Agreement::code() const {
    switch (value_) {
        case usage:
            return "usage";
        case privacy:
            return "privacy";
        case marketing:
            return "marketing";
    }
    return "usage";
}

bool Agreement::isEssential() const {
    return value_ == usage || value_ == privacy;
}

std::string Agreement::title() const {
    // Usage and privacy therefore share one title; the description tells them apart.
    if (isEssential()) return "[필수] 오픈뱅킹공동업무\n출금이체 약관 동의";
    return "[선택] 오픈뱅킹공동업무\n출금이체 약관 동의";
}

std::string Agreement::descriptionKey() const {
    switch (value_) {
        case usage:
            return "usage_agree_title";
        case privacy:
            return "privacy_collection_agree_title";
        case marketing:
            return "marketing_agree_title";
    }
    return "usage_agree_title";
}

std::string Agreement::description() const {
    return String::localized(descriptionKey());
}

std::vector<Agreement::Item> Agreement::items() const {
    std::vector<Item> list;
    // The clock is read for each item, so the two dates may differ slightly and change from call
    // to call; they cannot serve to identify an item. Only the usage agreement's first item
    // carries the HTML page.
    list.emplace_back(agreementNow(), value_ == usage ? samplePage() : std::string("a"));
    list.emplace_back(agreementNow(), "b");
    return list;
}

std::optional<std::string> Agreement::url() const {
    switch (value_) {
        case usage:
            return "https://www.naver.com";
        case privacy:
            return "https://www.daum.net";
        case marketing:
            return "https://www.google.com";
    }
    // All three agreements return a link above, so none is given only for a value outside them.
    return std::nullopt;
}

const std::string& Agreement::samplePage() {
    // The adjacent literals join into one string; each carries its own line break except the last,
    // so the page ends without one.
    static const std::string page =
        "<!DOCTYPE html>\n"
        "<html lang=\"ko\">\n"
        "<head>\n"
        "  <meta charset=\"UTF-8\">\n"
        "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
        "  <title>간단한 HTML 페이지</title>\n"
        "</head>\n"
        "<body>\n"
        "  <h1>안녕하세요!</h1>\n"
        "  <p>이것은 간단한 HTML 페이지입니다.</p>\n"
        "</body>\n"
        "</html>";
    return page;
}

}  // namespace qev::K
