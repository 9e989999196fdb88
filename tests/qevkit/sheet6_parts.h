/*
 * Builds two ready-made sheets and the view model they share, for tests to attach to a screen. The
 * model takes its title when constructed and its theme later: once the services are set, it passes
 * the theme's background colours on through a relay of its own. Each sheet puts its content in
 * place in two steps, adding the views first and then constraining them. In both steps the base
 * class goes first, because the sheet's own content hangs below the title label.
 */
#pragma once

// Two sheet screens built the way the journeys build theirs, on the screen
// framework's parts: a consent sheet (close button, theme background, small
// left title, text, Next button) and a picker sheet (close button, theme
// background, top title, rows). Their view model emits the flow's steps.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/SmallLeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopTitleProtocol.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "screen6_support.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"

namespace sheet6test {

using screen6test::ThemeServices;

// One model answers for the title, background, Next button and close button, so it serves both
// sheets; the picker simply does not take up the Next button part. The getters hand out references
// to the relays, so the model must outlive their use.
class JourneySheetViewModel : public qev::ServicesViewModel<ThemeServices>,
                              public flow::Stepper,
                              public qev::ThemeBackground,
                              public qev::TitleProtocol,
                              public qev::NextButtonProtocol,
                              public qev::CloseButtonProtocol {
public:
    explicit JourneySheetViewModel(std::string title) : title_(std::move(title)) {}

    std::string title() const override { return title_; }
    const rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return background_; }
    const rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return next_; }
    const rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tappedNext_; }
    const rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }

protected:
    void servicesDidSet() override {
        // The lambda holds a copy of the relay instead of this, so it never reaches back into the
        // model. It relies on copies of a relay sharing one stream: a colour accepted here has to
        // show up in backgroundColor().
        bag_.insert(services()->themeService().rx().backgroundColor().subscribe(
            [background = background_](const gfx::Color& color) { background.accept(color); }));
    }

private:
    std::string title_;
    // Empty until the theme delivers its first colour, so a reader must cope with having none.
    rx::BehaviorRelay<std::optional<gfx::Color>> background_{std::nullopt};
    rx::BehaviorRelay<std::optional<std::string>> next_{std::string("다음")};
    rx::PublishRelay<std::monostate> tappedNext_;
    rx::PublishRelay<std::monostate> tappedToClose_;
    // Last member, so it is destroyed first and the theme subscription ends before the relays go.
    rx::DisposeBag bag_;
};

inline std::shared_ptr<ui::Label> textLabel(const std::string& text) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(qev::UIFont::R2_15());
    // The journeys' picker rows' colour, which follows the style.
    label->setTextColor(qev::dynamicThemeColor<qev::UIColor::sub::one>());
    // Zero means no limit, so a long text wraps instead of being cut.
    label->setNumberOfLines(0);
    return label;
}

// The consent sheet's shape.
class ConsentSheet : public qev::BottomSheetWithDragBarViewController,
                     public qev::ViewModelBased<ConsentSheet, JourneySheetViewModel>,
                     public qev::ViewControllerBased,
                     public qev::NavigationCloseButtonProtocol<ConsentSheet>,
                     public qev::ThemeBackgroundProtocol<ConsentSheet>,
                     public qev::SmallLeftTitleProtocol<ConsentSheet>,
                     public qev::BottomNextButtonProtocol<ConsentSheet> {
public:
    void addSubviews() override {
        BottomSheetWithDragBarViewController::addSubviews();
        view()->addSubview(text);
    }
    void makeConstraints() override {
        BottomSheetWithDragBarViewController::makeConstraints();
        text->makeConstraints([this](ui::ConstraintMaker& make) {
            make.top.equalTo(_titleLabel->bottom()).offset(16);
            // The inset on both sides fixes the width at which the text wraps: 390 - 2 x 24 = 342
            // on a window 390 wide.
            make.left.right.equalToSuperview().inset(24);
        });
    }
    std::shared_ptr<ui::Label> text =
        textLabel("서비스 이용약관, 개인정보 수집 및 이용, 고유식별정보 처리에 모두 동의합니다.");
};

// The picker sheet's shape.
class PickerSheet : public qev::BottomSheetWithDragBarViewController,
                    public qev::ViewModelBased<PickerSheet, JourneySheetViewModel>,
                    public qev::ViewControllerBased,
                    public qev::NavigationCloseButtonProtocol<PickerSheet>,
                    public qev::ThemeBackgroundProtocol<PickerSheet>,
                    public qev::TopTitleProtocol<PickerSheet> {
public:
    void addSubviews() override {
        BottomSheetWithDragBarViewController::addSubviews();
        // The rows must be in the view before makeConstraints runs, since they are tied to their
        // superview and to each other.
        for (const auto& row : rows) view()->addSubview(row);
    }
    void makeConstraints() override {
        BottomSheetWithDragBarViewController::makeConstraints();
        // Holds the view that the next row hangs from, the title at first and then the row just
        // placed.
        std::shared_ptr<ui::View> above = _titleLabel;
        for (const auto& row : rows) {
            row->makeConstraints([&](ui::ConstraintMaker& make) {
                // The first row stands 32 below the title, each later one 20 below the row before
                // it.
                make.top.equalTo(above->bottom()).offset(above == _titleLabel ? 32 : 20);
                make.left.right.equalToSuperview().inset(24);
            });
            // Must stay after the constraints are made: the lambda reads above by reference, and
            // moving it on earlier would tie the row to its own bottom edge.
            above = row;
        }
    }
    // The order here is the order on screen, top to bottom. The last row is the lowest content,
    // which the picker's risen height is checked against.
    std::vector<std::shared_ptr<ui::Label>> rows{textLabel("SKT"), textLabel("KT"), textLabel("LG U+"),
                                                 textLabel("SKT 알뜰폰"), textLabel("KT 알뜰폰")};
};

}  // namespace sheet6test
