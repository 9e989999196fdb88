#include "ViewContrller/BankAuth/IconTextBank.h"

#include <mutex>
#include <string_view>
#include <utility>

#include "Util/Jamo.h"

namespace qev {

// A logo given, or the bank whose logo is read on first use.
struct IconTextBank::Icon {
    std::once_flag read;
    std::optional<K::Bank> bank;
    std::optional<gfx::Image> image;
};

IconTextBank::IconTextBank(std::optional<gfx::Image> icon, std::string text, std::string code)
    : icon_(std::make_shared<Icon>()), text_(std::move(text)), code_(std::move(code)) {
    icon_->image = std::move(icon);
}

IconTextBank::IconTextBank(const K::Bank& bank)
    : icon_(std::make_shared<Icon>()), text_(bank.title()), code_(bank.code()) {
    icon_->bank = bank;
}

std::optional<gfx::Image> IconTextBank::icon() const {
    if (icon_->bank) std::call_once(icon_->read, [this] { icon_->image = icon_->bank->icon(); });
    return icon_->image;
}

std::vector<K::Bank> IconTextBank::banks(const std::optional<std::string>& keyword) {
    const auto& all = K::Bank::allCases();
    if (!keyword || keyword->empty()) return all;
    // A byte search of valid UTF-8 finds exactly the scalar sequences, which
    // is the plain substring test the search promises.
    const auto contains = [&](std::string_view text) { return text.find(*keyword) != std::string_view::npos; };
    std::vector<K::Bank> found;
    for (const auto& bank : all) {
        const std::string title = bank.title();
        if (contains(title) || contains(Jamo::getCho(title))) found.push_back(bank);
    }
    return found;
}

std::vector<IconTextBank> IconTextBank::items(const std::optional<std::string>& keyword) {
    std::vector<IconTextBank> result;
    for (const auto& bank : banks(keyword)) result.emplace_back(bank);
    return result;
}

std::optional<K::Bank> IconTextBank::bank() const {
    for (const auto& bank : K::Bank::allCases()) {
        if (bank.code() == code_) return bank;
    }
    return std::nullopt;
}

}  // namespace qev
