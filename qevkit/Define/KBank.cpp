/*
 * Describes each Bank from one row of a constant table, using the numeric value of the case as the
 * index. Rows and enum cases must therefore match in order and number. Lookup by raw value goes
 * the other way and scans allCases(), so a title such as "하나은행" finds nothing.
 */
#include "Define/KBank.h"

#include "Define/UIImage.h"

namespace qev::K {

namespace {

struct BankRow {
    const char* rawValue;
    const char* code;
    const char* title;
};

// In the order of Bank::Case.
constexpr BankRow kBankRows[] = {
    {"하나", "081", "하나은행"},
    {"국민", "004", "국민은행"},
    {"카카오", "090", "카카오뱅크"},
    {"농협", "011", "NH농협은행"},
    {"신한", "088", "신한은행"},
    {"우리", "020", "우리은행"},
    {"토스", "092", "토스뱅크"},
    {"케이", "089", "케이뱅크"},
    {"기업", "003", "기업은행"},
    {"SC제일", "023", "SC제일은행"},
    {"수협", "007", "수협은행"},
    {"우체국", "071", "우체국"},
    {"한국시티", "027", "한국시티은행"},
    {"산업", "002", "산업은행"},
    {"신협", "048", "신협"},
    {"저축", "050", "저축은행"},
    {"대구", "031", "대구은행"},
    {"부산", "032", "부산은행"},
    {"광주", "034", "광주은행"},
    {"제주", "035", "제주은행"},
    {"전북", "037", "전북은행"},
    {"경남", "039", "경남은행"},
    {"새마을금고", "045", "새마을금고"},
    {"산림조합중앙회", "064", "산림조합중앙회"},
};

}  // namespace

// The count comes from the table, not from the enum: 24 rows give the values 0 to 23, so a case
// added without a row would not be listed.
const std::vector<Bank>& Bank::allCases() {
    static const std::vector<Bank> cases = [] {
        std::vector<Bank> all;
        for (int i = 0; i < int(std::size(kBankRows)); ++i) all.emplace_back(static_cast<Case>(i));
        return all;
    }();
    return cases;
}

std::optional<Bank> Bank::fromRawValue(std::string_view rawValue) {
    return detail::findByRawValue<Bank>(rawValue);
}

std::string Bank::rawValue() const {
    return kBankRows[value_].rawValue;
}
std::string Bank::code() const {
    return kBankRows[value_].code;
}
std::string Bank::title() const {
    return kBankRows[value_].title;
}

std::string Bank::iconName() const {
    // Positions count from 1 and two digits reach 99: 농협 has value 3, so its name is "04NH농협은행".
    const int position = int(value_) + 1;
    std::string name;
    name += char('0' + position / 10);
    name += char('0' + position % 10);
    return name + title();
}

std::optional<gfx::Image> Bank::icon() const {
    return UIImage::image(iconName());
}

}  // namespace qev::K
