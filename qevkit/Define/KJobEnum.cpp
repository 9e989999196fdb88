/*
 * Keeps one text per occupation, indexed by the case value, and serves it as raw value, code and
 * title alike.
 */
#include "Define/KJobEnum.h"

namespace qev::K {

namespace {

// In the order of JobEnum::Case.
constexpr const char* kJobRawValues[] = {
    "일반회사원", "자영업자", "주부", "학생", "군인", "근로소득자", "사행성업종직업종사자",
};

}  // namespace

const std::vector<JobEnum>& JobEnum::allCases() {
    // Listed by hand, so a new case belongs here too, or fromRawValue() will not find it.
    static const std::vector<JobEnum> cases{일반회사원, 자영업자, 주부, 학생, 군인, 근로소득자, 사행성업종직업종사자};
    return cases;
}

std::optional<JobEnum> JobEnum::fromRawValue(std::string_view rawValue) {
    return detail::findByRawValue<JobEnum>(rawValue);
}

std::string JobEnum::rawValue() const {
    return kJobRawValues[value_];
}
std::string JobEnum::code() const {
    return rawValue();
}
std::string JobEnum::title() const {
    return rawValue();
}
std::optional<gfx::Image> JobEnum::icon() const {
    return std::nullopt;
}

}  // namespace qev::K
