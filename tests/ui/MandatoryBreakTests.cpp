// A line separator, a paragraph separator and NEL start a new line in a
// label and a text view as a line feed does, and so do a vertical tab and a
// form feed in a label (a text view, as every text input, drops control
// characters): measured at no width (a label's own size), then at the
// screen's width and just under it.

#include <gtest/gtest.h>

#include <string>

#include "gfx/Canvas.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {

const char* const kBreaks[] = {"\u2028", "\u2029", "\u0085", "\v", "\f"};
const char* const kTextViewBreaks[] = {"\u2028", "\u2029", "\u0085"};

std::string transfer(const std::string& separator) {
    return "Transfer" + separator + "cancelled by the bank";
}

TEST(MandatoryBreak, ALabelStartsALineAtEachAsAtALineFeed) {
    auto measure = [](const std::string& text) {
        auto label = ui::Label::make();
        label->setNumberOfLines(0);
        label->setText(text);
        const gfx::Size own = label->sizeThatFits({0, 0});
        const gfx::Size atScreen = label->sizeThatFits({390, 0});
        const gfx::Size narrower = label->sizeThatFits({389, 0});
        return std::tuple{own, atScreen, narrower};
    };
    const auto fed = measure(transfer("\n"));
    const auto [own, atScreen, narrower] = fed;
    // Two lines, as wide as the longer.
    auto oneWord = ui::Label::make();
    oneWord->setText("cancelled by the bank");
    EXPECT_EQ(own.width, oneWord->sizeThatFits({0, 0}).width);
    EXPECT_GT(own.height, oneWord->sizeThatFits({0, 0}).height);
    EXPECT_EQ(atScreen, own);
    EXPECT_EQ(narrower, own);
    for (const char* separator : kBreaks) {
        EXPECT_EQ(measure(transfer(separator)), fed) << separator;
    }
}

TEST(MandatoryBreak, ATextViewStartsALineAtEachAsAtALineFeed) {
    auto measure = [](const std::string& text) {
        auto view = ui::TextView::make({0, 0, 390, 844});
        view->setEditable(false);
        view->setText(text);
        return view->sizeThatFits({390, 0});
    };
    const gfx::Size fed = measure(transfer("\n"));
    EXPECT_GT(fed.height, measure("Transfer cancelled").height);
    for (const char* separator : kTextViewBreaks) {
        EXPECT_EQ(measure(transfer(separator)), fed) << separator;
    }
}

}  // namespace
