#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Date.h"

namespace qev {

// A dated document: the date from which this version applies, and its text
// (HTML or plain).
class DateContentsProtocol {
public:
    virtual ~DateContentsProtocol() = default;
    virtual foundation::Date date() const = 0;
    virtual std::string contents() const = 0;

protected:
    DateContentsProtocol() = default;
    DateContentsProtocol(const DateContentsProtocol&) = default;
    DateContentsProtocol& operator=(const DateContentsProtocol&) = default;
};

namespace K {

// The consent agreements of phone verification, in this order: usage,
// privacy, marketing; the first two are essential. A plain enumeration: no
// raw value, no JSON form, compared by case.
class Agreement final {
public:
    enum Case { usage, privacy, marketing };

    // One version of an agreement's document.
    class Item final : public DateContentsProtocol {
    public:
        Item(foundation::Date date, std::string contents) : date_(date), contents_(std::move(contents)) {}
        foundation::Date date() const override { return date_; }
        std::string contents() const override { return contents_; }

    private:
        foundation::Date date_;
        std::string contents_;
    };

    Agreement(Case value) : value_(value) {}  // NOLINT(google-explicit-constructor)

    Case value() const { return value_; }
    static const std::vector<Agreement>& allCases();

    // "usage", "privacy", "marketing".
    std::string code() const;
    bool isEssential() const;
    // Two lines, marked "[필수]" (essential) or "[선택]" (optional).
    std::string title() const;
    // The localisation key of the description.
    std::string descriptionKey() const;
    // The description in the current language, looked up on every read.
    std::string description() const;
    // A new list of two documents on every read, each dated at the moment
    // it is made: usage has the sample page then "b"; the others "a" then
    // "b".
    std::vector<Item> items() const;
    // A public portal's home page, a different one per agreement.
    std::optional<std::string> url() const;

    // The placeholder HTML page of the usage agreement (twelve lines).
    static const std::string& samplePage();

    friend bool operator==(const Agreement& a, const Agreement& b) { return a.value_ == b.value_; }

private:
    Case value_;
};

}  // namespace K

}  // namespace qev

template <>
struct std::hash<qev::K::Agreement> {
    std::size_t operator()(const qev::K::Agreement& a) const noexcept { return std::hash<int>()(int(a.value())); }
};
