/*
 * Declares a closed choice type whose case value indexes a table of texts, and whose raw value
 * serves for lookup and hashing.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Define/KChoiceTable.h"
#include "Define/SelectableViewItemProtocol.h"

namespace qev::K {

// The occupations of the occupation picker. Raw value = code = title; no
// icon.
class JobEnum final : public SelectableViewItemProtocol {
public:
    static constexpr std::string_view typeName = "K.JobEnum";
    // The order matters: each value is an index into the raw-value table, so reordering needs the
    // same change there.
    enum Case { 일반회사원, 자영업자, 주부, 학생, 군인, 근로소득자, 사행성업종직업종사자 };

    JobEnum(Case value) : value_(value) {}  // NOLINT(google-explicit-constructor)

    Case value() const { return value_; }
    static const std::vector<JobEnum>& allCases();
    // Gives none for a text that names no case; canonically equivalent Hangul spellings match.
    static std::optional<JobEnum> fromRawValue(std::string_view rawValue);

    std::string rawValue() const;
    std::string code() const;
    std::string title() const override;
    // Always none.
    std::optional<gfx::Image> icon() const override;

    friend bool operator==(const JobEnum& a, const JobEnum& b) { return a.value_ == b.value_; }

private:
    Case value_;
};

}  // namespace qev::K

// Agrees with operator==, since equal cases have equal raw values.
template <>
struct std::hash<qev::K::JobEnum> {
    std::size_t operator()(const qev::K::JobEnum& j) const noexcept { return std::hash<std::string>()(j.rawValue()); }
};
