/*
 * Builds component views with fixed sample data and captures them as named shots. The fixture
 * picks the output group before a test body runs. A test then creates its views, fills them
 * through setItem or a relay, and either hands them to stack or pins them to root itself. The last
 * step is shoot, so whatever should be visible has to be bound and laid out before it. The tests
 * make no assertions of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/AddrSearchRstCell.h"
#include "Component/Views/Cell/BankCell.h"
#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "Component/Views/Cell/WebViewCell.h"
#include "Component/Views/HeaderFooterView/FAQHeaderView.h"
#include "Component/Views/HeaderFooterView/FAQHeaderViewRx.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderView.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderViewRx.h"
#include "Component/Views/Progress/NotiProgressView.h"
#include "Define/UIImage.h"
#include "comp5_items.h"
#include "render_support.h"
#include "rx/BehaviorRelay.h"

// Renders the list rows, the folding headers and the progress banner in
// their main states, light and dark, for a person to look at.
namespace comp5_render_tests {

class Comp5RenderTest : public comp4test::RenderTest {
protected:
    // The base set-up runs first, so startRendering works on a fixture that is already prepared.
    void SetUp() override {
        RenderTest::SetUp();
        startRendering("comp5");
    }
    // A null icon gives an item without an image, which is how the plain row without a logo is
    // made.
    static std::shared_ptr<const qev::IconTextSelection> choice(const char* icon, const char* text, bool selected) {
        // The null check comes before the lookup, so UIImage::image is not asked for a null name.
        return std::make_shared<comp5test::Choice>(icon ? std::optional(qev::UIImage::image(icon)) : std::nullopt,
                                                   text, selected);
    }
};

TEST_F(Comp5RenderTest, SelectionBankAndAddressRows) {
    auto carrier = qev::makeReusable<qev::IconTextSelectionCell>();
    carrier->setItem(choice("skt", "SKT", true));
    auto plain = qev::makeReusable<qev::IconTextSelectionCell>();
    plain->setItem(choice(nullptr, "자영업자", false));

    // The two tiles share a plain container, so that stack handles the pair as one entry.
    auto banks = ui::View::make();
    auto chosen = qev::makeReusable<qev::BankCell>();
    chosen->setItem(choice("01하나은행", "하나은행", true));
    auto other = qev::makeReusable<qev::BankCell>();
    other->setItem(choice("03카카오뱅크", "카카오뱅크", false));
    double x = 0;
    for (const auto& tile : {chosen, other}) {
        banks->addSubview(tile);
        // The lambda reads x by reference, so it has to run before x is advanced below.
        tile->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left.equalToSuperview().offset(x);
            make.top.bottom.equalToSuperview();
            make.width.equalTo(100);
        });
        // A tile 100 wide plus a gap of 16 puts the second tile's left edge at 116.
        x += 116;
    }

    auto address = qev::makeReusable<qev::AddrSearchRstCell>();
    address->setItem(std::make_shared<comp5test::Address>("서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)",
                                                          "서울특별시 강남구 역삼동 737"));

    stack({{carrier, 50}, {plain, 50}, {banks, 120}, {address, 80}}, 16, 80, 0);
    shoot("rows_selection_bank_address");
}

TEST_F(Comp5RenderTest, DocumentRowAndFoldingHeaders) {
    auto termOpen = qev::makeReusable<qev::TermDateHeaderView>(std::string("term"));
    termOpen->setItem(std::string("2024.01.01 개정"));
    auto termFolded = qev::makeReusable<qev::TermDateHeaderView>(std::string("term"));
    termFolded->setItem(std::string("2023.06.15 개정"));
    // False on the relay means folded. The open header beside it keeps the value it starts with.
    termFolded->rx().isExpanded().accept(false);
    auto faqOpen = qev::makeReusable<qev::FAQHeaderView>(std::string("faq"));
    faqOpen->setItem(std::string("1원 인증은 어떻게 하나요?"));
    auto faqFolded = qev::makeReusable<qev::FAQHeaderView>(std::string("faq"));
    faqFolded->setItem(std::string("신분증은 어떤 것을 사용할 수 있나요?"));
    faqFolded->rx().isExpanded().accept(false);

    auto document = qev::makeReusable<qev::WebViewCell>();
    stack({{termOpen, 109}, {termFolded, 109}, {faqOpen, 64}, {faqFolded, 64}, {document, 220}}, 0, 40, 0);
    // The document gets its HTML after it has been stacked. The drain that follows runs the work
    // queued on the main queue before the shot is taken.
    document->setItem(std::make_shared<comp5test::Document>(
        "<html><body><h3>제1조 (목적)</h3><p>이 약관은 회사가 제공하는 해외송금 서비스의 이용 조건과 절차를 "
        "정합니다.</p><p>제2조 (정의) 이 약관에서 사용하는 용어의 뜻은 다음과 같습니다.</p></body></html>"));
    main.drain();
    shoot("document_and_headers");
}

TEST_F(Comp5RenderTest, ProgressBannerUnderTheStatusBar) {
    auto banner = qev::NotiProgressView::make();
    root->addSubview(banner);
    // The qualified name calls the base class's makeConstraints even if the banner's class
    // declares one of its own. No bottom or height is given here, so the height has to come from
    // the banner.
    banner->ui::View::makeConstraints([](ui::ConstraintMaker& make) { make.top.left.right.equalToSuperview(); });
    // Layout is forced first, so the banner already has its width when the progress value arrives.
    window->layoutIfNeeded();
    banner->progress().accept(0.6f);
    shoot("progress_banner");
}

}  // namespace comp5_render_tests
